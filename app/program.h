#pragma once
// The program's entry and its command loop.

// The program's entry, called by main() once the backend is installed.
int ProgramMain(int argc, char** argv);
// Creates the menu bar and the two confirmation pull-downs; false when the
// memory for their texts could not be had.
bool BuildMenus();
// Runs the menu bar until a confirmed eXit.
void CommandLoop();
// Picks one "*.zk" file in the current folder at random into templatePath:
// 0 = picked, 1 = there is none (the user has been told).
int PickRandomTemplate();

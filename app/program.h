#pragma once
// The program's entry and its command loop.

#include <string>
#include <string_view>

#include "pc/share_link.h"

// The program's entry, called by main() once the backend is installed and
// the working folder entered. startFile, when not empty, is the host name of
// a file in the working folder that is loaded after the greeting, as if chosen.
// A shared link's template is loaded instead, after the greeting; a memo
// link's memo is filled from its answers and shown with no greeting.
int ProgramMain(int argc, char** argv, std::string_view startFile = {},
                const pc::SharedLink* link = nullptr);
// False to start without the greeting: a start file then loads at once, its
// company prompt first (the page's editor tries a template so).
extern bool greetAtStart;
// The DOS name (8.3 or alias) the file hostName of the current folder is
// found by; empty when the DOS files do not list it (hidden, not regular).
std::string DosNameInCurrentFolder(std::string_view hostName);
// Creates the menu bar and the two confirmation pull-downs; false when the
// memory for their texts could not be had.
bool BuildMenus();
// Runs the menu bar until a confirmed eXit.
void CommandLoop();
// Picks one "*.zk" file in the current folder at random into templatePath:
// 0 = picked, 1 = there is none (the user has been told).
int PickRandomTemplate();

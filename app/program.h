#pragma once
// The program's entry, called by main() once the backend is installed.
int ProgramMain(int argc, char** argv);

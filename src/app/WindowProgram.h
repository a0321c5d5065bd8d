#pragma once

// The program with its window: runs until the window is closed; the exit status.
int RunWindowProgram(int argc, char* argv[]);

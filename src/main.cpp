#include "app/WindowProgram.h"
#include "cli/CommandLine.h"
#include "cli/CommandLineOptions.h"
#include "shell/ChildProcess.h"

// One program, two faces: the command line (no display, no widgets) or the window.
int main(int argc, char* argv[]) {
    ChildProcess::restoreChildSignal();
    // Decided before any toolkit starts: the command line needs no display.
    if (CommandLine::Requested(argc, argv)) {
        return CommandLine::Run(argc, argv);
    }
    return RunWindowProgram(argc, argv);
}

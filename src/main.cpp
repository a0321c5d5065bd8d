#include "app/WindowProgram.h"
#include "cli/CommandLine.h"
#include "cli/CommandLineOptions.h"
#include "shell/ChildProcess.h"
#include "shell/ConsoleStreams.h"

// One program, two faces: the command line (no display, no widgets) or the window.
int main(int argc, char* argv[]) {
    // Before anything opens a file: one opened on a closed 1 would receive the results.
    OpenMissingStandardStreams();
    ChildProcess::restoreChildSignal();
    // Decided before any toolkit starts: the command line needs no display.
    if (CommandLine::Requested(argc, argv)) {
        return CommandLine::Run(argc, argv);
    }
    return RunWindowProgram(argc, argv);
}

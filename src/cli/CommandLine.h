#pragma once

// "tonvale --convert [options] PATH...": converts the files and folders given with the
// window's own run and ends, without a display. The settings store is only read (for
// "Parallel Conversions"), never written.
namespace CommandLine {

// Runs the command line to its end; the program's exit status.
int Run(int argc, char* argv[]);

}  // namespace CommandLine

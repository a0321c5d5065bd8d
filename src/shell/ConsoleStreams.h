#pragma once

#include <QString>
#include <cstdio>
#include <functional>

// The program's standard streams, as a batch without a window uses them.

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that the next file opened
// cannot take its number and receive what is meant for a terminal. Called first thing in main.
void OpenMissingStandardStreams();

// Writes the text on the stream at once. False when it could not be written (a closed pipe, a
// full disk); the first such failure is kept, and told once to the handler.
bool WriteToConsole(std::FILE* stream, const QString& text);

// The errno of the first write to a console stream that failed; 0 while every write went
// through.
int ConsoleWriteFailure();

// Called once, at the first failed write, with its stream and errno, from within that write.
void OnConsoleWriteFailure(std::function<void(std::FILE* stream, int error)> handler);

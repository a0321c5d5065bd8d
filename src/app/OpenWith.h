#pragma once

#include <QStringList>

class Form1;

// Files and folders handed to the program on its command line, as the desktop passes them with
// "Open With" or a drop on the launcher. They join the list just as a drop on the list would.
namespace OpenWith {

// The paths in argv[1..] (after the toolkit took its own options), decoded as file names;
// relative paths are made absolute. A name that is not valid UTF-8 cannot be kept as text, so
// it names nothing that exists and is reported as skipped.
QStringList pathsFromArguments(int argc, char* argv[]);

// Adds the paths like a drop, walked on the worker: files as rows unchanged, folders walked
// with "*.*". The paths that name no file or folder (missing), or something that is no regular
// file (a device, pipe or socket), are skipped and listed with why in one message at the end.
void addPaths(Form1& form, const QStringList& paths);

}  // namespace OpenWith

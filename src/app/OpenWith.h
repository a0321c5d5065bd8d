#pragma once

#include <QStringList>

class Form1;

// Files and folders handed to the program on its command line, as the desktop passes them with
// "Open With" or a drop on the launcher. They join the list just as a drop on the list would.
namespace OpenWith {

// The paths in argv[1..] (after the toolkit took its own options), decoded as file names so
// that a name that is not valid UTF-8 keeps its bytes; relative paths are made absolute.
QStringList pathsFromArguments(int argc, char* argv[]);

// Adds the paths like a drop: files as rows unchanged, folders walked with "*.*". The paths
// that do not exist are skipped and listed in one message.
void addPaths(Form1& form, const QStringList& paths);

}  // namespace OpenWith

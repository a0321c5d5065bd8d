#pragma once

#include <QString>
#include <QStringList>
#include <variant>

#include "conversion/ExistingResults.h"

class QCoreApplication;

// "tonvale --convert [options] PATH...": what the command line asks for.
namespace CommandLine {

struct Options {
    QStringList paths;  // files and folders, made absolute; those of --files-from after those given
    QStringList unreadablePaths;  // given or listed, but their bytes are no text (not valid UTF-8)
    QString outputFolder;         // -o: empty for results beside each source
    bool keepSubFolders = false;
    QString extension;   // -e: which files of a folder are taken ("*": every file)
    int jobs = 0;        // -j: 0 for the stored "Parallel Conversions"
    bool quiet = false;  // -q
    // -0: each path printed ends with a NUL, not a line feed; so does each path of --files-from
    bool nullSeparated = false;
    ExistingResults existing = ExistingResults::Replace;  // --existing
    QString base;  // --base: the folder whose sub-folders files named or listed keep; or empty
};

// The exit status of a usage error, and of a batch refused before anything started.
inline constexpr int kUsageError = 2;

// Prints one message line on standard error, after the program's name ("tonvale: ...").
void PrintMessage(const QString& line);

// True when the arguments ask for the command line instead of the window: --convert, or
// --help or --version, among the options (before a "--"). --help-all, which Qt programs often
// have, comes here too, to be refused as unknown rather than opened as a path in the window.
bool Requested(int argc, char* argv[]);

// The options of the application's arguments; or, when the program is to end at once (help,
// version, a usage error, with its one line printed), its exit status. argv gives the
// arguments' bytes, which tell a name that is no text from one that holds U+FFFD.
std::variant<Options, int> ParseOptions(const QCoreApplication& app, int argc, char* argv[]);

}  // namespace CommandLine

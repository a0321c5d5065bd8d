/*
 * Turns the arguments into the Options of a console batch, or into an exit status when the program
 * is to end at once. Requested looks at the raw argv for the options that choose the command line
 * over the window. ParseOptions declares every option on a QCommandLineParser, checks each value
 * in turn and makes paths absolute against the current folder. The raw argv bytes are checked
 * beside the parser's decoded strings, so a path whose bytes are no UTF-8 is set apart instead of
 * being looked up under a decoded name that names nothing.
 */
#include "cli/CommandLineOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cli/PathList.h"
#include "conversion/Converter.h"
#include "intake/SkippedItems.h"
#include "paths/PathHelpers.h"
#include "shell/ConsoleStreams.h"

namespace CommandLine {

namespace {

// Each usage error points at --help and returns the status that ParseOptions hands back as its int
// alternative.
int UsageError(const QString& message) {
    PrintMessage(message + QStringLiteral(" (See \"tonvale --help\".)"));
    return kUsageError;
}

// The arguments as decoded whose bytes are no valid UTF-8: decoded, they name nothing on disk.
QStringList UndecodableArguments(int argc, char* argv[]) {
    // The loop starts at 1 because argv[0] is the program itself. Each entry is kept as
    // QFile::decodeName makes it, so it compares equal to the strings the parser returns for that
    // argument.
    QStringList undecodable;
    for (int i = 1; i < argc; ++i) {
        if (!DecodeExactly(argv[i])) {
            undecodable << QFile::decodeName(argv[i]);
        }
    }
    return undecodable;
}

// Whether an option's value or a path came from an argument that is no text ("-o<bytes>" and
// "--output-folder=<bytes>" end in it).
bool IsUndecodable(const QString& value, const QStringList& undecodable) {
    // Both tests are needed. A valid UTF-8 name that really holds U+FFFD is never in the
    // undecodable list. endsWith, not equality, lets "-o<bytes>" or "--output-folder=<bytes>"
    // match the bare value the parser split off.
    return value.contains(QChar::ReplacementCharacter) &&
           std::any_of(undecodable.cbegin(), undecodable.cend(),
                       [&value](const QString& argument) { return argument.endsWith(value); });
}

}  // namespace

void PrintMessage(const QString& line) {
    WriteToConsole(stderr, QStringLiteral("tonvale: ") + line + QLatin1Char('\n'));
}

bool Requested(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // Everything after "--" is a path, so a file named "--convert" given there still opens in
        // the window.
        if (std::strcmp(argument, "--") == 0) {
            return false;
        }
        // Only whole arguments match: "--convert=x" or a bundled "-hq" do not choose the command
        // line.
        for (const char* option : {"--convert", "--help", "-h", "--help-all", "--version", "-v"}) {
            if (std::strcmp(argument, option) == 0) {
                return true;
            }
        }
    }
    return false;
}

std::variant<Options, int> ParseOptions(const QCoreApplication& app, int argc, char* argv[]) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Converts WAV files into AIFF files (\".aif\") with sox, without a window.\n"
        "Results are written beside each source unless -o is given; the path of each result\n"
        "made is printed on standard output, messages go to standard error.\n"
        "Exit status: 0 all converted, 1 some failed, were refused or could not be read, 2 usage\n"
        "error or nothing to do, 130 stopped by Ctrl+C, TERM or HUP (nohup keeps it going),\n"
        "141 standard output closed by its reader, 74 standard output or error not written.\n"
        "Without --convert, the paths join the window's list."));
    // Not addHelpOption(): its --help-all would list the toolkit's options, and those of a
    // program without a window are none that matter here.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays help on commandline options."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption convert(QStringLiteral("convert"),
                                     QStringLiteral("Convert the files and folders given, then "
                                                    "end; no window opens."));
    const QCommandLineOption outputFolder(
        {QStringLiteral("o"), QStringLiteral("output-folder")},
        QStringLiteral("Put the results into <dir>, which must exist."), QStringLiteral("dir"));
    const QCommandLineOption besideSource(
        QStringLiteral("beside-source"),
        QStringLiteral("Put each result beside its source (the default without -o)."));
    const QCommandLineOption keepSubFolders(
        QStringLiteral("keep-subfolders"),
        QStringLiteral("With -o, files found under a folder keep their sub-folders below it."));
    const QCommandLineOption extension(
        {QStringLiteral("e"), QStringLiteral("extension")},
        QStringLiteral("Take the files of a folder whose names end in this extension, in any "
                       "case (default \"wav\"; \".wav\" and \"*.wav\" say the same; \"*\" for "
                       "every file). A file named directly is always taken."),
        QStringLiteral("ext"), QStringLiteral("wav"));
    const QCommandLineOption jobs(
        {QStringLiteral("j"), QStringLiteral("jobs")},
        QStringLiteral("Convert <n> files at once (1 to %1; default: the setting \"Parallel "
                       "Conversions\", else one per core).")
            .arg(Converter::kMostParallelConversions),
        QStringLiteral("n"));
    const QCommandLineOption quiet({QStringLiteral("q"), QStringLiteral("quiet")},
                                   QStringLiteral("Print only failures and warnings."));
    const QCommandLineOption nullSeparated(
        {QStringLiteral("0"), QStringLiteral("null")},
        QStringLiteral("End each result path printed with a NUL instead of a line feed; the "
                       "paths of --files-from end with a NUL too (find -print0)."));
    const QCommandLineOption existing(
        QStringLiteral("existing"),
        QStringLiteral("A file already in a result's place: replace it (the default), keep it, "
                       "or replace it when the source is newer."),
        QStringLiteral("replace|keep|newer"), WordOf(ExistingResults::Replace));
    const QCommandLineOption filesFrom(
        QStringLiteral("files-from"),
        QStringLiteral("Also convert the files and folders listed in <file>, one a line (\"-\": "
                       "standard input)."),
        QStringLiteral("file"));
    const QCommandLineOption base(
        QStringLiteral("base"),
        QStringLiteral("With --keep-subfolders, files and folders given or listed keep their "
                       "sub-folders below <dir>; a path outside it is left out."),
        QStringLiteral("dir"));
    parser.addOptions({convert, outputFolder, besideSource, keepSubFolders, extension, jobs, quiet,
                       nullSeparated, existing, filesFrom, base});
    parser.addPositionalArgument(QStringLiteral("paths"),
                                 QStringLiteral("Files and folders to convert."),
                                 QStringLiteral("PATH..."));

    // A parse failure (an unknown option, a missing value) becomes one usage line instead of the
    // parser's own exit.
    if (!parser.parse(app.arguments())) {
        return UsageError(parser.errorText());
    }
    if (parser.isSet(help)) {
        // showHelp and showVersion end the process with status 0 themselves, so neither needs a
        // return.
        parser.showHelp(0);
    }
    if (parser.isSet(version)) {
        parser.showVersion();
    }
    if (!parser.isSet(convert)) {
        return UsageError(QStringLiteral("--convert is needed to convert without the window."));
    }
    Options options;
    options.keepSubFolders = parser.isSet(keepSubFolders);
    options.quiet = parser.isSet(quiet);
    options.nullSeparated = parser.isSet(nullSeparated);
    // ExistingResultsOf signals a word other than replace, keep or newer by throwing, and any
    // std::exception here becomes the usage error.
    try {
        options.existing = ExistingResultsOf(parser.value(existing));
    } catch (const std::exception&) {
        return UsageError(QStringLiteral("--existing takes replace, keep or newer."));
    }
    options.extension = parser.value(extension);
    // As a shell pattern or with its dot, the extension asks for the same files.
    for (const QLatin1StringView prefix : {QLatin1StringView("*."), QLatin1StringView(".")}) {
        if (options.extension.startsWith(prefix)) {
            options.extension.remove(0, prefix.size());
            break;
        }
    }
    if (options.extension.isEmpty()) {
        return UsageError(QStringLiteral("--extension needs an extension, or \"*\"."));
    }
    // The two options ask for opposite places for the results, so together they are refused rather
    // than one winning.
    if (parser.isSet(outputFolder) && parser.isSet(besideSource)) {
        return UsageError(
            QStringLiteral("--output-folder and --beside-source cannot be used together."));
    }
    // The current folder is read once, so every relative path given, listed or named by -o and
    // --base resolves against the same folder.
    const QDir current = QDir::current();
    const QStringList undecodable = UndecodableArguments(argc, argv);
    if (parser.isSet(outputFolder)) {
        const QString folder = parser.value(outputFolder);
        if (folder.isEmpty()) {
            return UsageError(QStringLiteral("--output-folder needs a folder."));
        }
        // An output folder that is no text cannot be written into, so it is refused outright
        // rather than skipped like a source. Its message carries no pointer to --help.
        if (IsUndecodable(folder, undecodable)) {
            PrintMessage(QStringLiteral("the output folder %1: its name cannot be read as text.")
                             .arg(ShownPath(folder)));
            return kUsageError;
        }
        options.outputFolder = AbsolutePathAsOpened(folder, current.path());
    }
    if (parser.isSet(jobs)) {
        bool isNumber = false;
        // toInt clears isNumber for text such as "abc". The range check then refuses "0", "-3" and
        // anything above kMostParallelConversions.
        options.jobs = parser.value(jobs).toInt(&isNumber);
        if (!isNumber || options.jobs < 1 || options.jobs > Converter::kMostParallelConversions) {
            return UsageError(QStringLiteral("--jobs needs a number from 1 to %1.")
                                  .arg(Converter::kMostParallelConversions));
        }
    }
    // An empty argument ("") is dropped silently. An undecodable one is kept as decoded, not made
    // absolute, so the batch can name it when it reports the skip.
    for (const QString& path : parser.positionalArguments()) {
        if (path.isEmpty()) {
            continue;
        }
        if (undecodable.contains(path)) {
            options.unreadablePaths << path;
        } else {
            options.paths << AbsolutePathAsOpened(path, current.path());
        }
    }
    if (parser.isSet(filesFrom)) {
        const QString list = parser.value(filesFrom);
        // -0 governs both how result paths are printed and how the list is split, so a list made
        // with find -print0 needs -0.
        const PathList listed = ReadPathList(list, options.nullSeparated);
        if (!listed.problem.isEmpty()) {
            // A list that cannot be read stops everything before any conversion, even when paths
            // were given directly.
            return UsageError(
                QStringLiteral("the list %1 could not be read: %2")
                    .arg(list == QLatin1String("-") ? QStringLiteral("on standard input") : list,
                         listed.problem));
        }
        for (const QString& path : listed.paths) {
            options.paths << AbsolutePathAsOpened(path, current.path());
        }
        options.unreadablePaths << listed.unreadable;
    }
    if (parser.isSet(base)) {
        const QString folder = parser.value(base);
        if (folder.isEmpty()) {
            return UsageError(QStringLiteral("--base needs a folder."));
        }
        // --base is only resolved here. Which paths lie below it is decided when the batch starts,
        // and those outside it are left out there.
        options.base = AbsolutePathAsOpened(folder, current.path());
    }
    // Only unreadable paths is still a batch: it goes on so that each skip is reported and the
    // exit status says some files were not converted.
    if (options.paths.isEmpty() && options.unreadablePaths.isEmpty()) {
        return UsageError(QStringLiteral("no files or folders to convert were given."));
    }
    // This is a warning, not a refusal: the options are still returned and the results go beside
    // their sources.
    if (options.keepSubFolders && options.outputFolder.isEmpty()) {
        PrintMessage(
            QStringLiteral("--keep-subfolders has no effect without --output-folder: "
                           "each result goes beside its source."));
    }
    return options;
}

}  // namespace CommandLine

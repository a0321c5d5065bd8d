#pragma once

#include <QString>
#include <QStringList>

// The converter is the system's SoX program, looked up on PATH when a run starts; nothing is
// written to or deleted from the temporary folder for it.
namespace Converter {

// The full path of "sox" on PATH, or empty when it is not installed.
QString Find();

// The refusal shown when it is missing.
QString missingMessage();

// A path as the converter must receive it: SoX reads a name starting with "-" as an option
// (or "-" as standard input/output), one starting with "|" as a command to run, and "http:" or
// "ftp:" names as addresses to fetch. An absolute path is none of these; a relative one is
// given a leading "./", which names the same file.
QString Argument(const QString& path);

// How many conversions run at once: the setting "Parallel Conversions" when it holds a number
// from 1 up (at most 64), otherwise one per core.
int ParallelConversions();
inline constexpr int kMostParallelConversions = 64;

// The command line of one conversion. SoX would expand "*", "?", "[...]" and "{a,b}" in an
// input name into other files and join them all into one output, so the source is marked as a
// plain name. An empty comment for the output keeps SoX from writing its own "Processed by SoX"
// into the result, which holds the source's tags instead.
QStringList CommandLine(const QString& converter, const QString& source, const QString& output);

}  // namespace Converter

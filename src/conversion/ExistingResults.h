#pragma once

#include <sys/stat.h>

#include <QString>
#include <QStringList>

// What a run does with a file already in a result's place: replace it (what the program has
// always done), keep it, or replace it only when its source is newer.
enum class ExistingResults { Replace, Keep, Newer };

// The words that name each, in the enum's order: stored in the settings and taken by the
// command line ("replace", "keep", "newer").
QStringList ExistingResultsWords();
QString WordOf(ExistingResults existing);
// The value a word names, in any case; throws "Type mismatch" for any other text.
ExistingResults ExistingResultsOf(const QString& word);

// What is in a result's place, as a row's turn comes, before any converter or temporary file.
struct ExistingVerdict {
    bool kept = false;  // the file there stays, and the row counts as done
    QString failure;    // why the row cannot have its result; empty when it can
};

// Asks the file system once about the result (following a link: a link is judged by what it
// leads to, and a new result replaces the link itself, never writing through it). A folder there
// is a failure whatever the choice; "newer" keeps a result modified at the same time as its
// source or later.
ExistingVerdict JudgeExisting(const struct stat& source, const QString& result,
                              ExistingResults existing);

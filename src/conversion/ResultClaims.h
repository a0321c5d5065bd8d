#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "paths/FileAttributes.h"

// Keeps the results of one run off the files the user gave it and off each other. A result may
// not replace any listed source, found by its exact path, as the same file on disk (a link or
// another name of it) or as the same name in the same folder on disk; and two rows may not write
// the same result, found by its exact path or as the same name in the same folder on disk. In a
// folder that ignores case (FAT and exFAT disks), names that differ only in case are the same.
class ResultClaims {
public:
    // The sources listed when the run started. Nothing is looked up on disk yet: a run whose
    // every result is kept never needs it.
    explicit ResultClaims(const QStringList& sources);

    // Whether the row of this source may write the result: the empty text, and the result is
    // its from now on; otherwise why not.
    QString claim(const QString& source, const QString& result, bool folderIgnoresCase);
    // Whether a row of this run has claimed the result by this exact path: a file there may be
    // that row's, not one that was there before the run.
    bool claimed(const QString& result) const { return !results_.find(result, {}).isEmpty(); }

    // Asked for each row as its turn comes, in the list's order, with its file's identity on
    // disk: the first source in the list that names the same file (by the same text, or as the
    // same file on disk: a link, a file and its folder both given), when that is an earlier one;
    // otherwise -1. Such a file is converted once, for its first row.
    int earlierListing(int index, const std::optional<FileIdentity>& identity);

private:
    // Whose each place is, by its path text and by its folder on disk and its name.
    class Owners {
    public:
        void add(const QString& path, const std::optional<FolderIdentity>& folder,
                 const QString& owner);
        // The owner of the place, or empty.
        QString find(const QString& path, const std::optional<FolderIdentity>& folder) const;

    private:
        QHash<QString, QString> byText_;
        QHash<std::pair<FolderIdentity, QString>, QString> byName_;
    };

    std::optional<FolderIdentity> folderOf(const QString& path);
    // The sources' places and files on disk, looked up when the first result is claimed.
    void knowSources();
    // The sources folded to one case, made when a folder that ignores case first needs them.
    const Owners& sourcesFolded();

    QStringList sourceList_;
    std::vector<int> earlierByText_;        // for each row, as earlierListing, by text alone
    QHash<FileIdentity, int> firstByFile_;  // the first row of each file, as turns come
    QHash<QString, std::optional<FolderIdentity>> folders_;  // looked up once per folder text
    bool sourcesKnown_ = false;
    Owners sources_;
    QHash<FileIdentity, QString> sourceFiles_;
    std::optional<Owners> sourcesFolded_;
    // Each as it is written, and folded to one case.
    Owners results_, resultsFolded_;
};

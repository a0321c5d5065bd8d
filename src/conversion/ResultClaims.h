#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <map>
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
    // The sources listed when the run started.
    explicit ResultClaims(const QStringList& sources);

    // Whether the row of this source may write the result: the empty text, and the result is
    // its from now on; otherwise why not.
    QString claim(const QString& source, const QString& result, bool folderIgnoresCase);
    // Whether a row of this run has claimed the result by this exact path: a file there may be
    // that row's, not one that was there before the run.
    bool claimed(const QString& result) const { return !results_.find(result, {}).isEmpty(); }

    // The first source in the list that names the same file as the source at index (by the
    // same text, or as the same file on disk: a link, a file and its folder both given), when
    // that is an earlier one; otherwise -1. Such a file is converted once, for its first row.
    int earlierListing(int index) const { return earlierListing_[static_cast<size_t>(index)]; }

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
        std::map<std::pair<FolderIdentity, QString>, QString> byName_;
    };

    std::optional<FolderIdentity> folderOf(const QString& path);

    QHash<QString, std::optional<FolderIdentity>> folders_;  // looked up once per folder text
    std::map<FileIdentity, QString> sourceFiles_;
    std::vector<int> earlierListing_;
    // Each as it is written, and folded to one case.
    Owners sources_, sourcesFolded_, results_, resultsFolded_;
};

/*
 * Tracks which row owns each result path and checks each new claim against the listed sources and
 * the earlier results. Owners finds a place by its exact text and, where the folder's disk
 * identity is known, by that identity plus the file name, so two spellings of one folder meet.
 * Disk lookups wait until needed: source identities on the first claim, folded sources on the
 * first case-ignoring claim, and folder identities cached per folder text.
 */
#include "conversion/ResultClaims.h"

#include "paths/PathHelpers.h"

void ResultClaims::Owners::add(const QString& path, const std::optional<FolderIdentity>& folder,
                               const QString& owner) {
    byText_.insert(path, owner);
    if (folder) {
        // The first owner of a place keeps it.
        const std::pair<FolderIdentity, QString> place(*folder, FileNameOfPath(path));
        if (!byName_.contains(place)) {
            byName_.insert(place, owner);
        }
    }
}

QString ResultClaims::Owners::find(const QString& path,
                                   const std::optional<FolderIdentity>& folder) const {
    if (const auto owner = byText_.constFind(path); owner != byText_.cend()) {
        return *owner;
    }
    if (folder) {
        // Without a folder identity, as claimed() passes, the match is by text alone.
        if (const auto owner = byName_.constFind(std::pair(*folder, FileNameOfPath(path)));
            owner != byName_.cend()) {
            return *owner;
        }
    }
    return {};
}

ResultClaims::ResultClaims(const QStringList& sources) : sourceList_(sources) {
    QHash<QString, int> firstByText;
    firstByText.reserve(sources.size());
    earlierByText_.reserve(static_cast<size_t>(sources.size()));
    for (int index = 0; index < sources.size(); ++index) {
        const auto first = firstByText.constFind(sources[index]);
        // Example: the sources a, b, a give -1, -1 and 0.
        if (first == firstByText.cend()) {
            firstByText.insert(sources[index], index);
            earlierByText_.push_back(-1);
        } else {
            earlierByText_.push_back(*first);
        }
    }
}

int ResultClaims::earlierListing(int index, const std::optional<FileIdentity>& identity) {
    int earlier = earlierByText_[static_cast<size_t>(index)];
    if (identity) {
        const auto first = firstByFile_.constFind(*identity);
        if (first == firstByFile_.cend()) {
            firstByFile_.insert(*identity, index);
        } else if (earlier < 0) {
            earlier = *first;
        }
    }
    return earlier;
}

void ResultClaims::knowSources() {
    if (sourcesKnown_) {
        return;
    }
    sourcesKnown_ = true;
    sourceFiles_.reserve(sourceList_.size());
    for (const QString& source : sourceList_) {
        sources_.add(source, folderOf(source), source);
        if (const std::optional<FileIdentity> identity = GetFileIdentity(source)) {
            // A file given under several names keeps its first name as the owner shown in
            // messages.
            if (!sourceFiles_.contains(*identity)) {
                sourceFiles_.insert(*identity, source);
            }
        }
    }
}

const ResultClaims::Owners& ResultClaims::sourcesFolded() {
    if (!sourcesFolded_) {
        sourcesFolded_.emplace();
        for (const QString& source : sourceList_) {
            sourcesFolded_->add(source.toCaseFolded(), folderOf(source), source);
        }
    }
    return *sourcesFolded_;
}

std::optional<FolderIdentity> ResultClaims::folderOf(const QString& path) {
    const QString folder = FolderOfPath(path);
    auto known = folders_.find(folder);
    if (known == folders_.end()) {
        // A folder whose identity cannot be read is cached as empty as well, so it is not looked
        // up again.
        known = folders_.insert(folder, GetFolderIdentity(folder));
    }
    return *known;
}

QString ResultClaims::claim(const QString& source, const QString& result, bool folderIgnoresCase) {
    knowSources();
    const std::optional<FolderIdentity> folder = folderOf(result);
    const QString folded = result.toCaseFolded();
    QString listed = sources_.find(result, folder);
    if (listed.isEmpty()) {
        // The file already at the result's path is compared with the sources' files on disk, which
        // catches a link or another name of a listed source.
        if (const std::optional<FileIdentity> existing = GetFileIdentity(result)) {
            if (const auto file = sourceFiles_.find(*existing); file != sourceFiles_.end()) {
                listed = *file;
            }
        }
    }
    if (listed.isEmpty() && folderIgnoresCase) {
        listed = sourcesFolded().find(folded, folder);
    }
    if (!listed.isEmpty()) {
        return QStringLiteral("the result would replace a file in the list: ") + listed;
    }
    QString first = results_.find(result, folder);
    if (first.isEmpty() && folderIgnoresCase) {
        first = resultsFolded_.find(folded, folder);
    }
    if (!first.isEmpty()) {
        return QStringLiteral("another file of this batch has the same result name: ") + first;
    }
    results_.add(result, folder, source);
    // The folded entry is recorded for every claim, so a later case-ignoring claim finds this one
    // even when this one ignored no case.
    resultsFolded_.add(folded, folder, source);
    return {};
}

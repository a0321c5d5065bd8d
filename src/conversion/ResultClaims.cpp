#include "conversion/ResultClaims.h"

#include "paths/PathHelpers.h"

void ResultClaims::Owners::add(const QString& path, const std::optional<FolderIdentity>& folder,
                               const QString& owner) {
    byText_.insert(path, owner);
    if (folder) {
        byName_.emplace(std::pair(*folder, FileNameOfPath(path)), owner);
    }
}

QString ResultClaims::Owners::find(const QString& path,
                                   const std::optional<FolderIdentity>& folder) const {
    if (const auto owner = byText_.constFind(path); owner != byText_.cend()) {
        return *owner;
    }
    if (folder) {
        if (const auto owner = byName_.find(std::pair(*folder, FileNameOfPath(path)));
            owner != byName_.end()) {
            return owner->second;
        }
    }
    return {};
}

ResultClaims::ResultClaims(const QStringList& sources) {
    QHash<QString, int> firstByText;
    std::map<FileIdentity, int> firstByFile;
    for (int index = 0; index < sources.size(); ++index) {
        const QString& source = sources[index];
        const std::optional<FolderIdentity> folder = folderOf(source);
        sources_.add(source, folder, source);
        sourcesFolded_.add(source.toCaseFolded(), folder, source);
        int earlier = firstByText.value(source, -1);
        firstByText.insert(source, earlier < 0 ? index : earlier);
        if (const std::optional<FileIdentity> identity = GetFileIdentity(source)) {
            sourceFiles_.emplace(*identity, source);
            if (earlier < 0) {
                earlier = firstByFile.emplace(*identity, index).first->second;
            }
        }
        earlierListing_.push_back(earlier == index ? -1 : earlier);
    }
}

std::optional<FolderIdentity> ResultClaims::folderOf(const QString& path) {
    const QString folder = FolderOfPath(path);
    auto known = folders_.find(folder);
    if (known == folders_.end()) {
        known = folders_.insert(folder, GetFolderIdentity(folder));
    }
    return *known;
}

QString ResultClaims::claim(const QString& source, const QString& result, bool folderIgnoresCase) {
    const std::optional<FolderIdentity> folder = folderOf(result);
    const QString folded = result.toCaseFolded();
    QString listed = sources_.find(result, folder);
    if (listed.isEmpty()) {
        if (const std::optional<FileIdentity> existing = GetFileIdentity(result)) {
            if (const auto file = sourceFiles_.find(*existing); file != sourceFiles_.end()) {
                listed = file->second;
            }
        }
    }
    if (listed.isEmpty() && folderIgnoresCase) {
        listed = sourcesFolded_.find(folded, folder);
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
    resultsFolded_.add(folded, folder, source);
    return {};
}

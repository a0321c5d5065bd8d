#include "conversion/ResultClaims.h"

#include "paths/PathHelpers.h"

namespace {

QString replacesListed(const QString& listed) {
    return QStringLiteral("the result would replace a file in the list: ") + listed;
}

}  // namespace

ResultClaims::ResultClaims(const QStringList& sources) {
    for (const QString& source : sources) {
        sourceTexts_.insert(source, source);
        if (const std::optional<FileIdentity> identity = GetFileIdentity(source)) {
            sourceFiles_.emplace(*identity, source);
        }
    }
}

QString ResultClaims::claim(const QString& source, const QString& result) {
    if (const auto listed = sourceTexts_.constFind(result); listed != sourceTexts_.cend()) {
        return replacesListed(*listed);
    }
    if (const std::optional<FileIdentity> existing = GetFileIdentity(result)) {
        if (const auto listed = sourceFiles_.find(*existing); listed != sourceFiles_.end()) {
            return replacesListed(listed->second);
        }
    }
    const std::optional<FileIdentity> folder = GetFolderIdentity(FolderOfPath(result));
    const auto name =
        folder ? std::optional(std::pair(*folder, FileNameOfPath(result))) : std::nullopt;
    QString first = claimedTexts_.value(result);
    if (first.isEmpty() && name) {
        if (const auto claimed = claimedNames_.find(*name); claimed != claimedNames_.end()) {
            first = claimed->second;
        }
    }
    if (!first.isEmpty()) {
        return QStringLiteral("another file of this batch has the same result name: ") + first;
    }
    claimedTexts_.insert(result, source);
    if (name) {
        claimedNames_.emplace(*name, source);
    }
    return {};
}

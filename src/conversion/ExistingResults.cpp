/*
 * Names the three choices for an existing result with words for the settings and the command line.
 * It also judges a row's result place with a single status query: nothing there, a folder, or a
 * file kept or replaced as the choice says.
 */
#include "conversion/ExistingResults.h"

#include "core/AppError.h"
#include "paths/FileStatus.h"

namespace {

bool NotOlder(const struct timespec& result, const struct timespec& source) {
    // Seconds are compared first and nanoseconds only when they are equal, so equal times count as
    // not older and the result is kept.
    return result.tv_sec != source.tv_sec ? result.tv_sec > source.tv_sec
                                          : result.tv_nsec >= source.tv_nsec;
}

}  // namespace

QStringList ExistingResultsWords() {
    return {QStringLiteral("replace"), QStringLiteral("keep"), QStringLiteral("newer")};
}

QString WordOf(ExistingResults existing) {
    // Relies on the words being listed in the enum's order: Keep, the second value, gives "keep".
    return ExistingResultsWords().at(static_cast<int>(existing));
}

ExistingResults ExistingResultsOf(const QString& word) {
    // " Newer " matches once trimmed and lowered; any other text gives -1 and the throw.
    const qsizetype index = ExistingResultsWords().indexOf(word.trimmed().toLower());
    if (index < 0) {
        throw AppError(QStringLiteral("Type mismatch"));
    }
    return static_cast<ExistingResults>(index);
}

ExistingVerdict JudgeExisting(const struct stat& source, const QString& result,
                              ExistingResults existing) {
    const std::optional<struct stat> there = StatusOf(result);
    if (!there) {
        // With no status for the result, the default verdict applies: not kept and no failure, so
        // the row converts.
        return {};
    }
    if (S_ISDIR(there->st_mode)) {
        return {false, QStringLiteral("a folder has the result's name: ") + result};
    }
    switch (existing) {
        case ExistingResults::Replace:
            return {};
        case ExistingResults::Keep:
            return {true, {}};
        case ExistingResults::Newer:
            return {NotOlder(there->st_mtim, source.st_mtim), {}};
    }
    return {};
}

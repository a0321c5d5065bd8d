#include "conversion/TemporaryResult.h"

#include <QRandomGenerator>
#include <cerrno>
#include <functional>

#include "core/AppError.h"
#include "paths/PathHelpers.h"
#include "shell/BackgroundRemoval.h"

namespace {

// The longest file name the file systems take, in bytes.
constexpr qsizetype kNameLimit = 255;

QString randomTag() {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString tag;
    for (int i = 0; i < 6; ++i) {
        tag += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(62)]);
    }
    return tag;
}

// ".<stem>.<kind>-XXXXXX.aif", the stem shortened where the whole name would be too long.
QString hiddenName(QString stem, const QString& kind) {
    const QString tail =
        QLatin1Char('.') + kind + QLatin1Char('-') + randomTag() + QStringLiteral(".aif");
    while (!stem.isEmpty() && nativePath(QLatin1Char('.') + stem + tail).size() > kNameLimit) {
        stem.chop(stem.size() >= 2 && stem.back().isLowSurrogate() ? 2 : 1);
    }
    return QLatin1Char('.') + stem + tail;
}

// Makes a new hidden name in the folder for the stem with the function (CreateNewFile or a
// link to an existing file): its path, or empty with the error.
QString makeHidden(const QString& folder, const QString& stem, const QString& kind,
                   const std::function<int(const QString&)>& make, int* error) {
    *error = EEXIST;
    for (int attempt = 0; attempt < 100 && *error == EEXIST; ++attempt) {
        const QString path = folder + hiddenName(stem, kind);
        *error = make(path);
        if (*error == 0) {
            return path;
        }
    }
    return {};
}

}  // namespace

QString TemporaryResult::create(const QString& resultPath) {
    resultPath_ = resultPath;
    const QString folder = FolderOfPath(resultPath);
    int error = 0;
    path_ = makeHidden(folder, StripExtension(FileNameOfPath(resultPath)), QStringLiteral("part"),
                       CreateNewFile, &error);
    if (path_.isEmpty()) {
        return QStringLiteral("the result could not be written in %1: %2")
            .arg(folder, SystemMessage(error));
    }
    return {};
}

QString TemporaryResult::commit() {
    // An earlier result keeps a second name while the new one takes its place, so the place
    // changes hands at once and its data is freed afterwards, away from the window.
    int linkError = 0;
    const QString earlier =
        PathExists(resultPath_)
            ? makeHidden(
                  FolderOfPath(resultPath_), StripExtension(FileNameOfPath(resultPath_)),
                  QStringLiteral("old"),
                  [this](const QString& name) { return LinkFile(resultPath_, name); }, &linkError)
            : QString();
    const int error = ReplaceFile(path_, resultPath_);
    if (!earlier.isEmpty()) {
        // After a failed replacement this only takes the second name away again.
        RemoveFileInBackground(earlier);
    }
    if (error != 0) {
        discard();
        return QStringLiteral("the result could not be saved as %1: %2")
            .arg(resultPath_, SystemMessage(error));
    }
    path_.clear();
    return {};
}

void TemporaryResult::discard() {
    if (!path_.isEmpty()) {
        RemoveFile(path_);
        path_.clear();
    }
}

#include "conversion/TemporaryResult.h"

#include <QRandomGenerator>
#include <cerrno>
#include <cstring>

#include "paths/PathHelpers.h"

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

// ".<stem>.part-XXXXXX.aif", the stem shortened where the whole name would be too long.
QString temporaryName(QString stem) {
    const QString tail = QStringLiteral(".part-") + randomTag() + QStringLiteral(".aif");
    while (!stem.isEmpty() && nativePath(QLatin1Char('.') + stem + tail).size() > kNameLimit) {
        stem.chop(stem.size() >= 2 && stem.back().isLowSurrogate() ? 2 : 1);
    }
    return QLatin1Char('.') + stem + tail;
}

QString systemMessage(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

QString TemporaryResult::create(const QString& resultPath) {
    resultPath_ = resultPath;
    const QString folder = FolderOfPath(resultPath);
    const QString stem = StripExtension(FileNameOfPath(resultPath));
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        path_ = folder + temporaryName(stem);
        error = CreateNewFile(path_);
    }
    if (error != 0) {
        path_.clear();
        return QStringLiteral("the result could not be written in %1: %2")
            .arg(folder, systemMessage(error));
    }
    return {};
}

QString TemporaryResult::commit() {
    const int error = ReplaceFile(path_, resultPath_);
    if (error != 0) {
        discard();
        return QStringLiteral("the result could not be saved as %1: %2")
            .arg(resultPath_, systemMessage(error));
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

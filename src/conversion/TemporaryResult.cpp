#include "conversion/TemporaryResult.h"

#include <fcntl.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <cerrno>

#include "conversion/OutputPath.h"
#include "conversion/ResultJournal.h"
#include "core/AppError.h"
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
QString hiddenName(QString stem) {
    const QString tail = QStringLiteral(".part-") + randomTag() + kResultExtension;
    while (!stem.isEmpty() && nativePath(QLatin1Char('.') + stem + tail).size() > kNameLimit) {
        stem.chop(stem.size() >= 2 && stem.back().isLowSurrogate() ? 2 : 1);
    }
    return QLatin1Char('.') + stem + tail;
}

// Waits until the file's (or folder's) data is on the disk; false when that failed.
bool flushToDisk(const QString& path) {
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool flushed = ::fsync(fd) == 0;
    ::close(fd);
    return flushed;
}

}  // namespace

TemporaryResult::~TemporaryResult() {
    discard();
}

TemporaryResult::TemporaryResult(TemporaryResult&& other) noexcept
    : resultPath_(std::move(other.resultPath_)),
      path_(std::move(other.path_)),
      madeFolders_(std::move(other.madeFolders_)) {
    other.path_.clear();
}

TemporaryResult& TemporaryResult::operator=(TemporaryResult&& other) noexcept {
    if (this != &other) {
        discard();
        resultPath_ = std::move(other.resultPath_);
        path_ = std::move(other.path_);
        madeFolders_ = std::move(other.madeFolders_);
        other.path_.clear();
    }
    return *this;
}

QString TemporaryResult::create(const QString& resultPath) {
    resultPath_ = resultPath;
    const QString folder = FolderOfPath(resultPath);
    const QString stem = StripExtension(FileNameOfPath(resultPath));
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        const QString path = folder + hiddenName(stem);
        error = CreateNewFile(path);
        if (error == 0) {
            path_ = path;
            ResultJournal::noteFile(path);
        }
    }
    if (path_.isEmpty()) {
        if (!IsFolder(folder).value_or(false)) {
            return kOutputFolderGone;
        }
        return QStringLiteral("the result could not be written in %1: %2")
            .arg(folder, SystemMessage(error));
    }
    return {};
}

QString TemporaryResult::commit(const std::function<bool()>& mayRename) {
    // Without the flush a power cut could let the new name reach the disk before the data,
    // and cost both the earlier file and this one; or leave an empty file that was reported as
    // converted.
    if (!flushToDisk(path_)) {
        const int flushError = errno;
        discard();
        return QStringLiteral("the result could not be written to the disk: %1")
            .arg(SystemMessage(flushError));
    }
    if (!mayRename()) {
        return QStringLiteral("the result was not renamed into place");
    }
    // The earlier file's data is freed by the rename, here on the worker, not in the window.
    if (const int error = ReplaceFile(path_, resultPath_); error != 0) {
        discard();
        if (!IsFolder(FolderOfPath(resultPath_)).value_or(false)) {
            return kOutputFolderGone;
        }
        return QStringLiteral("the result could not be saved as %1: %2")
            .arg(resultPath_, SystemMessage(error));
    }
    path_.clear();
    // The new name, and the names of the folders the run made for it, reach the disk too.
    flushToDisk(FolderOfPath(resultPath_));
    for (const QString& folder : madeFolders_) {
        flushToDisk(FolderOfPath(WithoutTrailingSeparators(folder)));
    }
    return {};
}

void TemporaryResult::discard() {
    if (!path_.isEmpty()) {
        RemoveFile(path_);
        path_.clear();
    }
}

#include "settings/WriteFailures.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTemporaryFile>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace WriteFailures {

namespace {

struct Report {
    QString file;
    QString reason;
};

struct State {
    std::mutex mutex;
    Settings::WriteFailureReporter reporter;
    // Lives on the installing thread: reports are posted to it.
    std::unique_ptr<QObject> reporterThread;
    int installation = 0;
    bool told = false;
    std::optional<Report> undelivered;
};

// Made before the program starts, so it outlives the writer, which may still fail at the end.
State failureState;

State& state() {
    return failureState;
}

// QSettings tells only that writing failed; asking the file system again gives the reason.
QString writeFailureReason(const QString& file) {
    if (QFileInfo::exists(file)) {
        QFile existing(file);
        if (!existing.open(QIODevice::ReadWrite)) {
            return existing.errorString();
        }
    } else {
        QTemporaryFile probe(file);
        if (!probe.open()) {
            return probe.errorString();
        }
    }
    return QStringLiteral("the file could not be written");
}

void logFailure(const QString& file, const QString& reason) {
    qWarning("The settings could not be saved to %s: %s", qPrintable(file), qPrintable(reason));
}

// On the installing thread.
void deliver() {
    State& failures = state();
    std::unique_lock lock(failures.mutex);
    if (!failures.undelivered || !failures.reporter) {
        return;
    }
    const Report report = *std::exchange(failures.undelivered, std::nullopt);
    // The reporter may show a box and wait for it: no lock is held meanwhile.
    const Settings::WriteFailureReporter reporter = failures.reporter;
    lock.unlock();
    reporter(report.file, report.reason);
}

}  // namespace

void install(Settings::WriteFailureReporter reporter) {
    State& failures = state();
    const std::lock_guard lock(failures.mutex);
    failures.reporter = std::move(reporter);
    failures.reporterThread.reset(failures.reporter ? new QObject : nullptr);
    ++failures.installation;
    failures.told = false;
    // A report of the previous installation's is not this one's to give.
    failures.undelivered.reset();
}

void tell(const QString& file) {
    State& failures = state();
    int installation = 0;
    {
        const std::lock_guard lock(failures.mutex);
        if (failures.told) {
            return;
        }
        failures.told = true;
        installation = failures.installation;
    }
    const QString reason = writeFailureReason(file);
    const std::lock_guard lock(failures.mutex);
    if (installation != failures.installation || !failures.reporter) {
        logFailure(file, reason);
        return;
    }
    failures.undelivered = Report{file, reason};
    QMetaObject::invokeMethod(failures.reporterThread.get(), &deliver, Qt::QueuedConnection);
}

void logUndelivered() {
    State& failures = state();
    const std::lock_guard lock(failures.mutex);
    if (failures.undelivered) {
        logFailure(failures.undelivered->file, failures.undelivered->reason);
        failures.undelivered.reset();
    }
}

}  // namespace WriteFailures

#include "settings/StoreWriter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QSettings>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "settings/Settings.h"
#include "settings/WriteFailures.h"

namespace StoreWriter {

namespace {

// The values waiting for one file.
struct Batch {
    QString file;
    QMap<QString, QString> values;
};

// The writer keeps out of the readers' way. Qt shares one object per settings file among all the
// QSettings of a program and keeps it locked while it writes the file and flushes it, so a reader
// on the window's thread would wait for the disk after all, and a write that failed would be
// tried again by the next reader. Named through /proc/self/root, the same file is another name to
// Qt, with an object of its own; Qt's lock file beside the file keeps the writes of this program
// and others apart as before.
QString writersName(const QString& file) {
    static const bool procMounted = QFileInfo(QStringLiteral("/proc/self/root")).isDir();
    return procMounted && file.startsWith(QLatin1Char('/'))
               ? QStringLiteral("/proc/self/root") + file
               : file;
}

bool writeBatch(const Batch& batch) {
    QSettings store(writersName(batch.file), QSettings::IniFormat);
    for (auto value = batch.values.cbegin(); value != batch.values.cend(); ++value) {
        store.setValue(value.key(), value.value());
    }
    store.sync();
    // A file with lines that do not parse gives FormatError, yet the values are written all the
    // same (and the file written anew without them): only a refused write is a failure.
    return store.status() != QSettings::AccessError;
}

class Writer {
public:
    static Writer& instance() {
        static Writer writer;
        return writer;
    }

    ~Writer() {
        // The last resort, when the program ends without leaving an event loop (the tests, the
        // command line, exit()).
        drain();
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    void put(const QString& file, const QString& keyPath, const QString& value) {
        {
            const std::lock_guard lock(mutex_);
            lastPut_[file][keyPath] = value;
            // A file waits in the queue once. The batch being written has left it: a value put
            // now waits for the next turn of its file.
            auto batch = std::find_if(queue_.begin(), queue_.end(), [&file](const Batch& waiting) {
                return waiting.file == file;
            });
            if (batch == queue_.end()) {
                batch = queue_.insert(queue_.end(), {file, {}});
            }
            batch->values[keyPath] = value;
            if (!thread_.joinable()) {
                thread_ = std::thread([this] { run(); });
            }
            drainAtQuit();
        }
        changed_.notify_all();
    }

    std::optional<QString> lastPut(const QString& file, const QString& keyPath) {
        const std::lock_guard lock(mutex_);
        const auto values = lastPut_.constFind(file);
        if (values == lastPut_.cend()) {
            return std::nullopt;
        }
        const auto value = values->constFind(keyPath);
        if (value == values->cend()) {
            return std::nullopt;
        }
        return *value;
    }

    void flush() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return queue_.empty() && !writing_; });
    }

private:
    Writer() {
        // Qt's record of the settings files it has open ends with the program too. Made before
        // this writer, it is destroyed after it, so the writes of the last resort still find it.
        [[maybe_unused]] const QSettings opened(Settings::storeFile(), QSettings::IniFormat);
    }

    // When the application leaves its event loop (the window closed, or TERM, INT or HUP), the
    // values still waiting are written before the program goes on to its end.
    void drainAtQuit() {
        QCoreApplication* application = QCoreApplication::instance();
        if (!application || hookedApplication_ == application) {
            return;
        }
        hookedApplication_ = application;
        QObject::connect(application, &QCoreApplication::aboutToQuit, application,
                         [this] { drain(); });
    }

    void drain() {
        flush();
        WriteFailures::logUndelivered();
    }

    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return !queue_.empty() || stopping_; });
            if (queue_.empty()) {
                return;
            }
            const Batch batch = std::move(queue_.front());
            queue_.pop_front();
            writing_ = true;
            lock.unlock();
            if (!writeBatch(batch)) {
                WriteFailures::tell(batch.file);
            }
            lock.lock();
            writing_ = false;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Batch> queue_;
    bool writing_ = false;
    bool stopping_ = false;
    QHash<QString, QHash<QString, QString>> lastPut_;
    QPointer<QCoreApplication> hookedApplication_;
    std::thread thread_;
};

}  // namespace

void put(const QString& file, const QString& keyPath, const QString& value) {
    Writer::instance().put(file, keyPath, value);
}

std::optional<QString> lastPut(const QString& file, const QString& keyPath) {
    return Writer::instance().lastPut(file, keyPath);
}

void flush() {
    Writer::instance().flush();
}

}  // namespace StoreWriter

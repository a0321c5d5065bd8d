#include "conversion/ResultJournal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtGlobal>
#include <cerrno>
#include <mutex>
#include <vector>

#include "conversion/JournalEntry.h"
#include "core/AppError.h"
#include "paths/PathHelpers.h"

namespace ResultJournal {

namespace {

const QString kSuffix = QStringLiteral(".journal");
// A journal before it has its lock: a cleanup that takes the lock first removes it.
const QString kNewSuffix = QStringLiteral(".new");

struct Place {
    QString folder;
    QString base;   // the folder it goes in
    bool makeBase;  // whether the base may be made when it is missing
};

std::vector<Place> placeList() {
    std::vector<Place> found;
    const auto add = [&found](const QString& base, const QString& below, bool makeBase) {
        if (QDir::isAbsolutePath(base)) {
            found.push_back({base + below + QStringLiteral("/tonvale"), base, makeBase});
        }
    };
    // A state folder named by the user is made as the XDG rules say; a home is never made.
    add(qEnvironmentVariable("XDG_STATE_HOME"), QString(), true);
    add(qEnvironmentVariable("HOME"), QStringLiteral("/.local/state"), false);
    add(qEnvironmentVariable("XDG_RUNTIME_DIR"), QString(), false);
    return found;
}

bool readyToUse(const Place& place) {
    if (!place.makeBase && !IsFolder(place.base).value_or(false)) {
        return false;
    }
    return QDir().mkpath(place.folder) && IsFolder(place.folder).value_or(false);
}

// A new journal in folder, locked before it takes its name: its descriptor, or -1.
int createJournal(const QString& folder, QByteArray& journalPath) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        const QString stem = folder + QLatin1Char('/') +
                             QString::number(QRandomGenerator::global()->generate64(), 36);
        const QByteArray fresh = nativePath(stem + kNewSuffix);
        const int fd =
            ::open(fresh.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return -1;
        }
        const QByteArray named = nativePath(stem + kSuffix);
        // A cleanup that took the lock first has removed the file or will: another name then.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::rename(fresh.constData(), named.constData()) == 0) {
            journalPath = named;
            return fd;
        }
        ::close(fd);
    }
    return -1;
}

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        done += written;
    }
    return true;
}

// Puts the entries in place of the journal's content.
void rewrite(int fd, const std::vector<JournalEntry>& entries) {
    QByteArray text;
    for (const JournalEntry& entry : entries) {
        text += entry.line();
    }
    if (::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0) {
        writeAll(fd, text);
    }
}

// Only the hidden names a run makes are ever removed.
bool isHiddenResultName(const QByteArray& path) {
    static const QRegularExpression name(QStringLiteral("^\\..*\\.part-[A-Za-z0-9]{6}\\.aif$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const std::optional<QString> text = DecodeExactly(path);
    return text && name.match(FileNameOfPath(*text)).hasMatch();
}

// This program's journal, for the run under way.
struct OwnJournal {
    std::mutex lock;
    bool opened = false;  // a journal has been looked for since the run's last end
    int fd = -1;
    QByteArray path;
    std::vector<JournalEntry> entries;
    QStringList shownPaths;  // each file entry's path as the run named it
};

OwnJournal& own() {
    static OwnJournal journal;
    return journal;
}

void note(JournalEntry::Kind kind, const QString& path) {
    OwnJournal& journal = own();
    const std::lock_guard<std::mutex> locked(journal.lock);
    if (!journal.opened) {
        journal.opened = true;
        for (const Place& place : placeList()) {
            if (readyToUse(place) &&
                (journal.fd = createJournal(place.folder, journal.path)) >= 0) {
                break;
            }
        }
    }
    const std::optional<JournalEntry> entry = JournalEntry::of(kind, path);
    if (!entry) {
        return;
    }
    journal.entries.push_back(*entry);
    journal.shownPaths.append(kind == JournalEntry::Kind::File ? path : QString());
    if (journal.fd >= 0) {
        writeAll(journal.fd, entry->line());
    }
}

// Clears one journal found at a start, unless a running program holds it.
int clearJournal(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid() ||
        ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return 0;
    }
    QByteArray text;
    char buffer[65536];
    for (ssize_t got = 0; (got = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno != EINTR) {
            break;
        }
        text.append(buffer, got > 0 ? got : 0);
    }
    std::vector<JournalEntry> files;
    std::vector<JournalEntry> folders;
    QList<QByteArray> lines = text.split('\n');
    lines.removeLast();  // whatever follows the last line break is no whole entry
    for (const QByteArray& line : lines) {
        const std::optional<JournalEntry> entry = JournalEntry::parse(line);
        if (!entry || entry->owner != ::geteuid()) {
            continue;
        }
        if (entry->kind == JournalEntry::Kind::Folder) {
            folders.push_back(*entry);
        } else if (isHiddenResultName(entry->path)) {
            files.push_back(*entry);
        }
    }
    int removed = 0;
    std::vector<JournalEntry> left;
    for (const JournalEntry& file : files) {
        const int error = file.remove();
        if (error == 0) {
            ++removed;
        } else if (error != ENOENT) {
            left.push_back(file);
        }
    }
    // The folders that are empty now, the deepest first; while a file is left in one, they all
    // stay listed.
    for (auto folder = folders.crbegin(); folder != folders.crend(); ++folder) {
        folder->remove();
    }
    if (left.empty()) {
        ::unlink(path.constData());
    } else {
        left.insert(left.end(), folders.begin(), folders.end());
        rewrite(fd, left);
    }
    ::close(fd);
    return removed;
}

}  // namespace

QStringList places() {
    QStringList folders;
    for (const Place& place : placeList()) {
        folders << place.folder;
    }
    return folders;
}

void noteFile(const QString& path) {
    note(JournalEntry::Kind::File, path);
}

void noteFolder(const QString& path) {
    note(JournalEntry::Kind::Folder, path);
}

Closing close() {
    OwnJournal& journal = own();
    const std::lock_guard<std::mutex> locked(journal.lock);
    Closing closing;
    closing.unavailable = journal.opened && journal.fd < 0;
    std::vector<JournalEntry> left;
    for (size_t index = 0; index < journal.entries.size(); ++index) {
        const JournalEntry& entry = journal.entries[index];
        if (entry.kind != JournalEntry::Kind::File) {
            continue;
        }
        if (const int error = entry.remove(); error != 0 && error != ENOENT) {
            left.push_back(entry);
            closing.leftBehind << journal.shownPaths[static_cast<qsizetype>(index)] +
                                      QStringLiteral(": ") + SystemMessage(error);
        }
    }
    if (journal.fd >= 0) {
        if (left.empty()) {
            ::unlink(journal.path.constData());
        } else {
            for (const JournalEntry& entry : journal.entries) {
                if (entry.kind == JournalEntry::Kind::Folder) {
                    left.push_back(entry);
                }
            }
            rewrite(journal.fd, left);
        }
        // The lock goes with the descriptor: the next start tries again what is left.
        ::close(journal.fd);
    }
    journal.fd = -1;
    journal.opened = false;
    journal.path.clear();
    journal.entries.clear();
    journal.shownPaths.clear();
    return closing;
}

int clearAbandoned() {
    int removed = 0;
    for (const Place& place : placeList()) {
        const QDir folder(place.folder);
        for (const QString& name :
             folder.entryList({QLatin1Char('*') + kSuffix, QLatin1Char('*') + kNewSuffix},
                              QDir::Files | QDir::System)) {
            removed += clearJournal(nativePath(folder.filePath(name)));
        }
    }
    return removed;
}

}  // namespace ResultJournal

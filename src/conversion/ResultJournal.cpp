#include "conversion/ResultJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtGlobal>
#include <mutex>

#include "paths/PathHelpers.h"

namespace ResultJournal {

namespace {

std::mutex journalLock;
int journalFile = -1;

// When a process started, in clock ticks since boot: with its id, it names one process for
// good, even after the id is taken by another.
QByteArray startTimeOf(const QByteArray& pid) {
    QFile stat(QByteArrayLiteral("/proc/") + pid + QByteArrayLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray line = stat.readAll();
    // The name in parentheses may hold blanks; the fields after it are plain.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.value(19);  // field 22 of the whole line
}

QString ownJournal() {
    const QByteArray pid = QByteArray::number(::getpid());
    return folder() + QLatin1Char('/') + QString::fromLatin1(pid) + QLatin1Char('-') +
           QString::fromLatin1(startTimeOf(pid)) + QStringLiteral(".journal");
}

// Only the hidden names a run makes are ever removed.
bool isHiddenResultName(const QString& path) {
    static const QRegularExpression name(QStringLiteral("^\\..*\\.part-[A-Za-z0-9]{6}\\.aif$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    return name.match(FileNameOfPath(path)).hasMatch();
}

}  // namespace

QString folder() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state)) {
        state = QDir::homePath() + QStringLiteral("/.local/state");
    }
    return state + QStringLiteral("/tonvale");
}

void note(const QString& path) {
    const std::lock_guard<std::mutex> locked(journalLock);
    if (journalFile < 0) {
        QDir().mkpath(folder());
        journalFile = ::open(nativePath(ownJournal()).constData(),
                             O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (journalFile < 0) {
            return;  // without a journal only a crash can leave the file behind
        }
    }
    // Names may hold line breaks; a NUL ends each path.
    const QByteArray entry = nativePath(path) + '\0';
    [[maybe_unused]] const ssize_t written =
        ::write(journalFile, entry.constData(), static_cast<size_t>(entry.size()));
}

void close() {
    const std::lock_guard<std::mutex> locked(journalLock);
    if (journalFile >= 0) {
        ::close(journalFile);
        journalFile = -1;
        RemoveFile(ownJournal());
    }
}

int clearAbandoned() {
    static const QRegularExpression journalName(QStringLiteral("^(\\d+)-(\\d+)\\.journal$"));
    const QDir journals(folder());
    int removed = 0;
    for (const QString& name : journals.entryList({QStringLiteral("*.journal")}, QDir::Files)) {
        const QRegularExpressionMatch match = journalName.match(name);
        if (!match.hasMatch() ||
            startTimeOf(match.captured(1).toLatin1()) == match.captured(2).toLatin1()) {
            continue;  // not ours, or its program still runs
        }
        QFile journal(journals.filePath(name));
        if (!journal.open(QIODevice::ReadOnly)) {
            continue;
        }
        for (const QByteArray& entry : journal.readAll().split('\0')) {
            const std::optional<QString> path = DecodeExactly(entry);
            if (path && !path->isEmpty() && isHiddenResultName(*path) && RemoveFile(*path)) {
                ++removed;
            }
        }
        journal.close();
        RemoveFile(journal.fileName());
    }
    return removed;
}

}  // namespace ResultJournal

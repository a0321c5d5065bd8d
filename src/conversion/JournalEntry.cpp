#include "conversion/JournalEntry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QList>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "paths/PathHelpers.h"

namespace {

// The folder holding the entry, opened one name at a time from "/" without following a link
// anywhere: a journal that names a path through a link never reaches beyond it. -1 and errno
// set when it cannot be opened.
int openFolderWithoutLinks(QByteArrayView folder) {
    int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (const QByteArray& name : folder.toByteArray().split('/')) {
        if (fd < 0 || name.isEmpty()) {
            continue;
        }
        if (name == "." || name == "..") {
            ::close(fd);
            errno = ENOENT;
            return -1;
        }
        const int next =
            ::openat(fd, name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int error = errno;
        ::close(fd);
        fd = next;
        errno = error;
    }
    return fd;
}

// An absolute path as realpath gives one: no doubled or trailing "/", nor a line break, which
// would end the entry's line.
bool isPlainAbsolute(QByteArrayView path) {
    return path.startsWith('/') && !path.contains("//") && !path.endsWith('/') &&
           !path.contains('\n') && !path.contains('\0');
}

// Whether the name at (folder, name) is still the entry's file or folder.
bool matches(const JournalEntry& entry, const struct stat& status) {
    const bool rightKind =
        entry.kind == JournalEntry::Kind::File ? S_ISREG(status.st_mode) : S_ISDIR(status.st_mode);
    return rightKind && status.st_dev == entry.device && status.st_ino == entry.inode &&
           status.st_uid == entry.owner;
}

// Opens the entry's folder and examines its name: the folder's descriptor, or -1 with the
// errno (ENOENT when the name is gone or holds something else).
int examine(const JournalEntry& entry, QByteArray& name) {
    if (!isPlainAbsolute(entry.path)) {
        errno = ENOENT;
        return -1;
    }
    const qsizetype slash = entry.path.lastIndexOf('/');
    name = entry.path.mid(slash + 1);
    if (name.isEmpty() || name == "." || name == "..") {
        errno = ENOENT;
        return -1;
    }
    const int folder = openFolderWithoutLinks(QByteArrayView(entry.path).first(slash));
    if (folder < 0) {
        // A link or a file on the way: the folder named is not there as it was made.
        if (errno == ENOTDIR || errno == ELOOP) {
            errno = ENOENT;
        }
        return -1;
    }
    struct stat status {};
    if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        const int error = errno;
        ::close(folder);
        errno = error;
        return -1;
    }
    if (!matches(entry, status)) {
        ::close(folder);
        errno = ENOENT;  // another file has the name: it stays
        return -1;
    }
    return folder;
}

}  // namespace

std::optional<JournalEntry> JournalEntry::of(Kind kind, const QString& path) {
    const QByteArray native = nativePath(WithoutTrailingSeparators(path));
    const qsizetype slash = native.lastIndexOf('/');
    if (slash < 0) {
        return std::nullopt;
    }
    // The folder as it really is, so that an output folder reached through a link still cleans.
    const std::unique_ptr<char, decltype(&std::free)> real(
        ::realpath(slash == 0 ? "/" : native.left(slash).constData(), nullptr), &std::free);
    if (!real) {
        return std::nullopt;
    }
    JournalEntry entry;
    entry.kind = kind;
    const QByteArray folder(real.get());
    entry.path = (folder == "/" ? QByteArray() : folder) + native.mid(slash);
    struct stat status {};
    if (!isPlainAbsolute(entry.path) || ::lstat(entry.path.constData(), &status) != 0) {
        return std::nullopt;
    }
    entry.device = status.st_dev;
    entry.inode = status.st_ino;
    entry.owner = status.st_uid;
    if (!matches(entry, status)) {
        return std::nullopt;
    }
    return entry;
}

std::optional<JournalEntry> JournalEntry::parse(QByteArrayView line) {
    // Four fields and the path, which may hold blanks of its own.
    QList<QByteArrayView> fields;
    qsizetype start = 0;
    for (int field = 0; field < 4; ++field) {
        const qsizetype blank = line.indexOf(' ', start);
        if (blank < 0) {
            return std::nullopt;
        }
        fields.append(line.sliced(start, blank - start));
        start = blank + 1;
    }
    JournalEntry entry;
    entry.path = line.sliced(start).toByteArray();
    if (fields[0] != "F" && fields[0] != "D") {
        return std::nullopt;
    }
    entry.kind = fields[0] == "F" ? Kind::File : Kind::Folder;
    bool deviceRead = false;
    bool inodeRead = false;
    bool ownerRead = false;
    entry.device = static_cast<dev_t>(fields[1].toULongLong(&deviceRead));
    entry.inode = static_cast<ino_t>(fields[2].toULongLong(&inodeRead));
    const qulonglong owner = fields[3].toULongLong(&ownerRead);
    entry.owner = static_cast<uid_t>(owner);
    if (!deviceRead || !inodeRead || !ownerRead || owner != entry.owner ||
        !isPlainAbsolute(entry.path)) {
        return std::nullopt;
    }
    return entry;
}

QByteArray JournalEntry::line() const {
    return QByteArray(1, static_cast<char>(kind)) + ' ' +
           QByteArray::number(static_cast<qulonglong>(device)) + ' ' +
           QByteArray::number(static_cast<qulonglong>(inode)) + ' ' +
           QByteArray::number(static_cast<qulonglong>(owner)) + ' ' + path + '\n';
}

int JournalEntry::remove() const {
    QByteArray name;
    const int folder = examine(*this, name);
    if (folder < 0) {
        return errno;
    }
    const int removed =
        ::unlinkat(folder, name.constData(), kind == Kind::Folder ? AT_REMOVEDIR : 0);
    const int error = removed == 0 ? 0 : errno;
    ::close(folder);
    return error;
}

bool JournalEntry::exists() const {
    QByteArray name;
    const int folder = examine(*this, name);
    if (folder < 0) {
        return errno != ENOENT;
    }
    ::close(folder);
    return true;
}

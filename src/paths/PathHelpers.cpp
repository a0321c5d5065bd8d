/*
 * Converts between Qt path text and the bytes that system calls take, splits and tidies path text,
 * and wraps a few POSIX file calls. Every system call goes through nativePath, whose empty result
 * for a path holding a NUL makes the wrappers return ENOENT or false without calling the system.
 * The text helpers look only at the string, except AbsolutePathAsOpened, which asks realpath about
 * the part up to its last "..". The creating, renaming and folder-making wrappers return 0 or an
 * errno, and the removers return a bool.
 */
#include "paths/PathHelpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QStringList>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "paths/FileStatus.h"

QByteArray nativePath(const QString& path) {
    // The system call would stop at a NUL and name a shorter, different path.
    if (path.contains(QChar(0))) {
        return {};
    }
    return QFile::encodeName(path);
}

std::optional<QString> DecodeExactly(QByteArrayView bytes) {
    QString decoded = QFile::decodeName(bytes.toByteArray());
    // A decoding that had to replace bytes encodes back to different bytes, so this round trip
    // catches it.
    if (QFile::encodeName(decoded) != bytes) {
        return std::nullopt;
    }
    return decoded;
}

bool IsControlCharacter(QChar character) {
    const char16_t code = character.unicode();
    // This covers the C0 controls, DEL and the C1 controls: tab (9) and 0x85 count, but space (32)
    // does not.
    return code < 32 || (code >= 0x7F && code <= 0x9F);
}

bool PathExists(const QString& path) {
    // Any status counts, whether for a file, a folder or anything else.
    return StatusOf(path).has_value();
}

QString FolderOfPath(const QString& path, QChar sep) {
    const qsizetype last = path.lastIndexOf(sep);
    // For example, "a/b/c.wav" gives "a/b/", "/x" gives "/", and "c.wav" gives empty text.
    return last < 0 ? QString() : path.left(last + 1);
}

QString FileNameOfPath(const QString& path, QChar sep) {
    // Without a separator lastIndexOf gives -1, so mid(0) returns the whole text; "a/b/" gives
    // empty text.
    return path.mid(path.lastIndexOf(sep) + 1);
}

QString StripExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "dot >= 1" keeps ".profile" whole, "a.tar.gz" gives "a.tar", and "a." gives "a".
    return dot >= 1 ? name.left(dot) : name;
}

std::optional<bool> IsFolder(const QString& path) {
    const std::optional<struct stat> status = StatusOf(path);
    if (!status) {
        return std::nullopt;
    }
    return S_ISDIR(status->st_mode);
}

QString WithoutTrailingSeparators(const QString& path) {
    qsizetype end = path.size();
    // "end > 1" never removes the first character, so "/" and "///" both give "/", while "a//"
    // gives "a".
    while (end > 1 && path[end - 1] == kSep) {
        --end;
    }
    return path.left(end);
}

QString WithTrailingSeparator(const QString& folder) {
    // An empty folder gives "/".
    return folder.endsWith(kSep) ? folder : folder + kSep;
}

QString CollapseDoubleSeparators(const QString& path, QChar sep) {
    // Copies the text and drops the second separator of each adjacent pair.
    const auto collapsePairs = [sep](QStringView text) {
        QString result;
        result.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            result.append(text[i]);
            if (text[i] == sep && i + 1 < text.size() && text[i + 1] == sep) {
                ++i;  // the pair becomes one; pairs do not overlap
            }
        }
        return result;
    };
    // Without a leading separator, only the pairs are collapsed.
    if (path.isEmpty() || path[0] != sep) {
        return collapsePairs(path);
    }
    qsizetype start = 1;
    // Skips the whole leading run, however long, before the fixed lead is put back.
    while (start < path.size() && path[start] == sep) {
        ++start;
    }
    const QString lead = sep == QLatin1Char('\\') ? QString(2, sep) : QString(1, sep);
    return lead + collapsePairs(QStringView(path).mid(start));
}

QString AbsolutePathAsOpened(const QString& path, const QString& currentFolder) {
    // A path starting with kSep is already absolute; any other path is put under the current
    // folder.
    const QString absolute =
        path.startsWith(kSep) ? path : WithTrailingSeparator(currentFolder) + path;
    QStringList parts;
    // SkipEmptyParts drops doubled and trailing separators, and "." parts are dropped next.
    for (const QString& part : absolute.split(kSep, Qt::SkipEmptyParts)) {
        if (part != QLatin1String(".")) {
            parts.append(part);
        }
    }
    // Parts up to and including the last ".." go to realpath, and the parts after it join as plain
    // text. For example, parts a, link, .., b, c give the head "/a/link/.." and the tail "b/c".
    const qsizetype lastUp = parts.lastIndexOf(QStringLiteral(".."));
    QString head = kSep + parts.mid(0, lastUp + 1).join(kSep);
    // With no "..", lastUp is -1, so the head is "/" and the tail holds every part.
    if (lastUp >= 0) {
        const QByteArray native = nativePath(head);
        char resolved[PATH_MAX];
        // realpath needs the head to exist on disk. When it fails, or its bytes do not decode
        // exactly, the head stays as written.
        if (!native.isEmpty() && ::realpath(native.constData(), resolved) != nullptr) {
            if (const std::optional<QString> text = DecodeExactly(resolved)) {
                head = *text;
            }
        }
    }
    const QString tail = parts.mid(lastUp + 1).join(kSep);
    if (tail.isEmpty()) {
        // A path ending in ".." returns only the resolved head.
        return head;
    }
    return WithTrailingSeparator(head) + tail;
}

int CreateNewFile(const QString& path) {
    const QByteArray native = nativePath(path);
    if (native.isEmpty()) {
        // No system call is made for a path holding a NUL; ENOENT reports that.
        return ENOENT;
    }
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return errno;
    }
    ::close(fd);
    return 0;
}

int ReplaceFile(const QString& from, const QString& to) {
    const QByteArray source = nativePath(from);
    const QByteArray target = nativePath(to);
    if (source.isEmpty() || target.isEmpty()) {
        return ENOENT;
    }
    return ::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
}

int MakeFolder(const QString& path) {
    const QByteArray native = nativePath(path);
    if (native.isEmpty()) {
        return ENOENT;
    }
    return ::mkdir(native.constData(), 0777) == 0 ? 0 : errno;
}

bool RemoveEmptyFolder(const QString& path) {
    const QByteArray native = nativePath(path);
    return !native.isEmpty() && ::rmdir(native.constData()) == 0;
}

bool RemoveFile(const QString& path) {
    const QByteArray native = nativePath(path);
    return !native.isEmpty() && ::unlink(native.constData()) == 0;
}

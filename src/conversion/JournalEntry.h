#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <optional>

// One line of a result journal: a hidden result or a sub-folder this program made, named by its
// folder's real path (no link, no "..") and known by its device, inode and owner, so that a
// cleanup removes that very file and never another that has taken its name or that a journal
// written by someone else points at.
struct JournalEntry {
    enum class Kind : char { File = 'F', Folder = 'D' };

    Kind kind = Kind::File;
    QByteArray path;  // absolute, as the kernel resolves it, without any link
    dev_t device = 0;
    ino_t inode = 0;
    uid_t owner = 0;

    // The entry for a file or folder that exists at path now; none when it cannot be examined
    // or its path cannot be written on one line.
    static std::optional<JournalEntry> of(Kind kind, const QString& path);
    // A line as line() writes it, without its line break; none for anything else.
    static std::optional<JournalEntry> parse(QByteArrayView line);
    // "F <device> <inode> <owner> <path>" and a line break.
    QByteArray line() const;

    // Removes what the entry names when it is still that file or folder (a folder only when
    // it is empty): 0 when it was removed, ENOENT when it is gone or the name now holds
    // something else (which stays), or the errno of the failure.
    int remove() const;
    // Whether the entry's file or folder is still there.
    bool exists() const;
};

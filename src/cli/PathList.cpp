/*
 * Reads the whole list at once and splits it on newlines or NULs, skipping empty entries. An entry
 * is listed as a path when decoding it and encoding it again gives back its bytes; otherwise it
 * goes to the unreadable list.
 */
#include "cli/PathList.h"

#include <QFile>
#include <cstdio>

PathList ReadPathList(const QString& file, bool nullSeparated) {
    PathList list;
    QFile input;
    const bool opened = file == QLatin1String("-")
                            ? input.open(stdin, QIODevice::ReadOnly)
                            : (input.setFileName(file), input.open(QIODevice::ReadOnly));
    if (!opened) {
        list.problem = input.errorString();
        return list;
    }
    const QByteArray bytes = input.readAll();
    // A read error drops everything read so far, and only the problem is returned.
    if (input.error() != QFileDevice::NoError) {
        list.problem = input.errorString();
        return list;
    }
    for (const QByteArray& entry : bytes.split(nullSeparated ? '\0' : '\n')) {
        if (entry.isEmpty()) {
            continue;
        }
        const QString path = QFile::decodeName(entry);
        (QFile::encodeName(path) == entry ? list.paths : list.unreadable) << path;
    }
    return list;
}

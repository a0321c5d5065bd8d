#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QList>
#include <QString>

// A process as /proc/PID/stat describes it: its name and the fields after the name.
struct ProcessStat {
    QByteArray name;           // the program's name, without the parentheses around it
    QList<QByteArray> fields;  // from its state on: fields[0] is field 3 of proc(5)

    bool exists() const { return !fields.isEmpty(); }
    // "R", "S", ..., "Z" once it has ended and waits to be reaped.
    QByteArray state() const { return fields.value(0); }
    pid_t parent() const { return fields.value(1).toInt(); }
    // When it started, in clock ticks since the boot: with its id, it names the process.
    QByteArray startTime() const { return fields.value(19); }
};

// The process of that id ("self" for this one); nothing when there is none.
ProcessStat ReadProcessStat(const QString& pid);

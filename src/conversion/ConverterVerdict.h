#pragma once

#include <QString>
#include <QStringList>

class ChildProcess;

// What the converter's own end says of one file, before its result is looked at. SoX writes a
// level word right after its name on every line it prints ("sox FAIL formats: ...", "sox WARN
// wav: ..."): a line is a failure or a warning by that word alone, never because a quoted path
// holds the same letters. SoX can say FAIL and still exit with 0 (a full disk).
struct ConverterVerdict {
    QString failure;       // why the file did not convert; empty when the converter succeeded
    QStringList warnings;  // what it complained of, clipping first, each once
};

// converter: the converter's path, which it puts in front of its own messages. temporary: the
// hidden name the converter wrote to, which its messages show under the result's own name.
ConverterVerdict JudgeConversion(const ChildProcess& run, const QString& converter,
                                 const QString& temporary, const QString& result);

// SoX's count of clipped samples, said for people: "2,871 samples were clipped: the source goes
// beyond full scale"; the line as it is when it says no such thing.
QString ClippingSaidForPeople(const QString& line);

// A count with thousands separators, as the reports show counts ("2,646,000").
QString GroupedNumber(qint64 number);

#pragma once

#include <QString>

class ChildProcess;

// What one ended run of the converter came to. A file counts as converted only when the
// converter exited with 0, wrote no line with "FAIL" on its standard error (SoX says FAIL and
// still exits 0 when, say, the disk fills up) and left a whole AIFF file.
struct ConverterVerdict {
    QString failure;  // why the file did not convert; empty when it did
    QString warning;  // what the converter complained of although the file converted
};

// converter: the converter's path, which it puts in front of its own messages.
ConverterVerdict JudgeConversion(const ChildProcess& run, const QString& converter,
                                 const QString& resultFile);

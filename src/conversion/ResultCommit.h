#pragma once

#include <QString>
#include <QStringList>

class TemporaryResult;

// What became of a file whose converter ended well.
struct CommitOutcome {
    QString failure;       // why it does not count as converted; empty when it does
    QStringList warnings;  // what went wrong without costing the sound
};

// The commit: everything that is done to a result after its converter has ended well and
// before it counts as converted. It must be a whole AIFF file holding every sample frame the
// source holds; the source's tags are carried into it; then it takes its final name (flushed to
// the disk first when it replaces a file). On a large file this takes a while, so it runs on a
// worker thread. A result that does not count is removed, and an earlier file of its name stays
// as it was.
CommitOutcome CommitResult(TemporaryResult& result, const QString& source);

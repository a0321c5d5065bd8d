#pragma once

#include <QList>
#include <QString>

// The files of a run that did not convert, with the reason for each, for the box at its end.
class FailureReport {
public:
    // At most this many files are listed by name; the rest are counted.
    static constexpr int kListed = 20;

    void add(const QString& source, const QString& reason);
    bool isEmpty() const { return failures_.isEmpty(); }
    int count() const { return static_cast<int>(failures_.size()); }

    // "Done." alone, or followed by the failed files and their reasons.
    QString doneText() const;

    // The first non-empty line of what the converter wrote to its standard error.
    static QString firstLine(const QString& errorOutput);

private:
    struct Failure {
        QString source;
        QString reason;
    };
    QList<Failure> failures_;
};

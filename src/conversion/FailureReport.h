#pragma once

#include <QList>
#include <QString>

// The files of a run that did not convert, and those that converted with a complaint from the
// converter (a truncated source, clipping), each with its reason, for the box at the run's end.
class FailureReport {
public:
    // At most this many files are listed by name; the rest are counted.
    static constexpr int kListed = 20;

    void add(const QString& source, const QString& reason);
    void addWarning(const QString& source, const QString& warning);
    bool isEmpty() const { return failures_.isEmpty() && warnings_.isEmpty(); }

    // "Done." alone, or followed by the failed files and the warned ones with their reasons.
    QString doneText() const;

    // The first non-empty line of what the converter wrote to its standard error.
    static QString firstLine(const QString& errorOutput);

private:
    struct Failure {
        QString source;
        QString reason;
    };
    QList<Failure> failures_;
    QList<Failure> warnings_;
};

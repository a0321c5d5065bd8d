#pragma once

#include <QList>
#include <QString>

// The files of a run that did not convert, and those that converted with a complaint from the
// converter (a truncated source, clipping), each with its reason, for the box at the run's end.
// Files are listed in the list's order (their row numbers), whichever finished first.
class FailureReport {
public:
    // At most this many files are listed by name; the rest are counted.
    static constexpr int kListed = 20;

    void add(int row, const QString& source, const QString& reason);
    void addWarning(int row, const QString& source, const QString& warning);
    bool isEmpty() const { return failures_.isEmpty() && warnings_.isEmpty(); }

    // "Done.", then the line about a stopped run if there is one, then the failed files and the
    // warned ones with their reasons.
    QString doneText(const QString& stopped = QString()) const;

private:
    struct Failure {
        int row;
        QString source;
        QString reason;
    };
    QList<Failure> failures_;
    QList<Failure> warnings_;
};

#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "common/RowSink.h"

// A sink that keeps what a walk hands on, for running a walk directly on the test's thread.
class CollectingSink final : public RowSink {
public:
    struct Failure {
        QString description;
        QString identifier;
        int line = 0;
    };

    QStringList rows;
    QStringList roots;  // each row's root, in the same order
    QList<Failure> failures;
    // Asked at each step of the walk whether it is to stop; may throw to make that step fail.
    std::function<bool()> stopWhen;

    void addRow(const QString& path, const QString& root) override {
        rows.append(path);
        roots.append(root);
    }
    bool stopRequested() const override { return stopWhen && stopWhen(); }
    void trapFailed(const QString& description, const QString& identifier, int line) override {
        failures.append({description, identifier, line});
    }
};

#pragma once

#include <QString>

// Where work on a worker thread puts the rows it finds for the list. Such work only reads the
// file system: the rows and the failures of its error trap go through here, and reach the list
// and the boxes on the window's thread.
class RowSink {
public:
    virtual ~RowSink() = default;

    // One accepted path, in the work's order, with the folder whose walk found it (empty for a
    // file taken on its own). A walk hands the same root text to all its rows, so they share it.
    virtual void addRow(const QString& path, const QString& root) = 0;
    // True once the work is to end (the window closed): it returns at its next step.
    virtual bool stopRequested() const { return false; }
    // A folder the work's walks do not enter: the one the results go into, so that walking the
    // folder that holds it does not take earlier results in as sources. Empty for none.
    virtual QString folderLeftOut() const { return {}; }
    // A step of a standard error trap failed: shown with the standard box on the window's
    // thread.
    virtual void trapFailed(const QString& description, const QString& identifier, int line) = 0;
};

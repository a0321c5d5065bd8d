#pragma once

#include <QItemSelectionModel>
#include <QStringList>
#include <QTest>
#include <QTreeView>

#include "app/Form1.h"
#include "common/FileList.h"
#include "common/FileListModel.h"
#include "support/FileTree.h"
#include "support/FoundControls.h"

// The list as a user works it: its rows, and real presses, moves and releases on its viewport
// at the middle of a row (rows numbered from 1) or on the empty space below the last row.
namespace ListMouse {

inline QStringList rows(Form1& form) {
    return rowPaths(form.fileList());
}

inline void fill(Form1& form, const QStringList& texts) {
    for (const QString& text : texts) {
        form.fileList().AppendFileRow(text);
    }
}

inline QWidget* viewport(Form1& form) {
    return ui(form).ListView1->viewport();
}

// Row 0 stands for the empty space below the last row.
inline QPoint pointOf(Form1& form, int row) {
    if (row == 0) {
        const int count = form.fileList().rowCount();
        const int below =
            count == 0
                ? 0
                : ui(form).ListView1->visualRect(form.listModel()->index(count - 1)).bottom();
        return QPoint(40, below + 12);
    }
    return ui(form).ListView1->visualRect(form.listModel()->index(row - 1)).center();
}

inline void press(Form1& form, int row, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(viewport(form), button, {}, pointOf(form, row));
}

// A movement with the button still held (a plain QTest move would carry no buttons).
inline void moveHeld(Form1& form, int row) {
    QTest::mouseMove(viewport(form), pointOf(form, row));
}

inline void release(Form1& form, int row, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseRelease(viewport(form), button, {}, pointOf(form, row));
}

inline void click(Form1& form, int row) {
    press(form, row);
    release(form, row);
}

// Press, release, the double-click press, release: the events a real double-click brings.
inline void doubleClick(Form1& form, int row) {
    click(form, row);
    QTest::mouseDClick(viewport(form), Qt::LeftButton, {}, pointOf(form, row));
    release(form, row);
}

inline bool fullyVisible(Form1& form, int row) {
    return viewport(form)->rect().contains(
        ui(form).ListView1->visualRect(form.listModel()->index(row - 1)));
}

}  // namespace ListMouse

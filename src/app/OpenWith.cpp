/*
 * Turns command-line arguments into absolute paths and queues them like a drop on the list;
 * afterwards any paths not added are listed in one warning box.
 */
#include "app/OpenWith.h"

#include <QDir>
#include <QFile>

#include "app/Form1.h"
#include "intake/DropIntake.h"
#include "shell/BoxText.h"
#include "shell/Dialogs.h"

namespace OpenWith {

namespace {

QString skippedMessage(const QStringList& notAdded) {
    return QStringLiteral("These were not added to the list:\r\n") + LinesForBox(notAdded);
}

}  // namespace

QStringList pathsFromArguments(int argc, char* argv[]) {
    QStringList paths;
    for (int i = 1; i < argc; ++i) {
        const QString path = QFile::decodeName(argv[i]);
        // Empty arguments name nothing and are dropped silently, without a report.
        if (path.isEmpty()) {
            continue;
        }
        // Relative paths resolve against the current directory at this call: "a.txt" run from
        // /work becomes /work/a.txt.
        paths << (QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
    }
    return paths;
}

void addPaths(Form1& form, const QStringList& paths) {
    if (paths.isEmpty()) {
        return;
    }
    QueueDroppedPaths(form.intakeQueue(), paths,
                      [](const QStringList& notAdded, const SkippedItems& walksLeftOut) {
                          TellSkippedItems(walksLeftOut);
                          // No box shows when every path was added.
                          if (!notAdded.isEmpty()) {
                              MsgBox(skippedMessage(notAdded), MsgButtons::Ok, MsgIcon::Warning);
                          }
                      });
}

}  // namespace OpenWith

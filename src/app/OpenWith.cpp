#include "app/OpenWith.h"

#include <QDir>
#include <QFile>

#include "app/Form1.h"
#include "intake/DropIntake.h"
#include "shell/Dialogs.h"

namespace OpenWith {

namespace {

// A long list of missing paths is cut short so the box still fits on the screen.
constexpr int kListedAtMost = 20;

QString skippedMessage(const QStringList& skipped) {
    QString text = QStringLiteral(
        "These were not added to the list, because no file or folder of that name was found:\r");
    for (int i = 0; i < skipped.size() && i < kListedAtMost; ++i) {
        text += QLatin1Char('\r') + skipped.at(i);
    }
    if (skipped.size() > kListedAtMost) {
        text += QStringLiteral("\r... and %1 more.").arg(skipped.size() - kListedAtMost);
    }
    return text;
}

}  // namespace

QStringList pathsFromArguments(int argc, char* argv[]) {
    QStringList paths;
    for (int i = 1; i < argc; ++i) {
        const QString path = QFile::decodeName(argv[i]);
        if (path.isEmpty()) {
            continue;
        }
        paths << (QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
    }
    return paths;
}

void addPaths(Form1& form, const QStringList& paths) {
    if (paths.isEmpty()) {
        return;
    }
    const QStringList skipped = AddDroppedPaths(form, paths);
    if (!skipped.isEmpty()) {
        MsgBox(skippedMessage(skipped), MsgButtons::Ok, MsgIcon::Warning);
    }
}

}  // namespace OpenWith

/*
 * Prints message boxes as plain text for a run without a window and answers every question with an
 * empty or false result. printed() normalises line ends and keeps only the first paragraph when
 * details follow; print() and showMessageBox() send that text through WriteToConsole.
 */
#include "shell/ConsoleDialogs.h"

#include "shell/ConsoleStreams.h"

namespace {

// Carriage-return line ends become line feeds: "a\r\nb\r\rc" becomes "a\nb\n\nc", so a doubled
// carriage return turns into a blank line.
QString PlainLines(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace

QString ConsoleDialogs::printed(const QString& text, const QString& details) {
    QString lines = PlainLines(text);
    if (!details.isEmpty()) {
        // The details hold everything the box's own text lists after its first paragraph.
        const qsizetype paragraphEnd = lines.indexOf(QStringLiteral("\n\n"));
        if (paragraphEnd >= 0) {
            // Text "Saved.\n\nFile a" with details "a: ok" prints "Saved.\n\na: ok\n"; text with
            // no blank line is kept whole before the details.
            lines.truncate(paragraphEnd);
        }
        lines += QStringLiteral("\n\n") + PlainLines(details);
    }
    // Trailing line feeds are dropped so exactly one ends the print; empty text and details give a
    // lone line feed.
    while (lines.endsWith(QLatin1Char('\n'))) {
        lines.chop(1);
    }
    return lines + QLatin1Char('\n');
}

void ConsoleDialogs::print(std::FILE* out, bool quiet, const QString& text, const QString& details,
                           MsgIcon icon) {
    if (!quiet || icon == MsgIcon::Warning) {
        WriteToConsole(out, printed(text, details));
    }
}

MsgResult ConsoleDialogs::showMessageBox(QWidget* /*owner*/, const QString& text,
                                         MsgButtons buttons, MsgIcon icon,
                                         const QString& /*caption*/, const QString& details) {
    print(out_, quiet_, text, details, icon);
    // A Yes/No question answers No; every other box answers Ok.
    return buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Ok;
}

QString ConsoleDialogs::showInputBox(QWidget* /*owner*/, const QString& /*prompt*/,
                                     const QString& /*caption*/, const QString& /*proposed*/) {
    return {};
}

QStringList ConsoleDialogs::showOpenFiles(QWidget* /*owner*/, const QString& /*title*/,
                                          const QString& /*filter*/) {
    return {};
}

QString ConsoleDialogs::showFolderPicker(QWidget* /*owner*/, const QString& /*prompt*/,
                                         const QString& /*startFolder*/) {
    return {};
}

bool ConsoleDialogs::openDesktop(const QUrl& /*url*/) {
    return false;
}

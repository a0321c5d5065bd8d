/*
 * Each line is preceded by CRLF. For example, 25 lines with most 20 end with "and 5 more".
 */
#include "shell/BoxText.h"

QString LinesForBox(const QStringList& lines, int most) {
    QString text;
    for (qsizetype i = 0; i < lines.size() && i < most; ++i) {
        text += QStringLiteral("\r\n") + lines[i];
    }
    if (lines.size() > most) {
        text += QStringLiteral("\r\nand %1 more").arg(lines.size() - most);
    }
    return text;
}

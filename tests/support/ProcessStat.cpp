#include "support/ProcessStat.h"

#include <QFile>

ProcessStat ReadProcessStat(const QString& pid) {
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // The name may hold blanks and parentheses itself: it ends at the last ")".
    const QByteArray line = file.readAll().trimmed();
    const qsizetype open = line.indexOf('(');
    const qsizetype close = line.lastIndexOf(')');
    if (open < 0 || close < open) {
        return {};
    }
    return {line.mid(open + 1, close - open - 1), line.mid(close + 2).split(' ')};
}

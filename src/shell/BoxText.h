#pragma once

#include <QStringList>

// A list of lines for a message box, cut short so the box still fits on the screen: each of the
// first `most` lines after a line break, then how many more there are.
QString LinesForBox(const QStringList& lines, int most = 20);

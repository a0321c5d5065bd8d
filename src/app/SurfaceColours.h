#pragma once

#include <QColor>

class QWidget;

// A background the window sets itself, always with the text colour that belongs with it: the
// desktop's palette may bring near-white text (a dark theme) that would vanish on the window's
// white. Captions (group box titles, option buttons, the bar's text) are drawn in the window
// text colour, which the widget's children inherit. Disabled text is a mix of the two that
// still reads.
void PaintSurface(QWidget* widget, const QColor& background, const QColor& text);

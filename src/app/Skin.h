#pragma once

class QString;
class QWidget;

// Applies the optional skin: when the file "x/o.cjs" lies in the program's folder, the window and
// its option buttons, check boxes, group boxes and labels take the dialog-face colour (with the
// palette's text colour for it), and the file's style sheet is applied to the window. Throws
// when the skin cannot be read.
void ApplySkin(QWidget& window, const QString& programFolder);

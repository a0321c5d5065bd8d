/*
 * Paints a widget's background and text colours together in its palette, and derives the disabled
 * text colour by mixing the text colour into the background.
 */
#include "app/SurfaceColours.h"

#include <QPalette>
#include <QWidget>

namespace {

QColor mix(const QColor& text, const QColor& background, double textShare) {
    const auto channel = [&](int t, int b) {
        // Each channel is weighted by textShare and rounded half up: text 200 on background 100
        // with a share of 0.5 gives 150.
        return static_cast<int>(t * textShare + b * (1.0 - textShare) + 0.5);
    };
    return QColor(channel(text.red(), background.red()), channel(text.green(), background.green()),
                  channel(text.blue(), background.blue()));
}

}  // namespace

void PaintSurface(QWidget* widget, const QColor& background, const QColor& text) {
    QPalette palette = widget->palette();
    // Both the widget's own background role and Window are set, since the two may differ.
    palette.setColor(widget->backgroundRole(), background);
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    // Black on white gives #767676 here: 4.5:1, still apart from enabled text.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, mix(text, background, 0.54));
    widget->setPalette(palette);
    // Without auto-fill, the palette's background colour would not be painted.
    widget->setAutoFillBackground(true);
}

#include "app/TextProgressBar.h"

void TextProgressBar::setText(const QString& caption) {
    if (caption_ != caption) {
        caption_ = caption;
        update();
    }
}

#pragma once

#include <QRect>
#include <QtMath>

// The window's layout is given in twips: 15 twips make one logical pixel.
constexpr int twips(int value) {
    return value >= 0 ? (value * 2 + 15) / 30 : -((-value * 2 + 15) / 30);
}

inline QRect twipsRect(int left, int top, int width, int height) {
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

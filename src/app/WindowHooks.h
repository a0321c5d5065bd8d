#pragma once

#include <QString>
#include <functional>

#include "core/Product.h"

// What the main window takes from its surroundings, each with the value a real start gives;
// tests pass their own.
struct WindowHooks {
    // The folder of the program's own files: the skin, the hand pointer, the drag image and
    // the Samples folder.
    QString programFolder = Product::programFolder();
    // The name the application title is derived from.
    QString productName = Product::kProductName;
    // The number in [0, 1) drawn for the home-page chance; empty: a generator seeded by the
    // clock.
    std::function<double()> random;
};

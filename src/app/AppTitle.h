#pragma once

#include <QString>

// Derives the application title from the product name: the name loses its last word, and
// more words while it is longer than 40 characters. A name without a blank fails.
QString AppTitleFor(const QString& productName);
// Sets the program's application title from the product name; on failure it keeps the old one.
void SetAppTitle(const QString& productName);

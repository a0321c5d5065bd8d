#pragma once

#include <QString>

// The product's fixed names and the program-wide state that start-up sets.
namespace Product {

inline const QString kProductName = QStringLiteral("Tonvale Software");
// Address opened now and then at start-up, and the one the error box asks users to write to.
inline const QString kHomePage = QStringLiteral("https://tonvale.example/");
inline const QString kSupportAddress = QStringLiteral("support@tonvale.example");

// The title of every box without a caption of its own; set by start-up.
QString appTitle();
void setAppTitle(const QString& title);

// The folder of the program's own executable, without a trailing separator ("/" at the root).
QString programFolder();

}  // namespace Product

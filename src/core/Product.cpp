/*
 * Keeps the title in a function-local static that start-up sets, and asks QCoreApplication for the
 * executable's folder.
 */
#include "core/Product.h"

#include <QCoreApplication>

namespace {
QString& titleStore() {
    static QString title;
    return title;
}
}  // namespace

namespace Product {

QString appTitle() {
    return titleStore();
}
void setAppTitle(const QString& title) {
    titleStore() = title;
}

QString programFolder() {
    return QCoreApplication::applicationDirPath();
}

}  // namespace Product

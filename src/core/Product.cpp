#include "core/Product.h"

#include <QCoreApplication>

namespace {
QString& titleStore() {
    static QString title;
    return title;
}
QString& folderOverride() {
    static QString folder;
    return folder;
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
    if (!folderOverride().isEmpty()) {
        return folderOverride();
    }
    return QCoreApplication::applicationDirPath();
}

void overrideProgramFolder(const QString& folder) {
    folderOverride() = folder;
}

}  // namespace Product

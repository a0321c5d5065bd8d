#include "app/AppTitle.h"

#include "core/AppError.h"
#include "core/Product.h"

namespace {
QString& sourceOverride() {
    static QString name;
    return name;
}
}  // namespace

QString AppTitleFor(const QString& productName) {
    QString title = productName;
    do {
        const qsizetype blank = title.lastIndexOf(QLatin1Char(' '));
        if (blank < 0) {
            throw AppError(QStringLiteral("Invalid procedure call or argument"));
        }
        title.truncate(blank);
    } while (title.size() > 40);
    return title;
}

void SetAppTitle() {
    const QString& source = sourceOverride();
    Product::setAppTitle(AppTitleFor(source.isEmpty() ? Product::kProductName : source));
}

void overrideAppTitleSource(const QString& name) {
    sourceOverride() = name;
}

/*
 * Shortens the product name into the application title and stores it through Product.
 */
#include "app/AppTitle.h"

#include "core/AppError.h"
#include "core/Product.h"

QString AppTitleFor(const QString& productName) {
    QString title = productName;
    // The do-while drops at least one word before checking length: "A B C" gives "A B".
    do {
        const qsizetype blank = title.lastIndexOf(QLatin1Char(' '));
        if (blank < 0) {
            throw AppError(QStringLiteral("Invalid procedure call or argument"));
        }
        title.truncate(blank);
    } while (title.size() > 40);
    return title;
}

// A throw leaves before Product::setAppTitle, so the old title stays.
void SetAppTitle(const QString& productName) {
    Product::setAppTitle(AppTitleFor(productName));
}

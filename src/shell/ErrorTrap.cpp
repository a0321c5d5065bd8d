/*
 * Runs handler statements one at a time and turns any thrown failure into a report through the
 * trap's reporter. The default reporter shows a warning box whose text messageText builds.
 */
#include "shell/ErrorTrap.h"

#include <exception>

#include "core/AppError.h"
#include "core/Product.h"
#include "shell/Dialogs.h"

ErrorTrap::ErrorTrap(QString identifier, Reporter reporter)
    : identifier_(std::move(identifier)), reporter_(std::move(reporter)) {}

bool ErrorTrap::operator()(int line, const std::function<void()>& statement) const {
    QString description;
    try {
        statement();
        return true;
    } catch (const std::exception& failure) {
        // what() is read as UTF-8; a throw of anything not derived from std::exception is
        // described as kUnexpectedError.
        description = QString::fromUtf8(failure.what());
    } catch (...) {
        description = kUnexpectedError;
    }
    reporter_(description, identifier_, line);
    return false;
}

QString ErrorTrap::messageText(const QString& description, const QString& identifier, int line) {
    return description + QLatin1String("\r\nin ") + identifier + QLatin1String(" at line ") +
           QString::number(line) + QLatin1String("\r\r") +
           QLatin1String("Please email screenshot of this message to ") + Product::kSupportAddress;
}

void ErrorTrap::report(const QString& description, const QString& identifier, int line) {
    // The warning icon keeps this box printed even by quiet console dialogs.
    MsgBox(messageText(description, identifier, line), MsgButtons::Ok, MsgIcon::Warning,
           QStringLiteral("Application Error"));
}

QString TrapId::form1(const char* procedure) {
    return QLatin1String("Brisklet2021/08/31.Form1.") + QLatin1String(procedure);
}

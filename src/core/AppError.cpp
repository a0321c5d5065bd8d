/*
 * Converts descriptions to exception text and errno values to system messages.
 */
#include "core/AppError.h"

#include <cstring>

AppError::AppError(const QString& description) : std::runtime_error(description.toStdString()) {}

QString SystemMessage(int errorNumber) {
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

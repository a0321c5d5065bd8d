#include "core/AppError.h"

#include <cstring>

AppError::AppError(const QString& description) : std::runtime_error(description.toStdString()) {}

AppError AppError::fromErrno(int errorNumber) {
    return AppError(SystemMessage(errorNumber));
}

QString SystemMessage(int errorNumber) {
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

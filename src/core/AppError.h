#pragma once

#include <QString>
#include <stdexcept>

// A statement that fails throws this (or any std::exception); the description is what the
// standard error box shows. File errors carry the system's own message.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& description);
    QString description() const { return QString::fromUtf8(what()); }
};

// The system's own message for an errno value, e.g. "Permission denied".
QString SystemMessage(int errorNumber);

#pragma once

#include <QString>
#include <functional>

// The standard error trap of the command handlers. A handler makes one trap with its
// identifier and runs each statement through it under the statement's line label; a statement
// that fails shows the "Application Error" box with that label, and the handler goes on with
// its next statement.
class ErrorTrap {
public:
    explicit ErrorTrap(QString identifier);

    // Runs one statement; true when it did not fail.
    bool operator()(int line, const std::function<void()>& statement) const;

    const QString& identifier() const { return identifier_; }

    // The box's text for a failure's description at a line of a handler.
    static QString messageText(const QString& description, const QString& identifier, int line);
    static void report(const QString& description, const QString& identifier, int line);

private:
    QString identifier_;
};

// Handler identifiers: project name, build date, module and procedure.
namespace TrapId {
QString form1(const char* procedure);  // "Brisklet2021/08/31.Form1.<procedure>"
inline const QString kGetSubDirectories2016 =
    QStringLiteral("VarnickTitle2021/08/31.AddFolder.GetSubDirectories2016");
}  // namespace TrapId

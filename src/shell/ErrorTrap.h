#pragma once

#include <QString>
#include <functional>

// The standard error trap of the command handlers. A handler makes one trap with its
// identifier and runs each statement through it under the statement's line label; a statement
// that fails shows the "Application Error" box with that label, and the handler goes on with
// its next statement.
//
// Where no box can open (work on a worker thread), the trap is given its own way to report, which
// carries the failure over to the window's thread.
class ErrorTrap {
public:
    // The description of a failure that brings none of its own.
    static inline const QString kUnexpectedError = QStringLiteral("Unexpected error");

    using Reporter =
        std::function<void(const QString& description, const QString& identifier, int line)>;

    explicit ErrorTrap(QString identifier, Reporter reporter = &ErrorTrap::report);

    // Runs one statement; true when it did not fail.
    bool operator()(int line, const std::function<void()>& statement) const;

    const QString& identifier() const { return identifier_; }

    // The box's text for a failure's description at a line of a handler.
    static QString messageText(const QString& description, const QString& identifier, int line);
    static void report(const QString& description, const QString& identifier, int line);

private:
    QString identifier_;
    Reporter reporter_;
};

// Handler identifiers: project name, build date, module and procedure.
namespace TrapId {
QString form1(const char* procedure);  // "Brisklet2021/08/31.Form1.<procedure>"
inline const QString kGetSubDirectories2016 =
    QStringLiteral("VarnickTitle2021/08/31.AddFolder.GetSubDirectories2016");
}  // namespace TrapId

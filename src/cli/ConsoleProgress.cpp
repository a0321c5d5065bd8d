#include "cli/ConsoleProgress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "shell/ConsoleStreams.h"

namespace {

void Write(std::FILE* stream, const QString& text) {
    WriteToConsole(stream, text);
}

}  // namespace

ConsoleProgress::ConsoleProgress(bool quiet, bool nullSeparated, std::FILE* messages,
                                 std::FILE* results)
    : quiet_(quiet),
      resultEnd_(nullSeparated ? QChar(0) : QChar(u'\n')),
      terminal_(::isatty(::fileno(messages)) == 1),
      resultsOnTerminal_(::isatty(::fileno(results)) == 1),
      messages_(messages),
      results_(results) {}

ConsoleProgress::~ConsoleProgress() {
    endLine();
}

QString ConsoleProgress::counter(int number, int total) {
    const int width = static_cast<int>(QString::number(total).size());
    return QStringLiteral("[%1/%2] ").arg(number, width).arg(total);
}

void ConsoleProgress::setProgressValue(int /*value*/) {}

void ConsoleProgress::setProgressText(const QString& text) {
    if (quiet_ || !terminal_) {
        return;
    }
    if (text == kIdleProgressText) {
        endLine();
        return;
    }
    rewriteLine(counter_ + text);
}

void ConsoleProgress::fileStarted(int number, int total) {
    counter_ = counter(number, total);
}

void ConsoleProgress::fileDone(int number, int total, const QString& source,
                               const QString& result) {
    ++doneCount_;
    if (!result.isEmpty()) {
        ++converted_;
        // Both on one terminal, the result goes above the progress line, not into it.
        const bool lift = lineOpen_ && resultsOnTerminal_;
        if (lift) {
            Write(messages_, QStringLiteral("\r\x1b[K"));
        }
        // Written at once: a script reading them may act on each while the run goes on.
        Write(results_, result + resultEnd_);
        if (lift) {
            Write(messages_, lineShown_);
        }
    }
    writeDoneLine(
        number, total, source,
        result.isEmpty() ? QStringLiteral("Not converted: ") : QStringLiteral("Converted: "));
}

void ConsoleProgress::fileKept(int number, int total, const QString& source,
                               const QString& /*result*/) {
    // Nothing was made, so standard output lists nothing for it.
    ++doneCount_;
    ++kept_;
    writeDoneLine(number, total, source, QStringLiteral("Kept (already there): "));
}

void ConsoleProgress::fileListedTwice(int number, int total, const QString& source) {
    // Its file was converted for the earlier row: no result of its own to list.
    ++doneCount_;
    ++converted_;
    writeDoneLine(number, total, source, QStringLiteral("Listed twice; converted once: "));
}

void ConsoleProgress::writeDoneLine(int number, int total, const QString& source,
                                    const QString& outcome) {
    if (quiet_ || terminal_) {
        return;
    }
    const QString shown =
        number >= 1 && number <= shownNames_.size() ? shownNames_[number - 1] : source;
    Write(messages_, counter(doneCount_, total) + outcome + shown + QLatin1Char('\n'));
}

void ConsoleProgress::rewriteLine(const QString& text) {
    // A line longer than the terminal is wide would wrap, and the next one could not take its
    // place.
    QString shown = text;
    winsize size{};
    if (::ioctl(::fileno(messages_), TIOCGWINSZ, &size) == 0 && size.ws_col > 1 &&
        shown.size() >= size.ws_col) {
        shown.truncate(size.ws_col - 1);
    }
    // Back to the line's start, the text, and the rest of a longer earlier text erased.
    lineShown_ = shown;
    Write(messages_, QStringLiteral("\r") + shown + QStringLiteral("\x1b[K"));
    lineOpen_ = true;
}

void ConsoleProgress::endLine() {
    if (lineOpen_) {
        Write(messages_, QStringLiteral("\r\x1b[K"));
        lineOpen_ = false;
    }
}

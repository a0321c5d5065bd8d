#pragma once

#include <QString>
#include <QStringList>
#include <cstdio>

#include "conversion/ProgressDisplay.h"

// A run's progress on a terminal. On a terminal standard error holds one line, rewritten as the
// run goes ("[ 37/400] Processing: name.wav"); otherwise (a log, a pipe) one line is written
// per finished file, naming it by its shown name. Standard output gets the path of each result
// made, one per line (or each ended by a NUL), for a script to pipe on. Quiet, only the results
// are written.
class ConsoleProgress final : public ProgressDisplay {
public:
    ConsoleProgress(bool quiet, bool nullSeparated, std::FILE* messages = stderr,
                    std::FILE* results = stdout);
    ~ConsoleProgress() override;

    void setProgressValue(int value) override;
    void setProgressText(const QString& text) override;
    void fileStarted(int number, int total) override;
    void fileDone(int number, int total, const QString& source, const QString& result) override;
    void fileKept(int number, int total, const QString& source, const QString& result) override;
    void fileListedTwice(int number, int total, const QString& source) override;

    // What each row's line calls its file, in the run's order; without one, its whole path.
    void setShownNames(QStringList names) { shownNames_ = std::move(names); }

    // How many files were converted, and how many kept their result already there.
    int converted() const { return converted_; }
    int kept() const { return kept_; }

    // "[ 37/400] ", the number as wide as the total.
    static QString counter(int number, int total);

private:
    // A log's line for a file done with: "[ 37/400] Converted: Artist A/01 Intro.wav".
    void writeDoneLine(int number, int total, const QString& source, const QString& outcome);
    void rewriteLine(const QString& text);
    void endLine();

    bool quiet_;
    QChar resultEnd_;
    bool terminal_;
    bool resultsOnTerminal_;
    std::FILE* messages_;
    std::FILE* results_;
    QString counter_;  // the counter of the file started last
    bool lineOpen_ = false;
    QString lineShown_;  // the progress line's text
    QStringList shownNames_;
    int converted_ = 0;
    int kept_ = 0;
    int doneCount_ = 0;
};

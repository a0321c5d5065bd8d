#pragma once

#include <QString>
#include <QTimer>
#include <list>

class ProgressDisplay;

// The poll of a run's running converters, every 100 ms from the run's start to its end: while
// the converter running longest takes long, the display shows the long-wait notice (see
// LongWaitNotice) for it, naming its own file (the text shown when it started) with the value
// of the file started last; once that converter has ended, the display shows the text of the
// file started last again.
class LongWaitPoll {
public:
    explicit LongWaitPoll(ProgressDisplay& progress);
    LongWaitPoll(const LongWaitPoll&) = delete;
    LongWaitPoll& operator=(const LongWaitPoll&) = delete;

    // The time between two polls: 100 ms; tests shorten it. Taken up by the next start.
    void setInterval(int milliseconds);
    void start();
    // No poll comes from now on, and no converter counts as running.
    void stop();

    // What the display shows for the file started last: the notice adds its count to it.
    void showing(const QString& text, int value);
    // The converter of the file at this row of the run has started (with the text shown for it
    // last), or has ended.
    void converterStarted(int row);
    void converterEnded(int row);

private:
    struct RunningConverter {
        int row = 0;
        int polls = 0;  // the polls since it started
        QString text;   // what the display showed as it started
    };

    void poll();

    ProgressDisplay& progress_;
    QTimer timer_;
    int intervalMs_ = 100;
    std::list<RunningConverter> running_;  // in the order they started
    QString shownText_;
    int shownValue_ = 0;
    bool noticeShown_ = false;
};

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// How a run's rows ended: converted, kept (their result was already there), of how many.
struct RunCounts {
    int converted = 0;
    int kept = 0;
    int total = 0;
};

// What a run has to say at its end: the files that did not convert, and those that converted
// with a complaint (clipping, a truncated source, tags that could not be carried over), each
// with its reasons, in the list's order (their row numbers), whichever ended first. The box
// shows the counts and the first entries, so that it fits any screen; its details list them all.
class RunReport {
public:
    // Entries shown in the box itself, per list; the details have every one.
    static constexpr int kShownInBox = 5;
    // Longer entries are shortened in the box: the middle of a long path's folders first (its
    // file name stays whole), then the end of the reasons.
    static constexpr int kLongestShown = 200;

    void addFailure(int row, const QString& source, const QString& reason);
    void addWarnings(int row, const QString& source, const QStringList& warnings);
    // A row whose file an earlier row (first) names too: converted once, for that row.
    void addListedTwice(int row, const QString& source, const QString& first);
    // Something about the run as a whole, shown after the lists.
    void addNote(const QString& note) { notes_.append(note); }
    bool isEmpty() const {
        return failures_.isEmpty() && warnings_.isEmpty() && listedTwice_.isEmpty() &&
               notes_.isEmpty();
    }
    // Whether anything went wrong: a failure, a warning, or a note on the run.
    bool warns() const { return !failures_.isEmpty() || !warnings_.isEmpty() || !notes_.isEmpty(); }

    // Its first line: "Done." for a run without anything to say; otherwise the counts, as in
    // "Done. 398 of 400 files converted, 2 failed, 1 listed twice", "Done. 3 of 19 files
    // converted, 16 kept (already there)." or "Done. Stopped: 2 of 5 files converted.".
    QString summary(const RunCounts& counts, bool stopped) const;
    // The box's text: the summary, then the first entries of each list.
    QString boxText(const RunCounts& counts, bool stopped) const;
    // Every entry with all its reasons; empty for a run without anything to say.
    QString details() const;

private:
    struct Entry {
        int row;
        QString source;
        QString reasons;
    };
    QList<Entry> failures_;
    QList<Entry> warnings_;
    QList<Entry> listedTwice_;
    QStringList notes_;
};

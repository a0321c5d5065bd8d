#pragma once

#include <QString>
#include <QStringList>

// A journal of the hidden files and sub-folders a run makes, kept in the user's state folder
// while they may exist. A program that is killed or crashes cannot remove them itself: the next
// start removes what the journals of ended runs list, and nothing else. A run holds a lock on
// its journal (flock), which the kernel drops when the program ends however it ends: a journal
// whose lock can be taken belongs to no running program, in whatever PID namespace or on
// whatever machine that shares the home it ran.
namespace ResultJournal {

// Where journals are kept, the first usable one taken: $XDG_STATE_HOME/tonvale,
// ~/.local/state/tonvale, $XDG_RUNTIME_DIR/tonvale. A relative or unset variable gives none, and
// a home that is not an existing folder gives none (nothing is made at the root for an unset
// HOME).
QStringList places();

// Notes a hidden file this program has just made, or a folder the run has just made. Any thread
// may call them.
void noteFile(const QString& path);
void noteFolder(const QString& path);

// What a run's end found.
struct Closing {
    QStringList leftBehind;    // "<path>: <reason>" for each listed file that could not be removed
    bool unavailable = false;  // the run had no journal: a crash would have left its files
};
// The run has ended: each listed file still there is removed; the journal goes once none is
// left, and otherwise keeps what is left, for the next start to try again.
Closing close();

// Removes the files and the still empty folders listed by the journals of ended runs, in all
// places, and those journals once nothing they list is left; the journals of running programs
// stay. Returns how many files it removed.
int clearAbandoned();

}  // namespace ResultJournal

#pragma once

#include <QString>

// A journal of the hidden files a run makes beside its results, kept in the user's state folder
// while they may exist. A program that is killed or crashes cannot remove them itself: the next
// start reads the journals of programs that are gone and removes what they listed, and nothing
// else.
namespace ResultJournal {

// $XDG_STATE_HOME/tonvale, by default ~/.local/state/tonvale.
QString folder();
// Notes a hidden file this program is about to create. Any thread may call it.
void note(const QString& path);
// This program has no hidden file left: its journal goes.
void close();
// Removes the hidden files listed by the journals of programs that have ended, and those
// journals; the journals of running programs stay. Returns how many files it removed.
int clearAbandoned();

}  // namespace ResultJournal

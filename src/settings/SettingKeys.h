#pragma once

#include <QString>

namespace Settings {

// One stored value: the key it is stored under, and the text read when the store has none.
struct Key {
    QString name;
    QString defaultValue;
};

// Every value the program keeps, in one place. Code and tests name them through these.
// The output choice: results into the chosen folder, or beside each source ("True"/"False", or
// a number as older versions wrote it).
inline const Key kOption1{QStringLiteral("Option1"), QStringLiteral("1")};
inline const Key kOption2{QStringLiteral("Option2"), QStringLiteral("0")};
// The chosen folder. Absent, it is the user's desktop folder, which only the reader can look up:
// read it with that fallback.
inline const Key kOutputFolder{QStringLiteral("Output Folder"), QString()};
// Whether results keep their sources' sub-folders in the chosen folder; absent, they do not.
inline const Key kKeepSubFolders{QStringLiteral("Keep Sub-folders"), QStringLiteral("False")};
// What a run does with a file already in a result's place: "replace", "keep" or "newer";
// absent, it is replaced, as it always was.
inline const Key kExistingResults{QStringLiteral("Existing Results"), QStringLiteral("replace")};
// The folder last chosen with "..." for the results.
inline const Key kLastFolderDot{QStringLiteral("LastFolderDot"), QString()};
// The folder last searched by "Add All WAV File(s) In Folder", and the extension asked for.
inline const Key kLastFolder{QStringLiteral("LastFolder"), QString()};
inline const Key kExtension{QStringLiteral("Extension"), QStringLiteral("wav")};
// The scrambled record of the sample files; empty until it is taken, which start-up does while it
// is empty. The sample loader reads an absent record as its own text, which names no file.
inline const Key kSnapshot{QStringLiteral("Snapshot"), QString()};
inline const QString kSnapshotAbsentForLoader = QStringLiteral("False");
// How many files convert at once, written by hand; absent, one per core.
inline const Key kParallelConversions{QStringLiteral("Parallel Conversions"), QString()};

}  // namespace Settings

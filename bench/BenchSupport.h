#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class Form1;

// Shared by the benchmarks: WAV files made by sox, and one conversion run through the
// program's own window with scripted boxes.

// Makes count stereo 44.1 kHz WAV files of the given length in folder; their paths. Tagged
// files carry a LIST/INFO chunk and an ID3 chunk with a small picture.
QStringList makeWavFiles(const QString& folder, int count, double seconds, bool tagged = false);
// Clicks "Start Converting" and serves events until the run has ended; false (the boxes told on
// standard error) unless it ended with exactly one box saying expectedBox.
bool pressStartAndWait(Form1& form, const QString& expectedBox);
// Converts the rows into outFolder by clicking "Start Converting" and serving events until the
// run has ended; false when it did not end with a plain "Done.". With a root, the rows were
// found under it and "Keep sub-folders" is ticked.
bool convertThroughWindow(Form1& form, const QStringList& rows, const QString& outFolder,
                          const QString& root = QString());
// The library tree of the intake benchmark: 2,000 folders ("album N" and "album N/disc M"),
// each with 10 empty WAV files (some named ".WAV") and 5 other files. Returns its root,
// "<base>/tree".
inline constexpr int kTreeFolders = 2000;
inline constexpr int kTreeWavFiles = 20000;
QString generateLibraryTree(const QString& base);
// Creates an empty file; ends the benchmark when it cannot.
void touchFile(const QString& path);

// One walk of a folder through the window's intake, as the folder button asks for it.
struct WalkResult {
    double ms = 0;            // from asking for it to its last row in the list
    double largestGapMs = 0;  // the longest time between two ticks of a 5 ms timer meanwhile
    int rows = 0;
};
// Empties the list, walks root for "*.wav" and runs the window's event loop until its last row
// has landed.
WalkResult walkThroughWindow(Form1& form, const QString& root);

// A scratch folder named after the benchmark, inside the folder its first argument names, else in
// the system's temporary folder; where it cannot be made, says so on standard error and is not
// valid.
QTemporaryDir makeScratchFolder(int argc, char** argv, const QString& benchmark);

// Sets the offscreen platform unless another is chosen, and a settings folder of the
// benchmark's own, so no user's "Parallel Conversions" changes what is measured.
void prepareBenchEnvironment();

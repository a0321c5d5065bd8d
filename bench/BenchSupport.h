#pragma once

#include <QString>
#include <QStringList>

class Form1;

// Shared by the benchmarks: WAV files made by sox, and one conversion run through the
// program's own window with scripted boxes.

// Makes count stereo 44.1 kHz WAV files of the given length in folder; their paths. Tagged
// files carry a LIST/INFO chunk and an ID3 chunk with a small picture.
QStringList makeWavFiles(const QString& folder, int count, double seconds, bool tagged = false);
// Converts the rows into outFolder by clicking "Start Converting" and serving events until the
// run has ended; false when it did not end with a plain "Done.". With a root, the rows were
// found under it and "Keep sub-folders" is ticked.
bool convertThroughWindow(Form1& form, const QStringList& rows, const QString& outFolder,
                          const QString& root = QString());
// Sets the offscreen platform unless another is chosen, and a settings folder of the
// benchmark's own, so no user's "Parallel Conversions" changes what is measured.
void prepareBenchEnvironment();

#pragma once

#include <QString>
#include <QStringList>

class Form1;

// Shared by the benchmarks: WAV files made by sox, and one conversion run through the
// program's own window with scripted boxes.

// Makes count stereo 44.1 kHz WAV files of the given length in folder; their paths.
QStringList makeWavFiles(const QString& folder, int count, double seconds);
// Converts the rows into outFolder by clicking "Start Converting"; false when the run did not
// end with a plain "Done.".
bool convertThroughWindow(Form1& form, const QStringList& rows, const QString& outFolder);
// Sets the offscreen platform unless another is chosen.
void useOffscreenPlatform();

#pragma once

#include <QString>

class FileList;
class IntakeQueue;

// The example files of the "Samples" folder in the program's folder. Their paths are recorded once,
// at the first start that finds a record missing, and loaded into the list on request.

// Records the paths of the files now in the Samples folder under "Snapshot".
void TakeSampleSnapshot(const QString& programFolder);
// Adds the recorded files that still exist and are not yet in the list, at their turn behind
// the walks asked for before, then offers to open the Samples folder.
void LoadSampleFiles(FileList& list, IntakeQueue& queue, const QString& programFolder);
// True when any row's text equals the text exactly.
bool ListContainsText(const FileList& list, const QString& text);

// The Samples folder, with its trailing separator.
QString SamplesFolder(const QString& programFolder);

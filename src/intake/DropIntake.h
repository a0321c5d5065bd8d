#pragma once

#include <QString>
#include <QStringList>

class FileList;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
struct SkippedItems;

// The local paths of the files and folders a drag carries, in the drag's order. Only file
// URLs of this machine count; one whose bytes no text names exactly (not valid UTF-8, a NUL)
// is left out, so that nothing is added that does not exist, and shown in leftOut if given.
QStringList DroppedLocalPaths(const QMimeData* data, QStringList* leftOut = nullptr);

// Adds paths the way a drop does, in their order: an existing file becomes one row with the
// path unchanged, a folder contributes every file of its tree (each folder walked on its own).
// Returns the paths skipped because they named neither an existing file nor a folder when
// examined (missing, vanished, undecodable, or a device, FIFO or socket); what the walks of
// the folders left out is noted in skipped. Never throws.
QStringList AddDroppedPaths(FileList& list, const QStringList& paths, SkippedItems& skipped);
// The same, telling in one box what the walks left out.
QStringList AddDroppedPaths(FileList& list, const QStringList& paths);

// The list's answers to a drag: accepted only when it carries local files; a drop adds them
// and then tells in one box whatever it left out.
void AnswerFileDrag(QDragMoveEvent* event);
void TakeFileDrop(FileList& list, QDropEvent* event);

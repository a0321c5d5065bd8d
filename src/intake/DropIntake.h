#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "intake/SkippedItems.h"

class IntakeQueue;
class RowSink;
class QMimeData;

// The walk's pattern that takes every file of a folder.
inline const QString kEveryFile = QStringLiteral("*.*");

// The local paths of the files and folders a drag carries, in the drag's order. Only file
// URLs of this machine count; one whose bytes no text names exactly (not valid UTF-8, a NUL)
// is left out, so that nothing is added that does not exist, and shown in leftOut if given.
QStringList DroppedLocalPaths(const QMimeData* data, QStringList* leftOut = nullptr);

// Hands on paths the way a drop adds them, in their order: an existing file becomes one row
// with the path unchanged, a folder contributes every file of its tree that matches the
// pattern (each folder walked on its own; a drop takes every file). Returns the paths skipped, each
// with why: "no file or folder of that name was found" (missing, vanished, undecodable) or "not a
// regular file" (a device, FIFO or socket); what the walks of the folders left out, paths holding
// a control character, and paths whose examination failed, are noted in skipped. Reads the file
// system only (it runs on the worker); never throws.
QStringList AddDroppedPaths(RowSink& rows, const QStringList& paths, SkippedItems& skipped,
                            const QString& folderPattern = kEveryFile);

// Adds the paths like a drop, as one addition of the queue: examined and walked on the worker,
// then, on the window's thread, tell gets the paths not added (with why) and what the walks left
// out.
using DropReport = std::function<void(const QStringList& notAdded, const SkippedItems& skipped)>;
void QueueDroppedPaths(IntakeQueue& queue, const QStringList& paths, DropReport tell,
                       const QString& folderPattern = kEveryFile);

#pragma once

#include <QStringList>
#include <optional>

#include "conversion/RiffChunks.h"

// What a WAV's sound chunks say against the bytes the file holds: a data chunk whose size
// contradicts the bytes that follow it (a header that says 0 bytes with a second of sound after
// it), more than one data or fmt chunk. Each is a warning: the converter and the sound library
// read such a file each their own way, so its result may not be all of its sound.
QStringList SoundChunkWarnings(const RiffLayout& layout);

// The sample frames of a WAV's sound where its data chunk's size is unknown (0xFFFFFFFF, or more
// than the file holds) and chunks follow the sound: the converter reads those chunks' bytes as
// sound too, which they are not. None otherwise, and none with a warning where the sound's frames
// are not all of one size (compressed sound) and cannot be counted from its bytes.
std::optional<qint64> FramesBeforeTrailingChunks(const QString& path, const RiffLayout& layout,
                                                 QStringList& warnings);

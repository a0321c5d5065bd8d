#pragma once

#include <QStringList>

#include "conversion/RiffChunks.h"

// What a WAV's sound chunks say against the bytes the file holds: a data chunk whose size
// contradicts the bytes that follow it (a header that says 0 bytes with a second of sound after
// it), more than one data or fmt chunk. Each is a warning: the converter and the sound library
// read such a file each their own way, so its result may not be all of its sound.
QStringList SoundChunkWarnings(const RiffLayout& layout);

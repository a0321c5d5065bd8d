#pragma once

#include <QStringList>

#include "conversion/RiffChunks.h"

// What a WAV source holds that has no place in an AIFF file, as warnings: its broadcast data
// ("bext": description, originator, time reference) and any other chunk that neither the sound,
// the tags nor the markers and loops are carried from (an "iXML" or "cart" chunk, say), each
// chunk named once. Other sources give none. The source's layout is its chunks as
// ReadRiffLayout reads them.
QStringList LeftOutChunks(const RiffLayout& source);

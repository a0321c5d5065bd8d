/*
 * Reads the source's cue points and instrument with ReadSourceMarkers, turns them into a marker
 * list and at most two playable loops, then writes MARK and INST chunks into the AIFF through
 * TagLib. The cue markers come first, numbered from 1 in cue order. Each kept loop appends a begin
 * and an end marker after them, so a loop's begin marker number is the marker count plus one at
 * the moment it is kept. Backward loops and loops after the second only become warning text.
 */
#include "conversion/MarkerCarry.h"

#include <taglib/aifffile.h>
#include <taglib/tbytevector.h>

#include <algorithm>

#include "conversion/SourceMarkers.h"
#include "paths/PathHelpers.h"

namespace {

using Loop = SourceMarkers::Loop;

// TagLib writes a chunk in place and keeps the FORM size right; its chunk calls are protected.
class AiffChunks : public TagLib::RIFF::AIFF::File {
public:
    using TagLib::RIFF::AIFF::File::File;
    void put(const char* name, const TagLib::ByteVector& data) { setChunkData(name, data); }
};

struct Marker {
    qint64 frame = 0;
    QByteArray name;
};

// Passing true to fromShort gives big-endian bytes, the byte order AIFF stores its integers in.
TagLib::ByteVector be16(int value) {
    return TagLib::ByteVector::fromShort(static_cast<short>(value), true);
}

TagLib::ByteVector be32(qint64 value) {
    return TagLib::ByteVector::fromUInt(static_cast<unsigned int>(value), true);
}

// The MARK chunk: markers numbered from 1, each with its name as a Pascal string padded to an
// even length.
TagLib::ByteVector markChunk(const QList<Marker>& markers) {
    TagLib::ByteVector data = be16(static_cast<int>(markers.size()));
    for (qsizetype i = 0; i < markers.size(); ++i) {
        // A Pascal string's length is a single byte, so the name is cut to 255 bytes of its UTF-8.
        const QByteArray name = markers[i].name.left(255);
        data.append(be16(static_cast<int>(i + 1)));
        data.append(be32(markers[i].frame));
        data.append(static_cast<char>(name.size()));
        data.append(TagLib::ByteVector(name.constData(), static_cast<unsigned int>(name.size())));
        // The count byte plus the text is odd when the text's length is even, so one pad byte
        // follows: "Intro" (5) takes 6 bytes with no pad, while "Loop" (4) takes 5 bytes plus a
        // pad.
        if (name.size() % 2 == 0) {
            data.append('\0');
        }
    }
    return data;
}

// Going through signed char stores a negative detune as its two's-complement byte, so -20 is
// written as 0xEC.
char byte(int value) {
    return static_cast<char>(static_cast<signed char>(value));
}

// The INST chunk. A detune above 50 cents is the next note tuned down, as AIFF's detune runs
// from -50 to +50 cents.
TagLib::ByteVector instChunk(const SourceMarkers::Instrument& instrument,
                             const QList<std::pair<Loop, int>>& loops) {
    int note = instrument.baseNote;
    int detune = instrument.detuneCents;
    // Example: base note 60 with a detune of 70 cents becomes note 61 with a detune of -30.
    if (detune > 50) {
        ++note;
        detune -= 100;
    }
    TagLib::ByteVector data;
    data.append(byte(std::clamp(note, 0, 127)));
    data.append(byte(std::clamp(detune, -50, 50)));
    data.append(byte(std::clamp(instrument.lowNote, 0, 127)));
    data.append(byte(std::clamp(instrument.highNote, 0, 127)));
    data.append(byte(std::clamp(instrument.lowVelocity, 1, 127)));
    data.append(byte(std::clamp(instrument.highVelocity, 1, 127)));
    data.append(be16(instrument.gainDb));
    // INST always holds two loop records, sustain first and then release; a missing loop is
    // written as play mode 0 (no looping) with markers 0 and 0.
    for (int i = 0; i < 2; ++i) {
        if (i < loops.size()) {
            const auto& [loop, beginMarker] = loops[i];
            // AIFF play mode 2 runs forward and backward and mode 1 runs forward only; every kept
            // mode other than PingPong is written as forward.
            data.append(be16(loop.mode == Loop::Mode::PingPong ? 2 : 1));
            data.append(be16(beginMarker));
            data.append(be16(beginMarker + 1));
        } else {
            data.append(be16(0));
            data.append(be16(0));
            data.append(be16(0));
        }
    }
    return data;
}

QString frames(const Loop& loop) {
    // The warning gives the range as begin to end - 1, so a loop with begin 100 and end 200 reads
    // "100-199".
    return QStringLiteral("%1-%2").arg(loop.begin).arg(loop.end - 1);
}

}  // namespace

QStringList CarryMarkers(const QString& source, const QString& aiff) {
    const SourceMarkers found = ReadSourceMarkers(source);
    QStringList warnings;
    QList<Marker> markers;
    for (qsizetype i = 0; i < found.cues.size(); ++i) {
        const SourceMarkers::Cue& cue = found.cues[i];
        // A cue without a label is named by its place in the cue list, so the third cue becomes
        // "Marker 3".
        markers.append({cue.frame, cue.label.isEmpty()
                                       ? QStringLiteral("Marker %1").arg(i + 1).toUtf8()
                                       : cue.label.toUtf8()});
    }
    // The loops AIFF can play, each with the number of its begin marker; the end marker follows.
    QList<std::pair<Loop, int>> kept;
    QStringList backward;
    QStringList beyond;
    if (found.instrument) {
        for (const Loop& loop : found.instrument->loops) {
            if (loop.mode == Loop::Mode::Backward) {
                backward << frames(loop);
            } else if (kept.size() == 2) {
                beyond << frames(loop);
            } else {
                static const char* const kNames[] = {"Sustain loop", "Release loop"};
                const QByteArray name = kNames[kept.size()];
                // With three cues, the first kept loop gets begin marker 4 and end marker 5, and
                // the second gets 6 and 7.
                kept.append({loop, static_cast<int>(markers.size() + 1)});
                markers.append({loop.begin, name + " begin"});
                markers.append({loop.end, name + " end"});
            }
        }
    }
    if (!backward.isEmpty()) {
        warnings << (backward.size() == 1
                         ? QStringLiteral("its backward loop (frames %1) has no AIFF form and was "
                                          "not kept")
                         : QStringLiteral("its backward loops (frames %1) have no AIFF form and "
                                          "were not kept"))
                        .arg(backward.join(QStringLiteral(", ")));
    }
    if (!beyond.isEmpty()) {
        warnings << QStringLiteral("an AIFF file holds two loops: its %1 (frames %2) %3 not kept")
                        .arg(beyond.size() == 1 ? QStringLiteral("third loop")
                                                : QStringLiteral("loops after the second"),
                             beyond.join(QStringLiteral(", ")),
                             beyond.size() == 1 ? QStringLiteral("was") : QStringLiteral("were"));
    }
    // INST is written whenever the source has any loop, even if every loop was backward and none
    // was kept; then both loop records are empty. An instrument with no loops writes no INST.
    const bool hasLoops = found.instrument && !found.instrument->loops.isEmpty();
    if (markers.isEmpty() && !hasLoops) {
        return warnings;
    }
    // Passing false means the file's audio properties are not read.
    AiffChunks file(nativePath(aiff).constData(), false);
    if (!file.isValid() || file.readOnly()) {
        return warnings << QStringLiteral("its markers and loops could not be written");
    }
    if (!markers.isEmpty()) {
        file.put("MARK", markChunk(markers));
    }
    if (hasLoops) {
        file.put("INST", instChunk(*found.instrument, kept));
    }
    return warnings;
}

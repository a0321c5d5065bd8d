/*
 * Opens the source with libsndfile, asks it through sf_command for cue points and instrument data,
 * and copies them into SourceMarkers. The unique_ptr's deleter closes the file on every return. A
 * file that cannot be opened, or that holds neither, yields no cues and no instrument.
 */
#include "conversion/SourceMarkers.h"

#include <sndfile.h>

#include <algorithm>
#include <memory>

#include "paths/PathHelpers.h"

namespace {

struct CloseSound {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

// Any other mode, such as forward or none, becomes Forward.
SourceMarkers::Loop::Mode loopMode(int mode) {
    switch (mode) {
        case SF_LOOP_ALTERNATING:
            return SourceMarkers::Loop::Mode::PingPong;
        case SF_LOOP_BACKWARD:
            return SourceMarkers::Loop::Mode::Backward;
        default:
            return SourceMarkers::Loop::Mode::Forward;
    }
}

}  // namespace

SourceMarkers ReadSourceMarkers(const QString& source) {
    SourceMarkers markers;
    SF_INFO info{};
    const std::unique_ptr<SNDFILE, CloseSound> file(
        sf_open(nativePath(source).constData(), SFM_READ, &info));
    if (!file) {
        return markers;
    }
    // An AIFF source states its instrument's ranges and gain; a WAV's "smpl" chunk has none, and
    // libsndfile's stand-ins for them (velocity from 0, gain 1) are not the source's.
    const bool statesRanges = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_AIFF;

    // SF_CUES is large (it holds a fixed array of cue points), so it is put on the heap rather
    // than the stack.
    auto cues = std::make_unique<SF_CUES>();
    if (sf_command(file.get(), SFC_GET_CUE, cues.get(), sizeof(SF_CUES)) == SF_TRUE) {
        // The count is capped at 100, the size of cue_points, so a larger stated count cannot
        // index past it.
        const uint32_t count = std::min<uint32_t>(cues->cue_count, 100);
        for (uint32_t i = 0; i < count; ++i) {
            const SF_CUE_POINT& point = cues->cue_points[i];
            markers.cues.append({static_cast<qint64>(point.sample_offset),
                                 QString::fromUtf8(point.name, qstrnlen(point.name, 256))});
        }
    }

    SF_INSTRUMENT instrument{};
    if (sf_command(file.get(), SFC_GET_INSTRUMENT, &instrument, sizeof(instrument)) == SF_TRUE) {
        SourceMarkers::Instrument found;
        // The char fields are cast through unsigned and signed char so the result does not depend
        // on char's signedness: a stored detune byte of 0xF6 becomes -10.
        found.baseNote = static_cast<unsigned char>(instrument.basenote);
        found.detuneCents = static_cast<signed char>(instrument.detune);
        if (statesRanges) {
            found.lowNote = instrument.key_lo;
            found.highNote = instrument.key_hi;
            found.lowVelocity = instrument.velocity_lo;
            found.highVelocity = instrument.velocity_hi;
            found.gainDb = instrument.gain;
        }
        // Clamped to 0..16, the size of the loops array, so a negative or oversized count reads
        // nothing past it.
        const int loops = std::clamp(instrument.loop_count, 0, 16);
        for (int i = 0; i < loops; ++i) {
            found.loops.append({loopMode(instrument.loops[i].mode), instrument.loops[i].start,
                                instrument.loops[i].end});
        }
        markers.instrument = found;
    }

    return markers;
}

/*
 * Opens a source with libsndfile only to read its header, then gives its frame count where the
 * encoding makes that count exact (FLAC, or one of the uncompressed subformats), no count
 * otherwise, and libsndfile's own error text when the file cannot be opened at all.
 */
#include "conversion/SourceFrames.h"

#include <sndfile.h>

#include "paths/PathHelpers.h"

namespace {

bool isExactEncoding(int format) {
    // The container is checked first: FLAC passes whatever its subformat, and for other containers
    // only the listed subformats do.
    if ((format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC) {
        return true;
    }
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_PCM_16:
        case SF_FORMAT_PCM_24:
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT:
        case SF_FORMAT_DOUBLE:
        case SF_FORMAT_ULAW:
        case SF_FORMAT_ALAW:
            return true;
        default:
            return false;
    }
}

}  // namespace

SourceLength ExactSourceFrames(const QString& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(nativePath(path).constData(), SFM_READ, &info);
    if (!file) {
        // With a null handle, sf_strerror reports why the last sf_open failed.
        return {std::nullopt, QString::fromLocal8Bit(sf_strerror(nullptr))};
    }
    sf_close(file);
    // A stream that did not know its length when it was written says so with the largest count.
    if (!isExactEncoding(info.format) || info.frames < 0 || info.frames == SF_COUNT_MAX) {
        // Readable but not exact: no count, and no reason.
        return {};
    }
    return {static_cast<qint64>(info.frames), {}};
}

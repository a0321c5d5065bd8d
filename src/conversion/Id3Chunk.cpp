#include "conversion/Id3Chunk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2synchdata.h>
#include <taglib/id3v2tag.h>
#include <unistd.h>

#include <QtEndian>
#include <cerrno>

#include "conversion/EncodedFrame.h"
#include "core/AppError.h"
#include "paths/PathHelpers.h"

namespace {

using namespace TagLib;

// One frame as it goes into the file: its rendered bytes, then the bytes left out of the
// rendering (a picture's, a long text's), written from where they lie.
struct Piece {
    ByteVector rendered;
    ByteVector body;
    qint64 size() const { return qint64(rendered.size()) + body.size(); }
};

// A frame's size field after its four-byte id.
unsigned int frameSize(const ByteVector& frames, unsigned int at, int version) {
    const ByteVector field = frames.mid(at + 4, 4);
    return version == 4 ? ID3v2::SynchData::toUInt(field) : field.toUInt(true);
}

// The frames TagLib renders for one frame: one, or those the v2.3 writer turns it into (a date
// into year, day and time). Without the tag's header and its padding.
ByteVector renderFrame(ID3v2::Frame* frame, int version) {
    ID3v2::Tag scratch;
    scratch.addFrame(frame);
    const ByteVector tag = scratch.render(version == 4 ? ID3v2::v4 : ID3v2::v3);
    scratch.removeFrame(frame, false);
    unsigned int end = ID3v2::Header::size();
    while (end + 10 <= tag.size() && tag[end] != '\0') {
        end += 10 + frameSize(tag, end, version);
    }
    return tag.mid(ID3v2::Header::size(), qMin(end, tag.size()) - ID3v2::Header::size());
}

ByteVector sizeField(unsigned int size, int version) {
    return version == 4 ? ID3v2::SynchData::fromUInt(size) : ByteVector::fromUInt(size, true);
}

Piece pieceOf(ID3v2::Frame* frame, int version) {
    if (const auto* encoded = dynamic_cast<const EncodedFrame*>(frame)) {
        const ByteVector header =
            frame->frameID() + sizeField(encoded->head().size() + encoded->body().size(), version) +
            ByteVector(2, '\0');
        return {header + encoded->head(), encoded->body()};
    }
    auto* picture = dynamic_cast<ID3v2::AttachedPictureFrame*>(frame);
    if (!picture) {
        return {renderFrame(frame, version), {}};
    }
    // Rendered without its picture, which is shared rather than copied, and its size set after.
    Piece piece{{}, picture->picture()};
    picture->setPicture(ByteVector());
    piece.rendered = renderFrame(frame, version);
    picture->setPicture(piece.body);
    if (piece.rendered.size() < 10) {
        return {};
    }
    const ByteVector field =
        sizeField(frameSize(piece.rendered, 0, version) + piece.body.size(), version);
    for (unsigned int i = 0; i < 4; ++i) {
        piece.rendered[4 + i] = field[i];
    }
    return piece;
}

bool writeAll(int fd, const char* data, qint64 size, off_t& at) {
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, data, static_cast<size_t>(size), at);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (written == 0) {
                errno = EIO;
            }
            return false;
        }
        data += written;
        size -= written;
        at += written;
    }
    return true;
}

QByteArray be32(quint32 value) {
    const quint32 bytes = qToBigEndian(value);
    return QByteArray(reinterpret_cast<const char*>(&bytes), 4);
}

}  // namespace

QString FrameName(const ID3v2::Frame& frame) {
    const ByteVector id = frame.frameID();
    return QString::fromLatin1(id.data(), static_cast<qsizetype>(id.size()));
}

Id3ChunkWritten AppendId3Chunk(const QString& aiff, const OwnedFrames& frames, int version) {
    Id3ChunkWritten outcome;
    std::vector<Piece> pieces;
    qint64 tagSize = 0;
    for (const auto& frame : frames) {
        Piece piece = pieceOf(frame.get(), version);
        if (piece.size() == 0) {
            outcome.notWritten << QStringLiteral(
                                      "its tag frame \"%1\" is empty or has no form in "
                                      "ID3v2.%2, and was not kept")
                                      .arg(FrameName(*frame))
                                      .arg(version);
            continue;
        }
        tagSize += piece.size();
        pieces.push_back(std::move(piece));
    }
    if (tagSize == 0) {
        return outcome;
    }
    if (tagSize >= kLargestTag) {
        outcome.notWritten << QStringLiteral(
            "its tags could not be carried over: they are larger than an ID3 tag can hold "
            "(256 MB)");
        return outcome;
    }
    const int fd = ::open(nativePath(aiff).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        outcome.failure = SystemMessage(errno);
        return outcome;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        outcome.failure = SystemMessage(error);
        return outcome;
    }
    const off_t end = status.st_size;
    // A chunk starts at an even offset: a sound chunk of odd size may lack its pad byte.
    QByteArray head(end % 2 ? 1 : 0, '\0');
    const qint64 chunkSize = 10 + tagSize;
    const ByteVector tagSizeField = ID3v2::SynchData::fromUInt(static_cast<unsigned int>(tagSize));
    head += "ID3 " + be32(static_cast<quint32>(chunkSize)) + "ID3" + char(version) + '\0' + '\0' +
            QByteArray(tagSizeField.data(), 4);
    const QByteArray tail(chunkSize % 2 ? 1 : 0, '\0');
    const qint64 total = head.size() + tagSize + tail.size();
    int error = ::posix_fallocate(fd, end, total);
    off_t at = end;
    if (error == 0) {
        bool written = writeAll(fd, head.constData(), head.size(), at);
        for (const Piece& piece : pieces) {
            written = written && writeAll(fd, piece.rendered.data(), piece.rendered.size(), at) &&
                      writeAll(fd, piece.body.data(), piece.body.size(), at);
        }
        written = written && writeAll(fd, tail.constData(), tail.size(), at);
        off_t formAt = 4;
        const QByteArray form = be32(static_cast<quint32>(at - 8));
        written = written && writeAll(fd, form.constData(), 4, formAt);
        error = written ? 0 : errno;
    }
    if (error != 0 && ::ftruncate(fd, end) != 0) {
        // The result is checked again after its tags: a chunk left half-written fails it.
    }
    ::close(fd);
    if (error != 0) {
        outcome.failure = SystemMessage(error);
    }
    return outcome;
}

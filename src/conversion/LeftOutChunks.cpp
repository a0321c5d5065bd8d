#include "conversion/LeftOutChunks.h"

#include <taglib/wavfile.h>

#include "paths/PathHelpers.h"

namespace {

// TagLib lists a file's chunks only to a subclass.
class WavChunks : public TagLib::RIFF::WAV::File {
public:
    explicit WavChunks(const QString& path)
        : TagLib::RIFF::WAV::File(nativePath(path).constData(), false) {}
    // Each chunk's name; a LIST chunk's as "LIST/<its type>".
    QStringList names() {
        QStringList found;
        for (unsigned int i = 0; i < chunkCount(); ++i) {
            QByteArray name(chunkName(i).data(), static_cast<qsizetype>(chunkName(i).size()));
            if (name == "LIST") {
                const TagLib::ByteVector type = chunkData(i).mid(0, 4);
                name += '/' + QByteArray(type.data(), static_cast<qsizetype>(type.size()));
            }
            found << QString::fromLatin1(name).trimmed();
        }
        return found;
    }
};

// What is carried (the sound, the tags, the cue points with their labels, the sampler data) or
// has no meaning apart from the file's layout (padding, a float file's peak values).
bool carried(const QString& name) {
    static const QStringList kCarried{
        QStringLiteral("fmt"),  QStringLiteral("data"),      QStringLiteral("fact"),
        QStringLiteral("cue"),  QStringLiteral("smpl"),      QStringLiteral("id3"),
        QStringLiteral("ID3"),  QStringLiteral("LIST/INFO"), QStringLiteral("LIST/adtl"),
        QStringLiteral("JUNK"), QStringLiteral("junk"),      QStringLiteral("PAD"),
        QStringLiteral("FLLR"), QStringLiteral("PEAK")};
    return kCarried.contains(name);
}

}  // namespace

QStringList LeftOutChunks(const QString& source) {
    WavChunks file(source);
    if (!file.isValid()) {
        return {};
    }
    QStringList warnings;
    QStringList others;
    for (const QString& name : file.names()) {
        if (name == QLatin1String("bext")) {
            if (warnings.isEmpty()) {
                warnings << QStringLiteral(
                    "its broadcast data (bext) has no place in an AIFF file and was not kept");
            }
        } else if (!carried(name) && !others.contains(name)) {
            others << name;
        }
    }
    if (!others.isEmpty()) {
        for (QString& name : others) {
            name = QLatin1Char('"') + name + QLatin1Char('"');
        }
        warnings << (others.size() == 1
                         ? QStringLiteral(
                               "its %1 chunk has no place in an AIFF file and was not kept")
                         : QStringLiteral(
                               "its %1 chunks have no place in an AIFF file and were not kept"))
                        .arg(others.join(QStringLiteral(", ")));
    }
    return warnings;
}

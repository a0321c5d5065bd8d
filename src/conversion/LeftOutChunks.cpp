#include "conversion/LeftOutChunks.h"

namespace {

// What is carried (the sound, the tags, the cue points with their labels, the sampler data) or
// has no meaning apart from the file's layout (padding, a float file's peak values, an RF64
// file's sizes).
bool carried(const QString& name) {
    static const QStringList kCarried{
        QStringLiteral("fmt"),  QStringLiteral("data"),      QStringLiteral("fact"),
        QStringLiteral("cue"),  QStringLiteral("smpl"),      QStringLiteral("id3"),
        QStringLiteral("ID3"),  QStringLiteral("LIST/INFO"), QStringLiteral("LIST/adtl"),
        QStringLiteral("JUNK"), QStringLiteral("junk"),      QStringLiteral("PAD"),
        QStringLiteral("FLLR"), QStringLiteral("PEAK"),      QStringLiteral("ds64")};
    return kCarried.contains(name);
}

}  // namespace

QStringList LeftOutChunks(const RiffLayout& source) {
    if (!source.isWave) {
        return {};
    }
    QStringList warnings;
    QStringList others;
    for (const RiffChunk& chunk : source.chunks) {
        if (!IsRiffChunkName(chunk.id)) {
            break;  // not a chunk: bytes after a sound chunk whose size leaves them out
        }
        const QString name =
            QString::fromLatin1(chunk.id == "LIST" ? chunk.id + '/' + chunk.listType : chunk.id)
                .trimmed();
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

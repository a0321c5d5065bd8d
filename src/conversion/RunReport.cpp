/*
 * Collects, per table row, the files that failed, those converted with warnings and those listed
 * twice, and turns them into three texts: a one-line summary, the box text (the summary, then each
 * section shortened and capped at kShownInBox entries) and the full details. Each section is
 * sorted by row when rendered, and the notes follow the sections in both longer texts.
 */
#include "conversion/RunReport.h"

#include <algorithm>

#include "paths/PathHelpers.h"

namespace {

// Every section and note begins with two of these; details strips the first pair.
const QString kBreak = QStringLiteral("\r\n");

QString failuresHeading(qsizetype count) {
    return count == 1 ? QStringLiteral("1 file was not converted:")
                      : QStringLiteral("%1 files were not converted:").arg(count);
}

QString warningsHeading(qsizetype count) {
    return count == 1 ? QStringLiteral("1 file was converted with a warning:")
                      : QStringLiteral("%1 files were converted with a warning:").arg(count);
}

QString listedTwiceHeading(qsizetype count) {
    return count == 1 ? QStringLiteral("1 file was listed twice:")
                      : QStringLiteral("%1 files were listed twice:").arg(count);
}

const QChar kEllipsis(0x2026);

// An entry as the box shows it: a long path loses the middle of its folders, never any of its
// file name, which is what tells five failures in one deep folder apart; reasons that are still
// too long lose their end.
QString shortened(const QString& source, const QString& reasons) {
    constexpr qsizetype kLongestPath = 60;
    constexpr qsizetype kFewestFolderCharacters = 20;  // enough to show where it starts
    constexpr qsizetype kFewestReasonCharacters = 40;  // beside a name as long as a name can be
    const QString name = FileNameOfPath(source);
    QString folder = source.chopped(name.size());
    // With a 10-character name, room is max(50, 20) = 50; an 80-character folder then keeps its
    // first 16 and last 33 characters around the ellipsis, 50 in all. A 55-character name still
    // leaves 20 folder characters.
    const qsizetype room = std::max(kLongestPath - name.size(), kFewestFolderCharacters);
    if (folder.size() > room) {
        folder = folder.left(room / 3) + kEllipsis + folder.right(room - room / 3 - 1);
    }
    const QString path = folder + name;
    const QString line = path + QStringLiteral(": ") + reasons;
    // At least kLongestShown, and never so short that fewer than 40 reason characters stand beside
    // the path; a cut line ends in the ellipsis and is exactly longest characters long.
    const qsizetype longest =
        std::max<qsizetype>(RunReport::kLongestShown, path.size() + kFewestReasonCharacters);
    return line.size() <= longest ? line : line.left(longest - 1) + kEllipsis;
}

// A heading and its entries in row order, all of them or the first few, shortened.
template <typename Entries>
QString section(const QString& heading, Entries entries, bool inBox) {
    // Entries arrive by value, so sorting leaves the members in the order added; the stable sort
    // keeps that order among entries of one row.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.row < b.row; });
    QString text = kBreak + kBreak + heading;
    qsizetype shown = 0;
    for (const auto& entry : entries) {
        if (inBox && shown == RunReport::kShownInBox) {
            break;
        }
        text += kBreak + (inBox ? shortened(entry.source, entry.reasons)
                                : entry.source + QStringLiteral(": ") + entry.reasons);
        ++shown;
    }
    // Only the box can stop early, so the "and N more" line appears only there.
    if (shown < entries.size()) {
        text += kBreak + QStringLiteral("and %1 more").arg(entries.size() - shown);
    }
    return text;
}

}  // namespace

void RunReport::addFailure(int row, const QString& source, const QString& reason) {
    failures_.append({row, source, reason});
}

void RunReport::addWarnings(int row, const QString& source, const QStringList& warnings) {
    // An empty list adds no entry, so the warnings count in the summary counts files with at least
    // one warning.
    if (!warnings.isEmpty()) {
        warnings_.append({row, source, warnings.join(QStringLiteral("; "))});
    }
}

void RunReport::addListedTwice(int row, const QString& source, const QString& first) {
    // Naming the first listing only when it was written differently from this one.
    listedTwice_.append({row, source,
                         first == source
                             ? QStringLiteral("listed twice; converted once")
                             : QStringLiteral("listed twice (as %1); converted once").arg(first)});
}

QString RunReport::summary(const RunCounts& counts, bool stopped) const {
    const QString kept =
        counts.kept > 0 ? QStringLiteral(", %1 kept (already there)").arg(counts.kept) : QString();
    // A stopped run always reports its counts, even with nothing else to say.
    if (stopped) {
        return QStringLiteral("Done. Stopped: %1 of %2 files converted%3.")
            .arg(counts.converted)
            .arg(counts.total)
            .arg(kept);
    }
    // Plain "Done." only when nothing failed, warned, was listed twice or was kept.
    if (isEmpty() && kept.isEmpty()) {
        return QStringLiteral("Done.");
    }
    QString line =
        QStringLiteral("Done. %1 of %2 files converted").arg(counts.converted).arg(counts.total) +
        kept;
    if (isEmpty()) {
        return line + QLatin1Char('.');
    }
    // Once any of these is added, the line ends without a period, and the sections follow it in
    // the box.
    if (!failures_.isEmpty()) {
        line += QStringLiteral(", %1 failed").arg(failures_.size());
    }
    if (!warnings_.isEmpty()) {
        line += QStringLiteral(", %1 with warnings").arg(warnings_.size());
    }
    if (!listedTwice_.isEmpty()) {
        line += QStringLiteral(", %1 listed twice").arg(listedTwice_.size());
    }
    return line;
}

QString RunReport::boxText(const RunCounts& counts, bool stopped) const {
    QString text = summary(counts, stopped);
    if (!failures_.isEmpty()) {
        text += section(failuresHeading(failures_.size()), failures_, true);
    }
    if (!warnings_.isEmpty()) {
        text += section(warningsHeading(warnings_.size()), warnings_, true);
    }
    if (!listedTwice_.isEmpty()) {
        text += section(listedTwiceHeading(listedTwice_.size()), listedTwice_, true);
    }
    for (const QString& note : notes_) {
        text += kBreak + kBreak + note;
    }
    return text;
}

QString RunReport::details() const {
    QString text;
    if (!failures_.isEmpty()) {
        text += section(failuresHeading(failures_.size()), failures_, false);
    }
    if (!warnings_.isEmpty()) {
        text += section(warningsHeading(warnings_.size()), warnings_, false);
    }
    if (!listedTwice_.isEmpty()) {
        text += section(listedTwiceHeading(listedTwice_.size()), listedTwice_, false);
    }
    for (const QString& note : notes_) {
        text += kBreak + kBreak + note;
    }
    // Drops the two breaks that open the first section or note; an empty report gives the empty
    // text.
    return text.mid(2 * kBreak.size());
}

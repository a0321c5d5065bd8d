#include "conversion/ResultCommit.h"

#include "conversion/AiffCheck.h"
#include "conversion/AiffTrim.h"
#include "conversion/ConverterVerdict.h"
#include "conversion/LeftOutChunks.h"
#include "conversion/MarkerCarry.h"
#include "conversion/RiffChunks.h"
#include "conversion/SoundChunkCheck.h"
#include "conversion/SourceFrames.h"
#include "conversion/TagCarry.h"
#include "conversion/TemporaryResult.h"
#include "paths/FileStatus.h"
#include "paths/PathHelpers.h"

namespace {

// Why the written result does not count, or the empty text; what could not be checked goes to
// the warnings.
QString resultProblem(const TemporaryResult& result, const QString& source,
                      const RiffLayout& layout, QStringList& warnings) {
    if (!IsFolder(FolderOfPath(result.resultPath())).value_or(false)) {
        return kOutputFolderGone;
    }
    const std::optional<struct stat> written = StatusOf(result.path());
    if (!written || written->st_size <= 0) {
        return QStringLiteral("the converter made no output file");
    }
    AiffCheck check = CheckAiff(result.path());
    if (!check.problem.isEmpty()) {
        return check.problem;
    }
    if (check.formSizeOff) {
        if (const QString error = SetFormSize(result.path()); !error.isEmpty()) {
            return QStringLiteral("the result's header could not be mended (%1)").arg(error);
        }
    }
    warnings << SoundChunkWarnings(layout);
    // The result is never compared with the converter's own count: that could not fail. An Ogg
    // stream's length is never exact, and the sound library would read all its tags to say so.
    SourceLength length = layout.isOgg ? SourceLength{} : ExactSourceFrames(source);
    if (!length.uncheckable.isEmpty()) {
        warnings << QStringLiteral("its length could not be checked: ") + length.uncheckable;
    }
    // Chunks after sound of unknown length are not sound, though the converter reads them so.
    if (const std::optional<qint64> sound = FramesBeforeTrailingChunks(source, layout, warnings)) {
        if (check.frames > *sound) {
            if (const QString error = TrimAiffFrames(result.path(), *sound); !error.isEmpty()) {
                return QStringLiteral(
                           "the chunks after its sound could not be cut from the "
                           "result (%1)")
                    .arg(error);
            }
            check.frames = *sound;
        }
        length.frames = sound;
    }
    if (length.frames && *length.frames != check.frames) {
        return QStringLiteral("the result holds %1 of the source's %2 sample frames")
            .arg(GroupedNumber(check.frames), GroupedNumber(*length.frames));
    }
    return {};
}

}  // namespace

bool CommitClaim::abandon() {
    Stage stage = Stage::Working;
    return stage_.compare_exchange_strong(stage, Stage::Abandoned) || stage == Stage::Abandoned;
}

bool CommitClaim::claimRename() {
    Stage stage = Stage::Working;
    return stage_.compare_exchange_strong(stage, Stage::Renaming);
}

CommitOutcome CommitResult(TemporaryResult& result, const QString& source, CommitClaim& claim) {
    CommitOutcome outcome;
    // Checked before each step: the run that abandoned the commit removes the hidden file.
    const auto abandoned = [&] {
        if (!claim.isAbandoned()) {
            return false;
        }
        result.forget();
        outcome.failure = QStringLiteral("the run ended before the result took its place");
        return true;
    };
    if (abandoned()) {
        return outcome;
    }
    // The source's chunks, read once for the checks and the tags.
    const RiffLayout layout = ReadRiffLayout(source);
    outcome.failure = resultProblem(result, source, layout, outcome.warnings);
    if (outcome.failure.isEmpty() && !abandoned()) {
        // The markers before the tags: writing them reads the result's chunks, a long tag too.
        if (!layout.isOgg) {
            outcome.warnings << CarryMarkers(source, result.path());
        }
        outcome.warnings << LeftOutChunks(layout);
        const CarriedTags tags = CarryTags(source, layout, result.path());
        outcome.warnings << tags.warnings;
        outcome.failure = tags.failure;
    }
    if (outcome.failure.isEmpty() && !abandoned()) {
        if (const AiffCheck carried = CheckAiff(result.path()); !carried.problem.isEmpty()) {
            outcome.failure = carried.problem;
        }
    }
    if (outcome.failure.isEmpty() && !abandoned()) {
        outcome.failure = result.commit([&claim] { return claim.claimRename(); });
    }
    if (!outcome.failure.isEmpty() && !abandoned()) {
        result.discard();
    }
    return outcome;
}

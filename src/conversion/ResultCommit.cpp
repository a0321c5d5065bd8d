#include "conversion/ResultCommit.h"

#include "conversion/AiffCheck.h"
#include "conversion/ConverterVerdict.h"
#include "conversion/SourceFrames.h"
#include "conversion/TagCarry.h"
#include "conversion/TemporaryResult.h"
#include "paths/FileStatus.h"
#include "paths/PathHelpers.h"

namespace {

// Why the written result does not count, or the empty text.
QString resultProblem(const TemporaryResult& result, const QString& source) {
    if (!IsFolder(FolderOfPath(result.resultPath())).value_or(false)) {
        return kOutputFolderGone;
    }
    const std::optional<struct stat> written = StatusOf(result.path());
    if (!written || written->st_size <= 0) {
        return QStringLiteral("the converter made no output file");
    }
    const AiffCheck check = CheckAiff(result.path());
    if (!check.problem.isEmpty()) {
        return check.problem;
    }
    const std::optional<qint64> sourceFrames = ExactSourceFrames(source);
    if (sourceFrames && *sourceFrames != check.frames) {
        return QStringLiteral("the result holds %1 of the source's %2 sample frames")
            .arg(GroupedNumber(check.frames), GroupedNumber(*sourceFrames));
    }
    return {};
}

}  // namespace

CommitOutcome CommitResult(TemporaryResult& result, const QString& source) {
    CommitOutcome outcome;
    outcome.failure = resultProblem(result, source);
    if (outcome.failure.isEmpty()) {
        if (const QString problem = CarryTags(source, result.path()); !problem.isEmpty()) {
            outcome.warnings << QStringLiteral("its tags could not be carried over: ") + problem;
        } else if (const AiffCheck tagged = CheckAiff(result.path()); !tagged.problem.isEmpty()) {
            outcome.failure = tagged.problem;
        }
    }
    if (outcome.failure.isEmpty()) {
        outcome.failure = result.commit();
    }
    if (!outcome.failure.isEmpty()) {
        result.discard();
    }
    return outcome;
}

/*
 * Records the Samples folder's file list as one scrambled setting and later adds those files back
 * to the list through the intake queue. The recorded value is the paths joined by "|", so the
 * loader splits on the same character. On load, existence is checked on the worker and the list's
 * rows are checked on the window's thread; the offer to open the folder comes last.
 */
#include "intake/SampleFiles.h"

#include <QUrl>
#include <memory>

#include "common/FileList.h"
#include "common/IntakeQueue.h"
#include "intake/Scramble.h"
#include "paths/FolderListing.h"
#include "paths/PathHelpers.h"
#include "settings/Settings.h"
#include "shell/Dialogs.h"

QString SamplesFolder(const QString& programFolder) {
    return programFolder + QStringLiteral("/Samples/");
}

void TakeSampleSnapshot(const QString& programFolder) {
    const QString folder = SamplesFolder(programFolder);
    QStringList paths;
    // Takes every regular file, hidden ones included, in the order the file system lists them.
    for (const QString& name : ListFilesInFolder(folder, QStringLiteral("*.*"))) {
        paths.append(folder + name);
    }
    Settings::write(Settings::kSnapshot, ScrambleText(paths.join(QLatin1Char('|')), kScrambleKey));
}

namespace {

void OfferSamplesFolder(const QString& folder) {
    const MsgResult answer = MsgBox(
        QStringLiteral("Would you like this software to open the folder where these sample files "
                       "are stored (so that you can view them before working with them)?"),
        MsgButtons::YesNo);
    // A failed open is told only after Yes; No does nothing.
    if (answer == MsgResult::Yes && !dialogs().openInDesktop(QUrl::fromLocalFile(folder))) {
        MsgBox(
            QStringLiteral("The folder %1 could not be opened in the file manager.").arg(folder));
    }
}

}  // namespace

bool ListContainsText(const FileList& list, const QString& text) {
    bool found = false;
    // Rows are numbered from 1, and the whole list is scanned.
    for (int row = 1; row <= list.rowCount(); ++row) {
        if (list.rowPath(row) == text) {
            found = true;
        }
    }
    return found;
}

void LoadSampleFiles(FileList& list, IntakeQueue& queue, const QString& programFolder) {
    const QString record = UnscrambleText(
        Settings::read(Settings::kSnapshot, Settings::kSnapshotAbsentForLoader), kScrambleKey);
    // Which recorded files exist is asked on the worker; which of them the list lacks, at the
    // addition's turn, when the rows before it have landed.
    auto existing = std::make_shared<QStringList>();
    queue.enqueue({[record, existing](RowSink& rows) {
                       // An empty record splits into one empty path, which IsExistingFile refuses,
                       // so nothing is added.
                       for (const QString& path : record.split(QLatin1Char('|'))) {
                           if (rows.stopRequested()) {
                               return;
                           }
                           // A record edited by hand may hold anything: only files that exist
                           // are added.
                           if (IsExistingFile(path)) {
                               existing->append(path);
                           }
                       }
                   },
                   [&list, existing] {
                       for (const QString& path : *existing) {
                           // The check is against the rows present at this turn, so a file already
                           // in the list is not added again.
                           if (!ListContainsText(list, path)) {
                               list.AppendFileRow(path);
                           }
                       }
                   },
                   [folder = SamplesFolder(programFolder)] { OfferSamplesFolder(folder); }});
}

#include <QPushButton>
#include <QTest>
#include <QThread>
#include <stdexcept>

#include "common/FileList.h"
#include "common/FileListModel.h"
#include "common/IntakeQueue.h"
#include "common/MousePointer.h"
#include "core/AppError.h"
#include "intake/AddFolder.h"
#include "intake/SkippedItems.h"
#include "shell/ErrorTrap.h"
#include "support/CollectingSink.h"
#include "support/FileTree.h"
#include "support/FormFixture.h"

namespace {

// A tree of 4,000 WAV files in 40 folders: a walk long enough to still be under way when the
// test asks for more.
QString largeTree(FileTree& tree) {
    for (int folder = 0; folder < 40; ++folder) {
        for (int file = 0; file < 100; ++file) {
            tree.file(QStringLiteral("big/f%1/t%2.wav").arg(folder).arg(file));
        }
    }
    return tree.root() + QStringLiteral("/big");
}

// The rows the walk gives for a folder, walked directly on this thread.
QStringList walked(const QString& folder) {
    CollectingSink sink;
    SkippedItems skipped;
    AddFolderTreeFiles(sink, skipped, folder, QStringLiteral("*.wav"));
    return sink.rows;
}

void clickAddFolder(FormFixture& f, const QString& folder) {
    f.dialogs().inputAnswers.enqueue(QStringLiteral("wav"));
    f.dialogs().folderAnswers.enqueue(folder);
    QTest::mouseClick(ui(f).PushButton3, Qt::LeftButton);
}

// Hands rows and failures on to another sink; the first question whether to stop fails.
class FailingOnceSink final : public RowSink {
public:
    explicit FailingOnceSink(RowSink& target) : target_(target) {}
    void addRow(const QString& path, const QString& root) override { target_.addRow(path, root); }
    bool stopRequested() const override {
        if (!failed_) {
            failed_ = true;
            throw AppError(QStringLiteral("Out of memory"));
        }
        return target_.stopRequested();
    }
    void trapFailed(const QString& description, const QString& identifier, int line) override {
        target_.trapFailed(description, identifier, line);
    }

private:
    RowSink& target_;
    mutable bool failed_ = false;
};

}  // namespace

// Additions to the list: walks on the worker, landing in the order they were asked for.
class IntakeQueueTest : public QObject {
    Q_OBJECT
private slots:
    void eachAdditionLandsAsOneBlockInTheOrderAsked();
    void closingEndsTheWalkAtOnce();
    void aWalkEndsAtItsNextStepWhenAsked();
    void aFailedStepIsShownOnTheWindowsThread();
    void aFailedAdditionIsTold();
};

void IntakeQueueTest::eachAdditionLandsAsOneBlockInTheOrderAsked() {
    FormFixture f;
    FileTree tree;
    const QString big = largeTree(tree);
    const QStringList small{tree.file(QStringLiteral("small/1.wav")),
                            tree.file(QStringLiteral("small/2.wav")),
                            tree.file(QStringLiteral("small/sub/3.wav"))};
    // The pointer as the window shows it whenever rows land.
    QList<int> seen;
    QObject watcher;
    QObject::connect(f->listModel(), &QAbstractItemModel::rowsInserted, &watcher,
                     [&] { seen << f->mousePointer(); });

    clickAddFolder(f, big);
    QVERIFY(!f->intakeQueue().isIdle());  // the first walk is under way
    // Picked in the file dialog and a second walk, both asked for while the first one runs.
    f.dialogs().fileAnswers.enqueue({QStringLiteral("/m/picked.wav")});
    QTest::mouseClick(ui(f).PushButton1, Qt::LeftButton);
    clickAddFolder(f, tree.root() + QStringLiteral("/small"));
    QCOMPARE(f->mousePointer(), MousePointer::kHourglass);
    QVERIFY(f.waitForIntake());

    const QStringList bigRows = walked(big);
    QCOMPARE(bigRows.size(), 4000);
    QCOMPARE(rowPaths(f->fileList()), bigRows + QStringList{"/m/picked.wav"} + small);
    QVERIFY(!seen.isEmpty());
    QVERIFY(std::all_of(seen.begin(), seen.end(),
                        [](int pointer) { return pointer == MousePointer::kHourglass; }));
    QCOMPARE(f->mousePointer(), MousePointer::kDefault);
    QVERIFY(f.dialogs().messages().isEmpty());
}

void IntakeQueueTest::closingEndsTheWalkAtOnce() {
    FormFixture f;
    FileTree tree;
    const QString big = largeTree(tree);
    bool underWay = false;
    bool idleAfterClose = false;
    int pointerAfterClose = -1;
    // The program ends through its event loop as its window closes.
    QCOMPARE(f.closeInEventLoop(
                 [&] {
                     clickAddFolder(f, big);
                     underWay = !f->intakeQueue().isIdle();
                 },
                 [&] {
                     idleAfterClose = f->intakeQueue().isIdle();
                     pointerAfterClose = f->mousePointer();
                 }),
             0);
    QVERIFY(underWay);
    // Back from the close, the walk was over: nothing of it landed later, no box came, and the
    // hourglass was gone.
    QVERIFY(idleAfterClose);
    QCOMPARE(pointerAfterClose, MousePointer::kDefault);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(f->fileList().rowCount(), 0);
    QCOMPARE(f.dialogs().messages().size(), 0);
    // Nothing is asked for after the close.
    clickAddFolder(f, big);
    QVERIFY(f->intakeQueue().isIdle());
}

void IntakeQueueTest::aWalkEndsAtItsNextStepWhenAsked() {
    FileTree tree;
    const QString big = largeTree(tree);
    CollectingSink sink;
    sink.stopWhen = [&sink] { return !sink.rows.isEmpty(); };
    SkippedItems skipped;
    AddFolderTreeFiles(sink, skipped, big, QStringLiteral("*.wav"));
    QCOMPARE(sink.rows.size(), 1);
    QVERIFY(sink.failures.isEmpty());
}

void IntakeQueueTest::aFailedStepIsShownOnTheWindowsThread() {
    FormFixture f;
    FileTree tree;
    const QStringList files{tree.file(QStringLiteral("a.wav")),
                            tree.file(QStringLiteral("sub/b.wav"))};
    QList<QThread*> shownOn;
    f.dialogs().whileShown = [&](const ScriptedDialogs::Box&) {
        shownOn << QThread::currentThread();
    };
    const QString root = tree.root();
    f->intakeQueue().enqueue({[root](RowSink& rows) {
                                  FailingOnceSink failing(rows);
                                  SkippedItems skipped;
                                  AddFolderTreeFiles(failing, skipped, root,
                                                     QStringLiteral("*.wav"));
                              },
                              {},
                              {}});
    QVERIFY(f.waitForIntake());
    // The walk went on past its failed step, which the standard box reported.
    QCOMPARE(rowPaths(f->fileList()), files);
    const auto messages = f.dialogs().messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().caption, QStringLiteral("Application Error"));
    QCOMPARE(messages.first().icon, MsgIcon::Warning);
    QCOMPARE(messages.first().text, ErrorTrap::messageText(QStringLiteral("Out of memory"),
                                                           TrapId::kGetSubDirectories2016, 104));
    QCOMPARE(shownOn, QList<QThread*>{qApp->thread()});
}

void IntakeQueueTest::aFailedAdditionIsTold() {
    FormFixture f;
    f->intakeQueue().enqueue({[](RowSink& rows) {
                                  rows.addRow(QStringLiteral("/m/first.wav"), QString());
                                  throw std::runtime_error("Disk gone");
                              },
                              {},
                              {}});
    f->intakeQueue().addRows({QStringLiteral("/m/after.wav")});
    QVERIFY(f.waitForIntake());
    // The rows found before the failure stay, and the additions after it still come.
    QCOMPARE(rowPaths(f->fileList()), (QStringList{"/m/first.wav", "/m/after.wav"}));
    const auto messages = f.dialogs().messages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().text.contains(QStringLiteral("Disk gone")),
             qPrintable(messages.first().text));
    QCOMPARE(messages.first().icon, MsgIcon::Warning);
    QCOMPARE(f->mousePointer(), MousePointer::kDefault);
}

QTEST_MAIN(IntakeQueueTest)
#include "test_intake_queue.moc"

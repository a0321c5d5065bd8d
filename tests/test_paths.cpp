/*
 * Tests the path helpers: splitting a path into folder, file name and name without extension,
 * collapsing doubled separators, checking existence and folder-ness, and deleting a file. The text
 * helpers take the separator as an argument and work on plain strings, so the Windows cases run
 * here with no Windows file system. The existence and deletion checks work on real files in
 * temporary trees, and deletion runs with an ordinary user's rights so folder permissions decide
 * the outcome.
 */
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "paths/PathHelpers.h"
#include "support/FileTree.h"

class PathHelpersTest : public QObject {
    Q_OBJECT
private slots:
    void textHelpers_data();
    void textHelpers();
    void collapse_data();
    void collapse();
    void existenceAndFolders();
    void deleteFile_data();
    void deleteFile();
};

void PathHelpersTest::textHelpers_data() {
    // A one-character string per row; the test passes sep[0] to each helper.
    QTest::addColumn<QString>("sep");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stripped");
    // The Windows examples exactly as written, then the same with "/".
    QTest::newRow("win file") << "\\"
                              << "C:\\a\\b.wav"
                              << "C:\\a\\"
                              << "b.wav"
                              << "b";
    QTest::newRow("win bare name") << "\\"
                                   << "b.wav"
                                   << ""
                                   << "b.wav"
                                   << "b";
    // A path that ends in a separator has an empty name, and its folder is the whole path,
    // trailing separator included.
    QTest::newRow("win trailing") << "\\"
                                  << "C:\\a\\"
                                  << "C:\\a\\"
                                  << ""
                                  << "";
    QTest::newRow("win dots") << "\\"
                              << "C:\\a\\a.b.wav"
                              << "C:\\a\\"
                              << "a.b.wav"
                              << "a.b";
    // A name whose only dot is its first character keeps it: ".wav" is not treated as an
    // extension.
    QTest::newRow("win leading dot") << "\\"
                                     << "C:\\a\\.wav"
                                     << "C:\\a\\"
                                     << ".wav"
                                     << ".wav";
    QTest::newRow("win no ext") << "\\"
                                << "C:\\a\\noext"
                                << "C:\\a\\"
                                << "noext"
                                << "noext";
    // A trailing dot is stripped like an empty extension: "a." gives "a", and the folder is "C:\\"
    // with its separator.
    QTest::newRow("win dot last") << "\\"
                                  << "C:\\a."
                                  << "C:\\"
                                  << "a."
                                  << "a";
    QTest::newRow("posix file") << "/"
                                << "/home/u/b.wav"
                                << "/home/u/"
                                << "b.wav"
                                << "b";
    QTest::newRow("posix bare") << "/"
                                << "b.wav"
                                << ""
                                << "b.wav"
                                << "b";
    QTest::newRow("posix trailing") << "/"
                                    << "/home/u/"
                                    << "/home/u/"
                                    << ""
                                    << "";
    QTest::newRow("posix root file") << "/"
                                     << "/x.wav"
                                     << "/"
                                     << "x.wav"
                                     << "x";
    QTest::newRow("posix leading dot") << "/"
                                       << "/a/.wav"
                                       << "/a/"
                                       << ".wav"
                                       << ".wav";
    QTest::newRow("posix a.") << "/"
                              << "/a/a."
                              << "/a/"
                              << "a."
                              << "a";
    // An empty path gives empty results from all three helpers.
    QTest::newRow("empty") << "/"
                           << ""
                           << ""
                           << ""
                           << "";
}

void PathHelpersTest::textHelpers() {
    QFETCH(QString, sep);
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, stripped);
    QCOMPARE(FolderOfPath(path, sep[0]), folder);
    QCOMPARE(FileNameOfPath(path, sep[0]), name);
    // StripExtension is fed the name, not the whole path, so dots in folder names never reach it.
    QCOMPARE(StripExtension(FileNameOfPath(path, sep[0])), stripped);
}

void PathHelpersTest::collapse_data() {
    QTest::addColumn<QString>("sep");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("win double") << "\\"
                                << "C:\\a\\\\b.aif"
                                << "C:\\a\\b.aif";
    // One pass only: a run of three separators loses one and leaves two, as pairs are replaced
    // left to right without a second pass.
    QTest::newRow("win triple, one pass") << "\\"
                                          << "C:\\a\\\\\\b"
                                          << "C:\\a\\\\b";
    // A leading double backslash, as in a network path, is kept while the inner pair collapses.
    QTest::newRow("win network") << "\\"
                                 << "\\\\srv\\share\\\\x.aif"
                                 << "\\\\srv\\share\\x.aif";
    QTest::newRow("win four leading") << "\\"
                                      << "\\\\\\\\srv\\x"
                                      << "\\\\srv\\x";
    // With a backslash separator, a single leading separator is doubled: "\\dir\\x" becomes
    // "\\\\dir\\x".
    QTest::newRow("win one leading") << "\\"
                                     << "\\dir\\x"
                                     << "\\\\dir\\x";
    // Five backslashes alone come out as two, the same leading pair as a network path.
    QTest::newRow("win only separators") << "\\"
                                         << "\\\\\\\\\\"
                                         << "\\\\";
    QTest::newRow("win empty") << "\\"
                               << ""
                               << "";
    QTest::newRow("posix double") << "/"
                                  << "/a//b.aif"
                                  << "/a/b.aif";
    QTest::newRow("posix triple, one pass") << "/"
                                            << "/a///b"
                                            << "/a//b";
    // With "/", a leading run collapses fully to one, unlike the one-pass rule inside the path.
    QTest::newRow("posix leading run") << "/"
                                       << "////srv/x"
                                       << "/srv/x";
    QTest::newRow("posix two leading") << "/"
                                       << "//home//x"
                                       << "/home/x";
    QTest::newRow("posix one leading") << "/"
                                       << "/dir/x"
                                       << "/dir/x";
    QTest::newRow("posix only separators") << "/"
                                           << "/////"
                                           << "/";
    QTest::newRow("posix relative") << "/"
                                    << "a//b"
                                    << "a/b";
    QTest::newRow("posix empty") << "/"
                                 << ""
                                 << "";
    // Only the separator passed in is collapsed; backslashes under "/" are left as they are.
    QTest::newRow("posix keeps backslashes") << "/"
                                             << "/a\\\\b"
                                             << "/a\\\\b";
}

void PathHelpersTest::collapse() {
    QFETCH(QString, sep);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(CollapseDoubleSeparators(path, sep[0]), expected);
}

void PathHelpersTest::existenceAndFolders() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ä b.wav"));
    // The temporary QFile is destroyed at the end of the statement, leaving an empty file with a
    // non-ASCII name.
    QFile(file).open(QIODevice::WriteOnly);
    const QString missing = dir.filePath(QStringLiteral("missing"));

    QVERIFY(PathExists(file));
    QVERIFY(PathExists(dir.path()));
    QVERIFY(!PathExists(missing));
    QVERIFY(!PathExists(QString()));

    QCOMPARE(IsFolder(dir.path()), std::optional<bool>(true));
    QCOMPARE(IsFolder(file), std::optional<bool>(false));
    // IsFolder gives no value for a missing path rather than false, so callers can tell "not a
    // folder" from "not there".
    QVERIFY(!IsFolder(missing).has_value());
    // An empty optional compares unequal to true, so a missing path never counts as a folder.
    QVERIFY(IsFolder(missing) != true);
}

void PathHelpersTest::deleteFile_data() {
    // "read-only file": mode 0444 in a folder everyone may write; "locked folder": a file in a
    // folder its user may not write; "folder": the path names a folder.
    QTest::addColumn<QString>("subject");
    QTest::addColumn<bool>("remains");
    QTest::newRow("read-only file") << "read-only file" << false;
    QTest::newRow("file in a locked folder") << "locked folder" << true;
    QTest::newRow("missing file") << "missing" << false;
    QTest::newRow("folder") << "folder" << true;
}

void PathHelpersTest::deleteFile() {
    QFETCH(QString, subject);
    QFETCH(bool, remains);
    FileTree tree;
    tree.openToEveryone();
    const bool locked = subject == QLatin1String("locked folder");
    QString path = tree.folder(QStringLiteral("out")) + QStringLiteral("/x.aif");
    if (subject == QLatin1String("folder")) {
        // In this row x.aif itself is a folder, so RemoveFile is asked to delete a folder.
        path = tree.folder(QStringLiteral("out/x.aif"));
    } else if (subject != QLatin1String("missing")) {
        tree.file(QStringLiteral("out/x.aif"));
        // The file's own mode does not decide the outcome: a 0444 file in a 0777 folder is
        // removed, while a 0644 file in a 0555 folder is not.
        tree.setMode(QStringLiteral("out/x.aif"), locked ? 0644 : 0444);
    }
    tree.setMode(QStringLiteral("out"), locked ? 0555 : 0777);
    bool removed = false;
    {
        // Root may delete anything: the delete runs with an ordinary user's rights.
        const UnprivilegedFileAccess user;
        if (::geteuid() == 0 && !user.active()) {
            QSKIP("no unprivileged user to delete as");
        }
        removed = RemoveFile(path);
    }
    // Only the read-only file row reports success; the missing row reports failure even though the
    // path is then absent.
    QCOMPARE(removed, subject == QLatin1String("read-only file"));
    QCOMPARE(PathExists(path), remains);
}

QTEST_GUILESS_MAIN(PathHelpersTest)
#include "test_paths.moc"

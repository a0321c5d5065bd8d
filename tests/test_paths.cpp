#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "core/AppError.h"
#include "paths/PathHelpers.h"

class PathHelpersTest : public QObject {
    Q_OBJECT
private slots:
    void textHelpers_data();
    void textHelpers();
    void collapse_data();
    void collapse();
    void existenceAndFolders();
    void quietAndForcedDelete();
    void writeBytes();
};

void PathHelpersTest::textHelpers_data() {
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
    QCOMPARE(StripExtension(FileNameOfPath(path, sep[0])), stripped);
}

void PathHelpersTest::collapse_data() {
    QTest::addColumn<QString>("sep");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("win double") << "\\"
                                << "C:\\a\\\\b.aif"
                                << "C:\\a\\b.aif";
    QTest::newRow("win triple, one pass") << "\\"
                                          << "C:\\a\\\\\\b"
                                          << "C:\\a\\\\b";
    QTest::newRow("win network") << "\\"
                                 << "\\\\srv\\share\\\\x.aif"
                                 << "\\\\srv\\share\\x.aif";
    QTest::newRow("win four leading") << "\\"
                                      << "\\\\\\\\srv\\x"
                                      << "\\\\srv\\x";
    QTest::newRow("win one leading") << "\\"
                                     << "\\dir\\x"
                                     << "\\\\dir\\x";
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
    QTest::newRow("posix keeps backslashes") << "/"
                                             << "/a\\\\b"
                                             << "/a\\\\b";
}

void PathHelpersTest::collapse() {
    QFETCH(QString, sep);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(CollapseDoubleBackslashes(path, sep[0]), expected);
}

void PathHelpersTest::existenceAndFolders() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ä b.wav"));
    QFile(file).open(QIODevice::WriteOnly);
    const QString missing = dir.filePath(QStringLiteral("missing"));

    QVERIFY(PathExists(file));
    QVERIFY(PathExists(dir.path()));
    QVERIFY(!PathExists(missing));
    QVERIFY(!PathExists(QString()));

    QCOMPARE(IsFolder(dir.path()), std::optional<bool>(true));
    QCOMPARE(IsFolder(file), std::optional<bool>(false));
    QVERIFY(!IsFolder(missing).has_value());
    QVERIFY(IsFolder(missing) != true);
}

void PathHelpersTest::quietAndForcedDelete() {
    QTemporaryDir dir;
    // A missing file: nothing happens, nothing is thrown.
    DeleteFileQuietly(dir.filePath(QStringLiteral("missing.aif")));

    const QString readOnly = dir.filePath(QStringLiteral("ro.aif"));
    QFile(readOnly).open(QIODevice::WriteOnly);
    QVERIFY(::chmod(QFile::encodeName(readOnly).constData(), 0444) == 0);
    DeleteFileQuietly(readOnly);
    QVERIFY(!PathExists(readOnly));

    // A folder is neither removed nor has its mode changed.
    const QString folder = dir.filePath(QStringLiteral("sub"));
    QVERIFY(QDir().mkdir(folder));
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    DeleteFileQuietly(folder);
    struct stat info {};
    QVERIFY(::stat(QFile::encodeName(folder).constData(), &info) == 0);
    QCOMPARE(info.st_mode & 0777, 0555u);

    try {
        ForceDeleteFile(dir.filePath(QStringLiteral("missing.aif")));
        QFAIL("a missing file cannot be deleted");
    } catch (const AppError& failure) {
        QCOMPARE(failure.description(), QStringLiteral("No such file or directory"));
    }
}

void PathHelpersTest::writeBytes() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tool.bin"));
    const QByteArray bytes("\0\1\2binary\xff", 10);
    WriteBytesToFile(bytes, path);
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), bytes);
    written.close();

    // An existing file is left as it is, whatever it holds.
    WriteBytesToFile(QByteArray("other"), path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), bytes);

    QVERIFY_THROWS_EXCEPTION(AppError,
                             WriteBytesToFile(bytes, dir.filePath(QStringLiteral("no/such/x"))));
}

QTEST_GUILESS_MAIN(PathHelpersTest)
#include "test_paths.moc"

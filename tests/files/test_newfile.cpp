// The files the program makes: whole or not at all, with the user's umask, never
// over another file when only added, and nothing left behind in their folder; the
// temporary files a killed program left are cleared away once they are stale.
// Every case runs with files made unnamed and, as on a file system that cannot,
// with a temporary name.
#include "TestFiles.h"
#include "files/FileAccess.h"
#include "files/NewFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets the process's umask for the life of the object.
class Umask {
public:
    explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
    ~Umask() { ::umask(previous_); }

private:
    mode_t previous_;
};

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(~0u);
}

// What the folder holds besides `expected`: a temporary file left behind shows here.
QStringList othersIn(const QString& folder, const QStringList& expected) {
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : expected)
        names.removeAll(name);
    return names;
}

// Makes the file's last change `secondsAgo` in the past, the file itself when it is a link.
void age(const QString& path, int secondsAgo) {
    const timespec when{std::time(nullptr) - secondsAgo, 0};
    const timespec times[2] = {when, when};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// The two ways a file is made before it is named.
void addWayColumn() {
    QTest::addColumn<bool>("unnamed");
}

class UnnamedFiles {
public:
    explicit UnnamedFiles(bool allowed) { PreparedFile::setUnnamedFilesAllowed(allowed); }
    ~UnnamedFiles() { PreparedFile::setUnnamedFilesAllowed(true); }
};

} // namespace

class TestNewFile : public QObject {
    Q_OBJECT
private slots:
    void permissions_data() {
        QTest::addColumn<bool>("unnamed");
        QTest::addColumn<int>("mask");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("newFile");  // a file only added
        QTest::addColumn<int>("replaced"); // a file written in place of none
        for (const bool unnamed : {true, false}) {
            const char* way = unnamed ? "unnamed" : "named";
            QTest::addRow("%s, umask 022", way) << unnamed << 022 << false << 0644 << 0644;
            QTest::addRow("%s, umask 077", way) << unnamed << 077 << false << 0600 << 0600;
            QTest::addRow("%s, umask 002", way) << unnamed << 002 << false << 0664 << 0664;
            QTest::addRow("%s, umask 022, read-only", way) << unnamed << 022 << true << 0444 << 0644;
            QTest::addRow("%s, umask 077, read-only", way) << unnamed << 077 << true << 0400 << 0600;
        }
    }
    // One rule for every file the program makes: what the umask gives; a file only
    // ever added and kept unchanged then loses its write permissions.
    void permissions() {
        QFETCH(bool, unnamed);
        QFETCH(int, mask);
        QFETCH(bool, readOnly);
        QFETCH(int, newFile);
        QFETCH(int, replaced);
        QTemporaryDir dir;
        const UnnamedFiles way(unnamed);
        const Umask userMask{mode_t(mask)};
        NewFile file(dir.path(), "bytes", readOnly);
        QVERIFY(file.prepare());
        QCOMPARE(file.claim(dir.filePath("added")), NewFile::Claim::Taken);
        QCOMPARE(modeOf(dir.filePath("added")), mode_t(newFile));
        QVERIFY(ReplaceFile(dir.filePath("written"), "bytes"));
        QCOMPARE(modeOf(dir.filePath("written")), mode_t(replaced));
        QCOMPARE(fileBytes(dir.filePath("added")), QByteArray("bytes"));
        QCOMPARE(othersIn(dir.path(), {"added", "written"}), QStringList());
    }

    void replace_keepsTheFilesPermissionsAndLinks_data() {
        addWayColumn();
        QTest::newRow("unnamed") << true;
        QTest::newRow("named") << false;
    }
    // A file replaced keeps its own permissions; a link stays a link to the file replaced.
    void replace_keepsTheFilesPermissionsAndLinks() {
        QFETCH(bool, unnamed);
        QTemporaryDir dir;
        const UnnamedFiles way(unnamed);
        writeFile(dir.filePath("target"), "old");
        QVERIFY(QFile::setPermissions(dir.filePath("target"), QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(QFile::link(dir.filePath("target"), dir.filePath("link")));
        QVERIFY(ReplaceFile(dir.filePath("link"), "new bytes"));
        QCOMPARE(fileBytes(dir.filePath("target")), QByteArray("new bytes"));
        QVERIFY(QFileInfo(dir.filePath("link")).isSymLink());
        QCOMPARE(modeOf(dir.filePath("target")), mode_t(0600));
        QCOMPARE(othersIn(dir.path(), {"target", "link"}), QStringList());
    }

    void claim_neverTakesAUsedName_data() {
        QTest::addColumn<bool>("unnamed");
        QTest::addColumn<QString>("inTheWay");
        for (const bool unnamed : {true, false}) {
            const char* way = unnamed ? "unnamed" : "named";
            QTest::addRow("%s, a file", way) << unnamed << "file";
            QTest::addRow("%s, a link that points nowhere", way) << unnamed << "dangling link";
            QTest::addRow("%s, a folder", way) << unnamed << "folder";
        }
    }
    // A name in use is never taken; the file is named at the next free one, and no
    // temporary file stays.
    void claim_neverTakesAUsedName() {
        QFETCH(bool, unnamed);
        QFETCH(QString, inTheWay);
        QTemporaryDir dir;
        const UnnamedFiles way(unnamed);
        const QString taken = dir.filePath("entry");
        if (inTheWay == "file")
            writeFile(taken, "first");
        else if (inTheWay == "folder")
            QVERIFY(QDir().mkdir(taken));
        else
            QVERIFY(QFile::link(dir.filePath("nowhere"), taken));
        NewFile file(dir.path(), "second", true);
        QVERIFY(file.prepare());
        QCOMPARE(file.claim(taken), NewFile::Claim::NotFree);
        QCOMPARE(file.claim(dir.filePath("entry-2")), NewFile::Claim::Taken);
        QCOMPARE(fileBytes(dir.filePath("entry-2")), QByteArray("second"));
        if (inTheWay == "file")
            QCOMPARE(fileBytes(taken), QByteArray("first"));
        QCOMPARE(othersIn(dir.path(), {"entry", "entry-2"}), QStringList());
    }

    // A set of files takes the first try whose names are all free, the names that
    // must only be free included; a set whose later name was taken in the meantime
    // gives up the names it had and goes on; no try left is the program's own reason.
    void addNewFiles_takeTheFirstFreeSet_data() {
        QTest::addColumn<bool>("unnamed");
        QTest::addColumn<QStringList>("inTheWay");    // files there before
        QTest::addColumn<QString>("sameNameTwiceAt"); // the try whose set names one file twice
        QTest::addColumn<QStringList>("named");       // empty: nothing added
        for (const bool unnamed : {true, false}) {
            const char* way = unnamed ? "unnamed" : "named";
            QTest::addRow("%s, all free", way)
                << unnamed << QStringList() << QString() << QStringList{"a-1", "b-1"};
            QTest::addRow("%s, second name taken", way)
                << unnamed << QStringList{"b-1"} << QString() << QStringList{"a-2", "b-2"};
            QTest::addRow("%s, a name that must be free is taken", way)
                << unnamed << QStringList{"c-1", "a-2"} << QString() << QStringList{"a-3", "b-3"};
            QTest::addRow("%s, a set taken half-way gives its name back", way)
                << unnamed << QStringList() << QStringLiteral("1") << QStringList{"a-2", "b-2"};
            QTest::addRow("%s, every try taken", way)
                << unnamed << QStringList{"a-1", "b-2", "c-3"} << QString() << QStringList();
        }
    }

    void addNewFiles_takeTheFirstFreeSet() {
        QFETCH(bool, unnamed);
        QFETCH(QStringList, inTheWay);
        QFETCH(QString, sameNameTwiceAt);
        QFETCH(QStringList, named);
        QTemporaryDir dir;
        const UnnamedFiles way(unnamed);
        const QString folder = dir.filePath("added");
        QVERIFY(QDir().mkdir(folder));
        for (const QString& name : inTheWay)
            writeFile(folder + u'/' + name, "there before");
        FileProblem problem;
        const auto names = AddNewFiles(
            folder, {"first", "second"}, true, 3,
            [&](int attempt) {
                const QString n = QString::number(attempt);
                const QString a = folder + QStringLiteral("/a-") + n;
                return NewFileNames{{a, n == sameNameTwiceAt ? a : folder + QStringLiteral("/b-") + n},
                                    {folder + QStringLiteral("/c-") + n}};
            },
            &problem);
        QCOMPARE(names.has_value(), !named.isEmpty());
        if (named.isEmpty()) {
            QCOMPARE(problem.kind, FileProblem::Kind::TooManyInOneSecond);
            QCOMPARE(othersIn(folder, inTheWay), QStringList());
            return;
        }
        QCOMPARE(*names, (QStringList{folder + u'/' + named[0], folder + u'/' + named[1]}));
        QCOMPARE(fileBytes(names->at(0)), QByteArray("first"));
        QCOMPARE(fileBytes(names->at(1)), QByteArray("second"));
        QVERIFY(IsReadOnlyFile(names->at(0)) && IsReadOnlyFile(names->at(1)));
        QCOMPARE(othersIn(folder, inTheWay + named), QStringList());
    }

    // A file the disk could not hold leaves nothing: neither the file nor a temporary one.
    void prepare_inAFolderThatIsGone_tellsWhy() {
        QTemporaryDir dir;
        NewFile file(dir.filePath("gone"), "bytes", false);
        FileProblem problem;
        QVERIFY(!file.prepare(&problem));
        QCOMPARE(problem.kind, FileProblem::Kind::System);
        QVERIFY(!problem.systemReason.isEmpty());
        FileProblem replaceProblem;
        QVERIFY(!ReplaceFile(dir.filePath("gone/file"), "bytes", &replaceProblem));
        QCOMPARE(replaceProblem.kind, FileProblem::Kind::System);
    }

    void staleTemporaryFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind"); // file, link, folder
        QTest::addColumn<int>("age");      // seconds since its last change
        QTest::addColumn<bool>("removed");
        const int stale = StaleTemporaryFileSeconds + 60;
        QTest::newRow("our temporary file, stale") << ".detvik-tmp-a1B2c3"
                                                   << "file" << stale << true;
        QTest::newRow("our temporary file, still being written") << ".detvik-tmp-a1B2c3"
                                                                 << "file" << 5 << false;
        QTest::newRow("a second name of an entry, stale") << ".detvik-tmp-Zz9Yy8"
                                                          << "link" << stale << true;
        QTest::newRow("an earlier version's, stale") << ".new-Ab12Cd"
                                                     << "file" << stale << true;
        // Beside the settings file, six letters may well be the user's own copy.
        QTest::newRow("a copy beside the settings file") << "Detvik.ini.backup"
                                                         << "file" << stale << false;
        QTest::newRow("a longer name") << ".detvik-tmp-a1B2c3d"
                                       << "file" << stale << false;
        QTest::newRow("a shorter name") << ".new-Ab12"
                                        << "file" << stale << false;
        QTest::newRow("a folder of that name") << ".detvik-tmp-a1B2c3"
                                               << "folder" << stale << false;
        QTest::newRow("the user's own file") << "notes.txt"
                                             << "file" << stale << false;
        QTest::newRow("an entry") << "20260315-101500-read.pir"
                                  << "file" << stale << false;
    }
    // What a program killed while it named a file left behind goes once it is
    // stale; nothing else in the folder is touched.
    void staleTemporaryFiles() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(int, age);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        writeFile(dir.filePath("entry.pir"), "entry");
        if (kind == "folder")
            QVERIFY(QDir().mkdir(path));
        else if (kind == "link")
            QVERIFY(QFile::link(dir.filePath("entry.pir"), path));
        else
            writeFile(path, "left behind");
        ::age(path, age);
        RemoveStaleTemporaryFiles(dir.path(), {QStringLiteral(".new-??????")});
        QCOMPARE(QFileInfo(path).exists() || QFileInfo(path).isSymLink(), !removed);
        QCOMPARE(fileBytes(dir.filePath("entry.pir")), QByteArray("entry"));
    }
};

QTEST_GUILESS_MAIN(TestNewFile)
#include "test_newfile.moc"

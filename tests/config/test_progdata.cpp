/*
 * Checks ProgData's byte marks and its config-file reads and writes against a 256-byte image. The
 * run tests mark inclusive byte ranges with SetMarks and walk them through allRuns, where
 * FindFirstRun and FindNextRun both move the shared Cursor that CountMarks then counts from. The
 * file tests make their inputs with writeFile in a QTemporaryDir, call ReadConfigFile or
 * WriteConfigFile, and check the buffer, the bytes on disk and, through folderState, that a
 * refused write left every folder entry as it was. FileProblem results are checked for the kind of
 * each failure and where its reason text comes from.
 */
#include "TestFiles.h"
#include "config/Progdata.h"
#include "files/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using Run = QPair<int, int>;

// Each private slot is one test; a slot ending in _data fills the rows QTest feeds to the slot of
// the same name without that ending.
class TestProgData : public QObject {
    Q_OBJECT

    static QList<Run> allRuns(ProgData& data, quint8 mark) {
        // Collects every run of one mark: FindFirstRun gives the first, each FindNextRun the one
        // after the cursor, and the loop stops at the first false, so with nothing marked the list
        // stays empty.
        QList<Run> runs;
        // Start and length only receive each run found; where the next search begins is held by
        // the Cursor inside data.
        int start = -1, length = 0;
        for (bool found = data.FindFirstRun(mark, start, length); found;
             found = data.FindNextRun(mark, start, length))
            runs.append({start, length});
        return runs;
    }

    // Every entry of a folder with its kind as lstat() tells it and, for a link, its
    // target: what a write must leave as it found it.
    static QStringList folderState(const QString& folder) {
        QStringList state;
        // Hidden and system entries are listed too, so a temporary file left behind by a write
        // would show up, and sorting by name lets two states be compared line by line.
        const auto names = QDir(folder).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& name : names) {
            const QString path = folder + u'/' + name;
            struct stat st {};
            // Uses lstat, not stat, so a link is reported as a link rather than as what it leads
            // to. Only the file-type bits of st_mode are kept, written in octal. An entry removed
            // between the listing and lstat is written as vanished.
            if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
                state << name + QStringLiteral(" vanished");
            else
                state << QStringLiteral("%1 mode %2 -> %3")
                             .arg(name)
                             .arg(st.st_mode & S_IFMT, 0, 8)
                             .arg(QFileInfo(path).symLinkTarget());
        }
        return state;
    }

private slots:
    void runFinder_data() {
        QTest::addColumn<QList<Run>>("marked");
        QTest::addColumn<QList<Run>>("expected");
        QTest::addColumn<int>("cursorAfter");
        // Marked pairs are inclusive first and last bytes; expected pairs are start and length, at
        // most 32 bytes each. Here 0..66 is 67 bytes, split as 32 + 32 + 3, and 112..136 is one
        // run of 25, so the cursor ends at 112 + 25 = 137.
        QTest::newRow("read areas") << QList<Run>{{0, 66}, {112, 136}}
                                    << QList<Run>{{0, 32}, {32, 32}, {64, 3}, {112, 25}} << 137;
        // 250..255 is 6 bytes ending at the image's last byte, so the cursor stops at 256, the
        // image size.
        QTest::newRow("tail of image") << QList<Run>{{250, 255}} << QList<Run>{{250, 6}} << 256;
        QTest::newRow("exactly one full run at the end")
            << QList<Run>{{224, 255}} << QList<Run>{{224, 32}} << 256;
        QTest::newRow("single byte at 0") << QList<Run>{{0, 0}} << QList<Run>{{0, 1}} << 1;
        // Bytes 29 to 31 stay unmarked, so 20..28 (9 bytes) and 32..61 (30 bytes) are two runs.
        QTest::newRow("gap splits runs")
            << QList<Run>{{20, 28}, {32, 61}} << QList<Run>{{20, 9}, {32, 30}} << 62;
        // 100..163 is 64 bytes, exactly two full runs.
        QTest::newRow("two full runs back to back")
            << QList<Run>{{100, 163}} << QList<Run>{{100, 32}, {132, 32}} << 164;
        // 0..32 is 33 bytes: one full run and a single byte left over at 32.
        QTest::newRow("one byte past a full run")
            << QList<Run>{{0, 32}} << QList<Run>{{0, 32}, {32, 1}} << 33;
        // With nothing marked, no run is found and the cursor ends at 0.
        QTest::newRow("nothing marked") << QList<Run>{} << QList<Run>{} << 0;
    }

    void runFinder() {
        QFETCH(QList<Run>, marked);
        QFETCH(QList<Run>, expected);
        QFETCH(int, cursorAfter);
        ProgData data;
        for (const Run& r : marked)
            data.SetMarks(r.first, r.second, ProgData::MarkToRead);
        data.SetMarks(5, 3, ProgData::MarkToRead); // last < first marks nothing
        QCOMPARE(data.CountRuns(ProgData::MarkToRead), expected.size());
        QCOMPARE(allRuns(data, ProgData::MarkToRead), expected);
        // After the walk the cursor stands just past the end of the last run found.
        QCOMPARE(data.Cursor, cursorAfter);
        // Counting from the start, wherever the finder's cursor stands.
        QCOMPARE(data.CountRuns(ProgData::MarkToRead), expected.size());
    }

    void runFinder_otherMarksEndARun() {
        ProgData data;
        data.SetMarks(10, 20, ProgData::MarkToWrite);
        // Byte 15 now holds the written mark instead of the to-write mark, so 10..20 splits around
        // it into 10..14 and 16..20, five bytes each.
        data.SetMark(15, ProgData::MarkWritten);
        QCOMPARE(allRuns(data, ProgData::MarkToWrite), (QList<Run>{{10, 5}, {16, 5}}));
        QCOMPARE(data.CountRuns(ProgData::MarkToWrite), 2);
    }

    void findNextRun_atEnd_returnsNotFound() {
        ProgData data;
        data.SetMarks(0, 255, ProgData::MarkToRead);
        // 256 is one past the last byte, so there is nothing left to search.
        data.Cursor = 256;
        int start = -1, length = -1;
        QVERIFY(!data.FindNextRun(ProgData::MarkToRead, start, length));
        // A failed search leaves start as it was.
        QCOMPARE(start, -1);
    }

    void countMarks_countsFromCursor() {
        ProgData data;
        data.SetMarks(10, 12, ProgData::MarkToRead);
        int start = 0, length = 0;
        QVERIFY(data.FindFirstRun(ProgData::MarkToRead, start, length));
        // The only run is 10..12, so the cursor stands at 13 and counting from there finds no
        // marks; with the cursor back at 0, all three are counted.
        QCOMPARE(data.Cursor, 13);
        QCOMPARE(data.CountMarks(ProgData::MarkToRead), 0);
        data.Cursor = 0;
        QCOMPARE(data.CountMarks(ProgData::MarkToRead), 3);
        data.ClearMarks();
        QCOMPARE(data.CountMarks(ProgData::MarkToRead), 0);
    }

    void snapshot_comparesSavedAndEdited() {
        ProgData data;
        QVERIFY(data.IsUnchanged());
        data.Image[40] = 7;
        data.TakeSnapshot();
        QVERIFY(data.IsUnchanged());
        // Changing EditedImage after the snapshot makes IsUnchanged false until that byte is put
        // back.
        data.EditedImage[41] = 1;
        QVERIFY(!data.IsUnchanged());
        data.Image[41] = 1; // the image itself is never compared
        data.EditedImage[41] = 0;
        QVERIFY(data.IsUnchanged());
    }

    void readConfigFile_data() {
        QTest::addColumn<int>("fileSize");
        QTest::addColumn<bool>("ok");
        // The file must hold at least the image size, 256 bytes, to count as read; a longer file
        // is still accepted.
        QTest::newRow("short file") << 100 << false;
        QTest::newRow("exact") << 256 << true;
        QTest::newRow("long file") << 1024 << true;
        QTest::newRow("empty file") << 0 << false;
    }

    void readConfigFile() {
        QFETCH(int, fileSize);
        QFETCH(bool, ok);
        QTemporaryDir dir;
        // Each byte is i * 7 + 1 cut to eight bits, so for i = 40 it is 281 - 256 = 25, and
        // neighbouring bytes always differ.
        QByteArray bytes(fileSize, '\0');
        for (int i = 0; i < fileSize; ++i)
            bytes[i] = char(i * 7 + 1);
        const QString path = dir.filePath("c.pir");
        writeFile(path, bytes);
        quint8 buffer[ProgData::ImageSize];
        // The fill value shows any byte that the read did not set.
        std::memset(buffer, 0xEE, sizeof buffer);
        QCOMPARE(ProgData::ReadConfigFile(path, buffer), ok);
        // Even a failed short read leaves the file's bytes at the front of the buffer and zeros
        // after them. An empty file gives all zeros, and a long file gives only its first 256
        // bytes.
        for (int i = 0; i < ProgData::ImageSize; ++i)
            QCOMPARE(buffer[i], quint8(i < fileSize ? quint8(i * 7 + 1) : 0));
        // QueryFileSize reports the file's whole length, for example 1024 for the long file, and
        // not just the part that was read.
        QCOMPARE(QueryFileSize(path), quint32(fileSize));
    }

    void readConfigFile_missing_leavesBufferAlone() {
        QTemporaryDir dir;
        quint8 buffer[ProgData::ImageSize];
        std::memset(buffer, 0xEE, sizeof buffer);
        QVERIFY(!ProgData::ReadConfigFile(dir.filePath("none.pir"), buffer));
        // A missing file fails before anything reaches the buffer, so both ends keep the fill
        // value.
        QCOMPARE(buffer[0], quint8(0xEE));
        QCOMPARE(buffer[255], quint8(0xEE));
        QCOMPARE(QueryFileSize(dir.filePath("none.pir")), 0u);
        QCOMPARE(QueryFileSize(dir.path()), 0u); // a folder is not a file
        QVERIFY(!ProgData::ReadConfigFile(dir.path(), buffer));
    }

    void writeConfigFile_writesExactly256Bytes() {
        QTemporaryDir dir;
        const QString path = dir.filePath("out.pir");
        writeFile(path, QByteArray(1000, 'x')); // replaced whole, not overwritten in place
        quint8 buffer[ProgData::ImageSize];
        for (int i = 0; i < ProgData::ImageSize; ++i)
            buffer[i] = quint8(255 - i);
        QVERIFY(ProgData::WriteConfigFile(path, buffer));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Only the 256 buffer bytes remain; nothing of the old 1000 is left.
        QCOMPARE(f.readAll(), QByteArray(reinterpret_cast<const char*>(buffer), 256));
        QVERIFY(!(f.permissions() & QFileDevice::WriteOther));
    }

    void writeConfigFile_failure_leavesTargetIntact() {
        QTemporaryDir dir;
        const QString path = dir.filePath("keep.pir");
        writeFile(path, QByteArray(256, 'k'));
        // A file-size limit below 256 bytes makes the write fail part-way, as a full
        // disk would; the existing target must stay as it was.
        struct rlimit old {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        // SIGXFSZ would otherwise end the test process once the limit is passed; with the signal
        // ignored, the write fails with an error instead.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = old;
        limited.rlim_cur = 100;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        quint8 buffer[ProgData::ImageSize] = {};
        const bool wrote = ProgData::WriteConfigFile(path, buffer);
        // The limit and handler are restored before any check, because a failing QVERIFY returns
        // from the slot and would leave them set for the tests that follow.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY(!wrote);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray(256, 'k'));
        // keep.pir is the only file left, so the failed write left no other file in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.pir"});
    }

    void writeConfigFile_readOnlyTarget_isLeftAlone() {
        QTemporaryDir dir;
        const QString path = dir.filePath("locked.pir");
        writeFile(path, QByteArray(256, 'k'));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        QVERIFY(IsReadOnlyFile(path));
        quint8 buffer[ProgData::ImageSize] = {};
        // A read-only target is refused, not replaced with a new writable file.
        QVERIFY(!ProgData::WriteConfigFile(path, buffer));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray(256, 'k'));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"locked.pir"});
        // IsReadOnlyFile is false for a path that does not exist.
        QVERIFY(!IsReadOnlyFile(dir.filePath("missing.pir")));
    }

    // The reason of each failure is the system's or the program's own.
    void fileProblems_nameTheirReason() {
        QTemporaryDir dir;
        quint8 buffer[ProgData::ImageSize] = {};
        FileProblem problem;
        QVERIFY(!ProgData::ReadConfigFile(dir.filePath("none.pir"), buffer, &problem));
        QCOMPARE(problem.kind, FileProblem::Kind::Missing);
        QCOMPARE(problem.reason().fixedText, QStringLiteral("No such file or directory"));

        writeFile(dir.filePath("short.pir"), QByteArray(100, 'x'));
        QVERIFY(!ProgData::ReadConfigFile(dir.filePath("short.pir"), buffer, &problem));
        QCOMPARE(problem.kind, FileProblem::Kind::TooShort);
        // TooShort carries a program text key, and the file's actual size, 100, as its argument.
        QCOMPARE(problem.reason().key, QStringLiteral("REASON-FILE_TOO_SHORT_NN"));
        QCOMPARE(problem.reason().arguments, QStringList{"100"});

        QVERIFY(!ProgData::ReadConfigFile(dir.path(), buffer, &problem));
        QCOMPARE(problem.kind, FileProblem::Kind::NotRegularFile);

        // An empty name fails the same way for reading and for writing.
        for (const bool writing : {false, true}) {
            QVERIFY(writing ? !ProgData::WriteConfigFile(QString(), buffer, &problem)
                            : !ProgData::ReadConfigFile(QString(), buffer, &problem));
            QCOMPARE(problem.kind, FileProblem::Kind::NoFileName);
            QCOMPARE(problem.reason().key, QStringLiteral("REASON-NO_FILE_NAME"));
        }

        // A folder that does not exist gives a System problem whose text is the system's own.
        QVERIFY(!ProgData::WriteConfigFile(dir.filePath("no/such/folder/x.pir"), buffer, &problem));
        QCOMPARE(problem.kind, FileProblem::Kind::System);
        QVERIFY2(problem.systemReason.contains(QStringLiteral("No such file or directory")),
                 qPrintable(problem.systemReason));
    }

    // Replacing a pipe or a device with a regular file would break whatever uses it.
    void writeConfigFile_specialTarget_isLeftAlone() {
        QTemporaryDir dir;
        const QString fifo = dir.filePath("pipe.pir");
        // A named pipe with no writer, which a plain open for reading would wait on.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        quint8 buffer[ProgData::ImageSize] = {};
        FileProblem problem;
        QVERIFY(!ProgData::WriteConfigFile(fifo, buffer, &problem));
        QCOMPARE(problem.kind, FileProblem::Kind::NotRegularFile);
        QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
        QVERIFY(!ProgData::ReadConfigFile(fifo, buffer, &problem)); // without waiting for a writer
        QCOMPARE(problem.kind, FileProblem::Kind::NotRegularFile);
    }

    // The atomic replace renames a new file over the path, which would swap a pipe, a
    // device or a folder (or what a link leads to) for a regular file.
    void writeConfigFile_specialTarget_isRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("throughLink");
        // Each kind is tried both directly and through a symbolic link, so the refusal must depend
        // on what the link leads to.
        QTest::newRow("named pipe") << "pipe" << false;
        QTest::newRow("link to a named pipe") << "pipe" << true;
        QTest::newRow("character device") << "device" << false;
        QTest::newRow("link to a character device") << "device" << true;
        QTest::newRow("folder") << "folder" << false;
        QTest::newRow("link to a folder") << "folder" << true;
    }

    void writeConfigFile_specialTarget_isRefused() {
        QFETCH(QString, kind);
        QFETCH(bool, throughLink);
        QTemporaryDir dir;
        const QString special = dir.filePath("special");
        const QByteArray name = QFile::encodeName(special);
        if (kind == QLatin1String("pipe")) {
            QCOMPARE(::mkfifo(name.constData(), 0644), 0);
        } else if (kind == QLatin1String("device")) {
            // The null device's numbers, made inside the temporary folder.
            if (::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                QSKIP("making a device node needs privileges this run does not have");
        } else {
            QVERIFY(QDir(dir.path()).mkdir("special"));
        }
        QString target = special;
        if (throughLink) {
            target = dir.filePath("link.pir");
            // QFile::link makes a symbolic link here, which lstat in folderState reports as a link
            // with its target.
            QVERIFY(QFile::link(special, target));
        }
        // The state is taken after the link exists, so a write that replaced either the link or
        // what it leads to would change it.
        const QStringList before = folderState(dir.path());
        QVERIFY(IsSpecialFile(target));

        quint8 buffer[ProgData::ImageSize] = {};
        QVERIFY(!ProgData::WriteConfigFile(target, buffer));
        // The same entries, kinds and link targets as before: nothing was added, removed or
        // swapped.
        QCOMPARE(folderState(dir.path()), before);
    }

    // A link stays a link: the file it leads to is replaced, through a chain of links too.
    void writeConfigFile_linkToRegularFile_replacesTheLinkedFile_data() {
        QTest::addColumn<int>("links");
        QTest::newRow("one link") << 1;
        QTest::newRow("link to a link") << 2;
    }

    void writeConfigFile_linkToRegularFile_replacesTheLinkedFile() {
        QFETCH(int, links);
        QTemporaryDir dir;
        const QString real = dir.filePath("real.pir");
        writeFile(real, QByteArray(256, 'r'));
        QString target = real;
        // Each pass links to the previous path, so with two links link1.pir leads to link0.pir,
        // which leads to real.pir.
        for (int i = 0; i < links; ++i) {
            const QString link = dir.filePath(QStringLiteral("link%1.pir").arg(i));
            QVERIFY(QFile::link(target, link));
            target = link;
        }
        quint8 buffer[ProgData::ImageSize];
        for (int i = 0; i < ProgData::ImageSize; ++i)
            buffer[i] = quint8(i);
        QVERIFY(ProgData::WriteConfigFile(target, buffer));
        // The bytes land in real.pir, at the end of the chain.
        QCOMPARE(fileBytes(real), QByteArray(reinterpret_cast<const char*>(buffer), ProgData::ImageSize));
        // Every link is still a link, not a regular file put in its place.
        for (int i = 0; i < links; ++i)
            QVERIFY(QFileInfo(dir.filePath(QStringLiteral("link%1.pir").arg(i))).isSymLink());
        // The chain still resolves to real.pir.
        QCOMPARE(QFileInfo(target).canonicalFilePath(), QFileInfo(real).canonicalFilePath());
    }

    void writeConfigFile_missingFolder_fails() {
        QTemporaryDir dir;
        quint8 buffer[ProgData::ImageSize] = {};
        QVERIFY(!ProgData::WriteConfigFile(dir.filePath("no/such/folder/x.pir"), buffer));
        QVERIFY(!ProgData::WriteConfigFile(QString(), buffer));
    }
};

// Runs the tests with a core application only, with no widgets or windows.
QTEST_GUILESS_MAIN(TestProgData)
#include "test_progdata.moc"

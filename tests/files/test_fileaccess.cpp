/*
 * Checks the FileAccess helpers against real files in per-row temporary folders and against a
 * FailDevice whose capacity caps what it accepts. Each test slot gets its rows from the matching
 * _data slot through QFETCH, by column name and type, so a column renamed or retyped in one must
 * change in the other. Failure cases compare the FileProblem kind and its reason. ReadRegularFile
 * runs inside FifoGuard::finishesWithoutWaiting, and a read that waits for a pipe writer fails the
 * row.
 */
#include "FailDevice.h"
#include "FifoGuard.h"
#include "TestFiles.h"
#include "files/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

class TestFileAccess : public QObject {
    Q_OBJECT

private slots:
    // The capacity is how many of the 256 bytes written the device takes. 256 fits exactly, 100
    // runs out part-way and 0 refuses the first byte, so only the first row expects success.
    void writeBytes_failingDevice_tellsWhy_data() {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<bool>("ok");
        QTest::newRow("room for all") << 256 << true;
        QTest::newRow("full part-way") << 100 << false;
        QTest::newRow("full from the start") << 0 << false;
    }

    void writeBytes_failingDevice_tellsWhy() {
        QFETCH(int, capacity);
        QFETCH(bool, ok);
        FailDevice device(capacity);
        QVERIFY(device.open(QIODevice::WriteOnly));
        // The buffer is zero-filled because only its length of 256 matters against the row's
        // capacity.
        quint8 buffer[256] = {};
        FileProblem problem;
        QCOMPARE(WriteBytes(device, buffer, sizeof buffer, &problem), ok);
        // Success must leave the kind at None. Every failing row expects System, whose reason text
        // is then compared with the no-space message.
        QCOMPARE(problem.kind, ok ? FileProblem::Kind::None : FileProblem::Kind::System);
        if (!ok)
            QCOMPARE(problem.reason().fixedText, QStringLiteral("No space left on device"));
    }

    // A whole file, read only when it is a regular one and not larger than allowed;
    // a pipe of the name is refused without waiting for a writer.
    void readRegularFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("problem"); // FileProblem::Kind; None: read whole
        using K = FileProblem::Kind;
        // The test slot's limit is 16, so 16 bytes are read whole and 17 are refused as TooLarge.
        // An empty file is read as an empty array, not refused.
        QTest::newRow("small file") << "file" << 10 << int(K::None);
        QTest::newRow("empty file") << "file" << 0 << int(K::None);
        QTest::newRow("exactly the limit") << "file" << 16 << int(K::None);
        QTest::newRow("one byte over the limit") << "file" << 17 << int(K::TooLarge);
        // "none" matches no branch in the test slot, so nothing is made at the path.
        QTest::newRow("missing") << "none" << 0 << int(K::Missing);
        QTest::newRow("folder") << "folder" << 0 << int(K::NotRegularFile);
        QTest::newRow("named pipe") << "pipe" << 0 << int(K::NotRegularFile);
        // Both links lead to something other than a regular file, a pipe and /dev/zero, and each
        // must be refused with NotRegularFile.
        QTest::newRow("link to a named pipe") << "link to pipe" << 0 << int(K::NotRegularFile);
        QTest::newRow("link to a device") << "link to device" << 0 << int(K::NotRegularFile);
    }

    void readRegularFile() {
        QFETCH(QString, kind);
        QFETCH(int, size);
        QFETCH(int, problem);
        // The limit is also the number the TooLarge reason must carry as its only argument, "16".
        constexpr qint64 Limit = 16;
        QTemporaryDir dir;
        const QString path = dir.filePath("Detvik.ini");
        const QString pipe = dir.filePath("pipe");
        const QByteArray content(size, 'x');
        if (kind == "file")
            writeFile(path, content);
        else if (kind == "folder")
            QVERIFY(QDir(dir.path()).mkdir("Detvik.ini"));
        else if (kind == "pipe")
            QVERIFY(FifoGuard::make(path));
        else if (kind == "link to pipe")
            QVERIFY(FifoGuard::make(pipe) && QFile::link(pipe, path));
        else if (kind == "link to device")
            QVERIFY(QFile::link("/dev/zero", path));

        // It starts non-empty, so the comparison below proves that a refused read clears bytes
        // instead of leaving the old content.
        QByteArray bytes("left over");
        FileProblem why;
        bool read = false;
        // The guard watches whichever pipe exists in the row: path itself for "pipe", the separate
        // pipe behind the link for "link to pipe". In the other rows it names a path that was
        // never made.
        QVERIFY2(FifoGuard(kind == "pipe" ? path : pipe).finishesWithoutWaiting([&] {
            read = ReadRegularFile(path, Limit, bytes, &why);
        }),
                 "the read waited for a writer");
        QCOMPARE(read, problem == int(FileProblem::Kind::None));
        QCOMPARE(int(why.kind), problem);
        QCOMPARE(bytes, read ? content : QByteArray());
        if (why.kind == FileProblem::Kind::TooLarge)
            QCOMPARE(why.reason().arguments, QStringList{"16"});
    }

    void isSpecialFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("special");
        QTest::newRow("regular file") << "file.pir" << false;
        QTest::newRow("link to a regular file") << "link-to-file.pir" << false;
        QTest::newRow("missing file") << "missing.pir" << false;
        QTest::newRow("dangling link") << "dangling.pir" << false;
        // Only the pipe and the folder count as special. A missing name and a dangling link do
        // not.
        QTest::newRow("named pipe") << "pipe" << true;
        QTest::newRow("folder") << "folder" << true;
    }

    void isSpecialFile() {
        QFETCH(QString, name);
        QFETCH(bool, special);
        QTemporaryDir dir;
        // Every row builds the same folder; the row only picks which name is checked.
        writeFile(dir.filePath("file.pir"), QByteArray(256, 'f'));
        QVERIFY(QFile::link(dir.filePath("file.pir"), dir.filePath("link-to-file.pir")));
        // The link points at nowhere.pir, which is never made, so it dangles.
        QVERIFY(QFile::link(dir.filePath("nowhere.pir"), dir.filePath("dangling.pir")));
        // The pipe is made with mkfifo directly, with mode 0644, and the call must return 0.
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0644), 0);
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        QCOMPARE(IsSpecialFile(dir.filePath(name)), special);
    }

    // The bytes of a QByteArray go out as they are, a NUL among them included, to a
    // file and to a device alike.
    void byteArrays_areWrittenAsTheyAre_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text") << QByteArray("Detvik.ini\n");
        QTest::newRow("a NUL inside") << QByteArray("a\0b\0", 4);
        QTest::newRow("nothing") << QByteArray();
        // The row writes 70000 bytes of 0xFF.
        QTest::newRow("larger than a configuration") << QByteArray(70000, '\xff');
    }

    void byteArrays_areWrittenAsTheyAre() {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath("file");
        // The old content is longer than most rows, so a write that did not truncate would leave a
        // tail behind. The empty row must leave an empty file.
        writeFile(path, "older and longer than some of the rows");
        QVERIFY(WriteFileBytes(path, bytes));
        QCOMPARE(fileBytes(path), bytes);

        // The capacity equals the row's size, so the write must fit with no room to spare,
        // including capacity 0 for the empty row.
        FailDevice device(int(bytes.size()));
        QVERIFY(device.open(QIODevice::WriteOnly));
        QVERIFY(WriteBytes(device, bytes));
        QCOMPARE(device.buffer(), bytes);
    }

    // A read-only target is told in the words of what was being saved, which the
    // caller names; every other reason is the same whatever was saved.
    void readOnlyReason_isTheCallersText_data() {
        QTest::addColumn<int>("kind"); // FileProblem::Kind
        QTest::addColumn<QString>("readOnlyKey");
        QTest::addColumn<QString>("shownKey");
        using K = FileProblem::Kind;
        // This stands for a caller's own key. Only a ReadOnly problem shows it; the other kinds
        // keep their own keys.
        const QString own = QStringLiteral("REASON-READ_ONLY_REPORT_NOT_SAVED");
        QTest::newRow("read-only, the caller's text") << int(K::ReadOnly) << own << own;
        // An empty readOnlyKey makes the test call reason() with no key, which must give the
        // general read-only message.
        QTest::newRow("read-only, no text named")
            << int(K::ReadOnly) << QString() << QStringLiteral("MESSAGE-FILE_IS_READ_ONLY_COULD_NOT_SAVE");
        QTest::newRow("not a regular file")
            << int(K::NotRegularFile) << own << QStringLiteral("REASON-NOT_A_REGULAR_FILE");
        QTest::newRow("no file name") << int(K::NoFileName) << own << QStringLiteral("REASON-NO_FILE_NAME");
    }

    void readOnlyReason_isTheCallersText() {
        QFETCH(int, kind);
        QFETCH(QString, readOnlyKey);
        QFETCH(QString, shownKey);
        // Only the kind is set. The other two members stay empty and zero, because the key checked
        // depends on the kind and the caller's key.
        const FileProblem problem{FileProblem::Kind(kind), {}, 0};
        const LanguageMessage reason = readOnlyKey.isEmpty() ? problem.reason() : problem.reason(readOnlyKey);
        // Every reason must come from the FILE section, whatever the kind.
        QCOMPARE(reason.section, QStringLiteral("FILE"));
        QCOMPARE(reason.key, shownKey);
    }

    // What WriteFileBytes refuses, told before anything is written, with the same reason.
    void readOnlyTarget_isRefusedWithItsReason() {
        QTemporaryDir dir;
        const QString path = dir.filePath("locked");
        writeFile(path, "kept");
        // The file becomes readable by its owner only. CanWriteFile and WriteFileBytes must both
        // answer ReadOnly, and "kept" must remain.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        FileProblem asked;
        QVERIFY(!CanWriteFile(path, &asked));
        FileProblem written;
        QVERIFY(!WriteFileBytes(path, QByteArray("new"), &written));
        QCOMPARE(asked.kind, FileProblem::Kind::ReadOnly);
        QCOMPARE(written.kind, FileProblem::Kind::ReadOnly);
        QCOMPARE(fileBytes(path), QByteArray("kept"));
    }
};

// This runs the slots without a GUI application. The moc include below is needed because the
// QObject class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestFileAccess)
#include "test_fileaccess.moc"

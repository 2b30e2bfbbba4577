// The history's files: names, what is listed, and that nothing kept is ever replaced.
#include "TestFiles.h"
#include "transfer/ConfigHistory.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <cerrno>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The second that every entry name in the tables below encodes; the test clocks are built from it.
const QDateTime Second(QDate(2026, 3, 15), QTime(10, 15, 0));

} // namespace

class TestConfigHistory : public QObject {
    Q_OBJECT
private slots:
    // An entry name with no sequence suffix parses as sequence 1, and a suffix of 0 is refused, so
    // sequences start at 1. An unknown kind, an impossible calendar date or a suffix other than
    // .pir makes the name no entry.
    void fileNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isEntry");
        QTest::addColumn<int>("sequence");
        QTest::newRow("read") << "20260315-101500-read.pir" << true << 1;
        QTest::newRow("before a write, third of its second")
            << "20260315-101500-before-write-3.pir" << true << 3;
        QTest::newRow("read back after a write, second of its second")
            << "20260315-101500-read-back-2.pir" << true << 2;
        QTest::newRow("a file of the user's") << "my copy.pir" << false << 0;
        QTest::newRow("another kind") << "20260315-101500-written.pir" << false << 0;
        QTest::newRow("no such date") << "20261345-101500-read.pir" << false << 0;
        QTest::newRow("another suffix") << "20260315-101500-read.bak" << false << 0;
        QTest::newRow("sequence zero") << "20260315-101500-read-0.pir" << false << 0;
    }
    // What the history writes it reads back; anything else in its folders is passed over.
    void fileNames() {
        QFETCH(QString, name);
        QFETCH(bool, isEntry);
        QFETCH(int, sequence);
        const auto entry = ConfigHistory::parseEntryFileName(name);
        QCOMPARE(entry.has_value(), isEntry);
        if (!entry)
            return;
        QCOMPARE(entry->time, Second);
        QCOMPARE(entry->sequence, sequence);
        // Formatting the parsed parts must give back the very same name, so sequence 1 is
        // formatted without a suffix.
        QCOMPARE(ConfigHistory::entryFileName(entry->time, entry->kind, entry->sequence), name);
    }

    void entries_onlyRegularFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("listed");
        QTest::newRow("an entry the history kept") << "file" << true;
        QTest::newRow("a link to an endless device") << "link to /dev/zero" << false;
        QTest::newRow("a link to a regular file") << "link to a file" << false;
        QTest::newRow("a folder") << "folder" << false;
        QTest::newRow("a named pipe") << "fifo" << false;
    }
    // Only a regular file named as an entry is one: the rest is never listed, so
    // nothing opens a device or waits for a pipe because of its name.
    void entries_onlyRegularFiles() {
        QFETCH(QString, kind);
        QFETCH(bool, listed);
        QTemporaryDir dir;
        // The detector's folder sits under the history root. The link target is written outside
        // it, so only the link itself bears an entry name.
        const QString folder = dir.filePath("4660");
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + "/20260315-101500-read.pir";
        writeFile(dir.filePath("elsewhere.pir"), QByteArray(256, '\0'));
        if (kind == "file")
            writeFile(path, QByteArray(256, '\0'));
        else if (kind == "link to /dev/zero")
            QVERIFY(QFile::link("/dev/zero", path));
        else if (kind == "link to a file")
            QVERIFY(QFile::link(dir.filePath("elsewhere.pir"), path));
        else if (kind == "folder")
            QVERIFY(QDir().mkdir(path));
        else
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        const ConfigHistory history(dir.path());
        // Both listings count only a regular file. A detector whose folder holds nothing else is
        // left out of detectors(), hence 0 there too.
        QCOMPARE(history.entries("4660").size(), listed ? 1 : 0);
        QCOMPARE(history.detectors().size(), listed ? 1 : 0);
    }

    void folderNames_data() {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("folder");
        QTest::newRow("hex digits") << "1900001234"
                                    << "1900001234";
        // The dots and the slash each become an underscore, so a typed serial cannot name a folder
        // outside the history root.
        QTest::newRow("a path in a typed entry") << "../12"
                                                 << "___12";
        // An empty serial still gets a one-character folder name.
        QTest::newRow("nothing") << ""
                                 << "_";
    }
    void folderNames() {
        QFETCH(QString, serial);
        QFETCH(QString, folder);
        QCOMPARE(ConfigHistory::folderName(serial), folder);
    }

    // A name taken by any file, of any content, is passed over; the file stays as it was.
    void save_neverReplacesAFile() {
        QTemporaryDir dir;
        const ConfigHistory history(dir.path(), [] { return Second; });
        // Holds sequence 1 of that second, though under another kind. The read below is therefore
        // numbered 2, which shows sequences count over every kind sharing the second.
        const QString taken = dir.filePath("4660/20260315-101500-before-write.pir");
        writeFile(taken, "not a configuration");
        const QByteArray image(256, '\x42');

        FileProblem problem;
        const QString path = history.save("4660", HistoryKind::Read,
                                          reinterpret_cast<const quint8*>(image.constData()), &problem);

        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("20260315-101500-read-2.pir"));
        QCOMPARE(fileBytes(path), image);
        QCOMPARE(fileBytes(taken), QByteArray("not a configuration"));
        // A kept entry carries no write bit for anyone.
        QVERIFY(!(QFile::permissions(path) & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)));
    }

    // Two programs keeping entries of one detector in the same second: each save
    // claims a name no other save has, so every entry stays as it was written.
    void save_racingSavesLoseNothing() {
        QTemporaryDir dir;
        const ConfigHistory history(dir.path(), [] { return Second; });
        constexpr int PerThread = 150;
        // One list per thread, so the threads never append to a shared QStringList.
        QStringList paths[2];
        std::atomic<int> ready{0};
        auto saveMany = [&](int thread) {
            ++ready;
            // Spin barrier: neither thread starts saving until both have arrived, which makes the
            // saves overlap.
            while (ready < 2) {
            }
            for (int i = 0; i < PerThread; ++i) {
                // Each image says which save made it.
                QByteArray image(256, char(thread));
                image[1] = char(i);
                paths[thread].append(history.save("4660", HistoryKind::Read,
                                                  reinterpret_cast<const quint8*>(image.constData())));
            }
        };
        std::thread other(saveMany, 1);
        saveMany(0);
        other.join();

        QSet<QString> names;
        for (int thread = 0; thread < 2; ++thread) {
            for (int i = 0; i < PerThread; ++i) {
                const QString& path = paths[thread].at(i);
                // An empty path is how save reports a failure.
                QVERIFY2(!path.isEmpty(), "a save failed");
                const QByteArray bytes = fileBytes(path);
                QCOMPARE(bytes.size(), 256);
                QCOMPARE(int(bytes[0]), thread);
                QCOMPARE(quint8(bytes[1]), quint8(i));
                names.insert(path);
            }
        }
        // All 300 paths are distinct, so no save took a name another had claimed.
        QCOMPARE(names.size(), 2 * PerThread);
        QCOMPARE(history.entries("4660").size(), 2 * PerThread);
        // Nothing but entries is left behind.
        QCOMPARE(QDir(dir.filePath("4660")).entryList(QDir::Files | QDir::Hidden).size(), 2 * PerThread);
    }

    void save_folderProblemsTellTheSystemsReason_data() {
        QTest::addColumn<QString>("blocked");
        QTest::addColumn<QString>("reason");
        // qt_error_string gives the platform's own text for the errno, so the check holds across
        // systems and locales.
        QTest::newRow("a file where the history folder goes") << "file" << qt_error_string(ENOTDIR);
        QTest::newRow("a read-only history folder") << "read-only" << qt_error_string(EACCES);
    }
    void save_folderProblemsTellTheSystemsReason() {
        QFETCH(QString, blocked);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString folder = dir.filePath("History");
        if (blocked == "file") {
            writeFile(folder, "not a folder");
        } else {
            // With an effective user id of 0 the read-only folder would not block the save.
            if (::geteuid() == 0)
                QSKIP("root may write into any folder");
            QVERIFY(QDir().mkpath(folder));
            // Owner read and execute only: the folder can be listed and entered, but nothing can
            // be made in it.
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        }
        const ConfigHistory history(folder, [] { return Second; });
        FileProblem problem;
        const QByteArray image(256, '\x42');
        QVERIFY(
            history
                .save("4660", HistoryKind::Read, reinterpret_cast<const quint8*>(image.constData()), &problem)
                .isEmpty());
        QCOMPARE(int(problem.kind), int(FileProblem::Kind::System));
        QCOMPARE(problem.systemReason, reason);
        // Restores write access so QTemporaryDir can remove the folder afterwards.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void detectorFolder_data() {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("folder");
        // When a serial matches no folder name, the one folder the history ties to that serial is
        // used. Two such folders make the answer ambiguous, and an empty name comes back.
        QTest::newRow("the folder of that name") << QStringList{"4660", "1900001234"} << "4660"
                                                 << "4660";
        QTest::newRow("the one folder addressing the same detector")
            << QStringList{"1900001234", "1900005678"} << "4660"
            << "1900001234";
        QTest::newRow("a full serial number for a decimal folder") << QStringList{"4660"} << "1900001234"
                                                                   << "4660";
        QTest::newRow("two folders address it") << QStringList{"1900001234", "0A00001234"} << "4660"
                                                << "";
        QTest::newRow("none") << QStringList{"1900005678"} << "4660"
                              << "";
    }
    void detectorFolder() {
        QFETCH(QStringList, folders);
        QFETCH(QString, serial);
        QFETCH(QString, folder);
        QTemporaryDir dir;
        for (const QString& name : folders)
            writeFile(dir.filePath(name + "/20260315-101500-read.pir"), QByteArray(256, '\0'));
        QCOMPARE(ConfigHistory(dir.path()).detectorFolder(serial), folder);
    }

    void freshRead_data() {
        QTest::addColumn<QStringList>("names");
        // Seconds between the kept read and the clock. The call below allows 600, and the
        // ten-minute row shows a read exactly 600 s old is no longer fresh.
        QTest::addColumn<int>("age");
        QTest::addColumn<QString>("fresh");
        // The note of this program's last write to the detector; none when empty.
        QTest::addColumn<QString>("lastWrite");
        QTest::newRow("a read a minute ago")
            << QStringList{"20260315-101500-read.pir"} << 60 << "20260315-101500-read.pir"
            << "";
        QTest::newRow("the newest of two reads")
            << QStringList{"20260315-101500-read.pir", "20260315-101500-read-2.pir"} << 60
            << "20260315-101500-read-2.pir"
            << "";
        QTest::newRow("ten minutes ago") << QStringList{"20260315-101500-read.pir"} << 600 << ""
                                         << "";
        // A kept write later in the same second ends the read before it, since its sequence is
        // higher.
        QTest::newRow("a write kept after the read")
            << QStringList{"20260315-101500-read.pir", "20260315-101500-before-write-2.pir"} << 60 << ""
            << "";
        QTest::newRow("a read after the write")
            << QStringList{"20260315-101500-before-write.pir", "20260315-101500-read-2.pir"} << 60
            << "20260315-101500-read-2.pir"
            << "";
        QTest::newRow("nothing kept") << QStringList{} << 60 << ""
                                      << "";
        // A write that kept nothing (no history) ends the read all the same.
        QTest::newRow("a write noted after the read") << QStringList{"20260315-101500-read.pir"} << 60 << ""
                                                      << "20260315-101530";
        QTest::newRow("a write noted in the read's second")
            << QStringList{"20260315-101500-read.pir"} << 60 << ""
            << "20260315-101500";
        // The note is 30 s after the first read and the second read 60 s after it; the clock is
        // 120 s after the first, so the newer read is 60 s old and stands.
        QTest::newRow("a read after the noted write")
            << QStringList{"20260315-101500-read.pir", "20260315-101600-read.pir"} << 120
            << "20260315-101600-read.pir"
            << "20260315-101530";
        // A note with no readable time still ends the read.
        QTest::newRow("a note that tells no time") << QStringList{"20260315-101500-read.pir"} << 60 << ""
                                                   << "written";
        // A link named like an entry is none (the history is regular files only):
        // the read before it is the newest entry, and stands.
        QTest::newRow("a link named like a newer read")
            << QStringList{"20260315-101500-read.pir", "link:20260315-101500-read-2.pir"} << 60
            << "20260315-101500-read.pir"
            << "";
    }
    void freshRead() {
        QFETCH(QStringList, names);
        QFETCH(int, age);
        QFETCH(QString, fresh);
        QFETCH(QString, lastWrite);
        QTemporaryDir dir;
        for (const QString& name : names) {
            if (name.startsWith("link:"))
                QVERIFY(QFile::link(dir.filePath("1900001234/" + names.first()),
                                    dir.filePath("1900001234/" + name.mid(5))));
            else
                writeFile(dir.filePath("1900001234/" + name), QByteArray(256, '\0'));
        }
        if (!lastWrite.isEmpty())
            writeFile(dir.filePath("1900001234/last-write.txt"), lastWrite.toLatin1() + '\n');
        // Every call the history makes sees a clock set `age` seconds after Second.
        const ConfigHistory history(dir.path(), [age] { return Second.addSecs(age); });
        // Asks by serial 4660 while the folder is named by the full serial, so the lookup goes
        // through the detector-folder matching shown in detectorFolder.
        const auto entry = history.freshRead("4660", 600);
        QCOMPARE(entry ? QFileInfo(entry->path).fileName() : QString(), fresh);
    }

    // A write notes itself in every folder of its detector, whatever serial number
    // names it, creates none, and is no entry of any listing.
    void markWritten_endsEveryKeptRead() {
        QTemporaryDir dir;
        for (const QString folder : {"1900001234", "4660", "1900005678"})
            writeFile(dir.filePath(folder + "/20260315-101500-read.pir"), QByteArray(256, '\0'));
        QDateTime now = Second.addSecs(30);
        // Captured by reference, so moving `now` later changes the time the history sees.
        const ConfigHistory history(dir.path(), [&now] { return now; });
        QVERIFY(history.freshRead("1900005678", 600));

        // Writes the current time, 30 s after Second, as a note in each folder that matches this
        // detector.
        QVERIFY(history.markWritten("4660"));

        QCOMPARE(fileBytes(dir.filePath("1900001234/last-write.txt")), QByteArray("20260315-101530\n"));
        QCOMPARE(fileBytes(dir.filePath("4660/last-write.txt")), QByteArray("20260315-101530\n"));
        // The folder of the other detector gets no note, so its read stays fresh.
        QVERIFY(!QFile::exists(dir.filePath("1900005678/last-write.txt")));
        QVERIFY(!history.freshRead("4660", 600));
        QVERIFY(!history.freshRead("1900001234", 600));
        QVERIFY(history.freshRead("1900005678", 600));
        // The note file is not an entry, so each folder still lists exactly one.
        QCOMPARE(history.entries("1900001234").size(), 1);
        QCOMPARE(history.detectors().size(), 3);
        for (const HistoryDetector& detector : history.detectors())
            QCOMPARE(detector.entries, 1);
        // A detector with no folder has no read to end: nothing is made for it.
        QVERIFY(history.markWritten("1900009999"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 3);
        // A read after the write stands for the detector again.
        now = Second.addSecs(40);
        const QByteArray zeros(256, '\0');
        QVERIFY(
            !history.save("1900001234", HistoryKind::Read, reinterpret_cast<const quint8*>(zeros.constData()))
                 .isEmpty());
        const auto fresh = history.freshRead("1900001234", 600);
        QVERIFY(fresh);
        QCOMPARE(QFileInfo(fresh->path).fileName(), QStringLiteral("20260315-101540-read.pir"));
    }

    void detectors_mostRecentFirstAndOnlyWithEntries() {
        QTemporaryDir dir;
        writeFile(dir.filePath("1900001234/20260315-101500-read.pir"), QByteArray(256, '\0'));
        // The newer entry, so this detector is listed first.
        writeFile(dir.filePath("1900005678/20260316-080000-before-write.pir"), QByteArray(256, '\0'));
        // Not named as an entry, so it does not raise the entry count.
        writeFile(dir.filePath("1900005678/notes.txt"), "kept by hand");
        // Not named as an entry either, so this folder yields no detector at all.
        writeFile(dir.filePath("empty/readme.pir"), QByteArray(256, '\0'));
        const ConfigHistory history(dir.path());

        const QList<HistoryDetector> detectors = history.detectors();
        QCOMPARE(detectors.size(), 2);
        QCOMPARE(detectors[0].serial, QStringLiteral("1900005678"));
        QCOMPARE(detectors[0].entries, 1);
        QCOMPARE(detectors[1].serial, QStringLiteral("1900001234"));
        QCOMPARE(history.entries("empty").size(), 0);
        QCOMPARE(history.entries("no such detector").size(), 0);
    }
};

// A test main that makes no GUI application.
QTEST_GUILESS_MAIN(TestConfigHistory)
#include "test_confighistory.moc"

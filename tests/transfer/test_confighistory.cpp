// The history's files: names, what is listed, and that nothing kept is ever replaced.
#include "transfer/ConfigHistory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QDateTime Second(QDate(2026, 3, 15), QTime(10, 15, 0));

void writeFile(const QString& path, const QByteArray& bytes) {
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestConfigHistory : public QObject {
    Q_OBJECT
private slots:
    void fileNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isEntry");
        QTest::addColumn<int>("sequence");
        QTest::newRow("read") << "20260315-101500-read.pir" << true << 1;
        QTest::newRow("before a write, third of its second")
            << "20260315-101500-before-write-3.pir" << true << 3;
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
        QCOMPARE(ConfigHistory::entryFileName(entry->time, entry->kind, entry->sequence), name);
    }

    void folderNames_data() {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("folder");
        QTest::newRow("hex digits") << "1900001234"
                                    << "1900001234";
        QTest::newRow("a path in a typed entry") << "../12"
                                                 << "___12";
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
        const QString taken = dir.filePath("4660/20260315-101500-before-write.pir");
        writeFile(taken, "not a configuration");
        const QByteArray image(256, '\x42');

        FileProblem problem;
        const QString path = history.save("4660", HistoryKind::Read,
                                          reinterpret_cast<const quint8*>(image.constData()), &problem);

        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("20260315-101500-read-2.pir"));
        QCOMPARE(fileBytes(path), image);
        QCOMPARE(fileBytes(taken), QByteArray("not a configuration"));
        QVERIFY(!(QFile::permissions(path) & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)));
    }

    void detectors_mostRecentFirstAndOnlyWithEntries() {
        QTemporaryDir dir;
        writeFile(dir.filePath("1900001234/20260315-101500-read.pir"), QByteArray(256, '\0'));
        writeFile(dir.filePath("1900005678/20260316-080000-before-write.pir"), QByteArray(256, '\0'));
        writeFile(dir.filePath("1900005678/notes.txt"), "kept by hand");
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

QTEST_GUILESS_MAIN(TestConfigHistory)
#include "test_confighistory.moc"

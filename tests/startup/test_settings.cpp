// Detvik.ini as the plain INI file it is: values exactly as written, names in any
// letter case, and a write that changes one line and keeps everything else.
#include "startup/DetvikSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void read_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("backslash path")
            << QByteArray("[Detvik]\nOpenSaveDirectory=C:\\Users\\tech\\Configs\\\n") << "OpenSaveDirectory"
            << "C:\\Users\\tech\\Configs\\";
        QTest::newRow("trailing backslash keeps the next line apart")
            << QByteArray("[Detvik]\nOpenSaveDirectory=C:\\Configs\\\nLanguage=Deutsch-1031.lang\n")
            << "Language"
            << "Deutsch-1031.lang";
        QTest::newRow("semicolon in a value")
            << QByteArray("[Detvik]\nLanguage=Svenska-1053.lang ; note\n") << "Language"
            << "Svenska-1053.lang ; note";
        QTest::newRow("names in other letter case")
            << QByteArray("[DETVIK]\nlanguage=English-1033.lang\n") << "Language"
            << "English-1033.lang";
        QTest::newRow("CRLF") << QByteArray(
                                     "[Detvik]\r\nLanguage=English-1033.lang\r\nKobPort=/dev/ttyUSB1\r\n")
                              << "KobPort"
                              << "/dev/ttyUSB1";
        QTest::newRow("blanks around name and value")
            << QByteArray("[ Detvik ]\n  Language  =  a b  \n") << "Language"
            << "a b";
        QTest::newRow("equals sign in a value") << QByteArray("[Detvik]\nKobPort=a=b\n") << "KobPort"
                                                << "a=b";
        QTest::newRow("the later of two keys")
            << QByteArray("[Detvik]\nLanguage=a\nLanguage=b\n") << "Language"
            << "b";
        QTest::newRow("missing section") << QByteArray("[Other]\nLanguage=English-1033.lang\n") << "Language"
                                         << "";
        QTest::newRow("key of another section")
            << QByteArray("[Detvik]\nX=1\n[Other]\nLanguage=a\n") << "Language"
            << "";
        QTest::newRow("comment is no key") << QByteArray("[Detvik]\n;Language=a\n") << "Language"
                                           << "";
        QTest::newRow("byte-order mark")
            << QByteArray("\xEF\xBB\xBF[Detvik]\nLanguage=Svenska-1053.lang\n") << "Language"
            << "Svenska-1053.lang";
    }

    void read() {
        QFETCH(QByteArray, file);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QTemporaryDir dir;
        writeAll(dir.filePath("Detvik.ini"), file);
        QCOMPARE(DetvikSettings(dir.path()).Read(key), value);
    }

    void write_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("no file") << QByteArray() << "Language"
                                 << "English-1033.lang"
                                 << QByteArray("[Detvik]\nLanguage=English-1033.lang\n");
        QTest::newRow("changes its line only, in its spelling")
            << QByteArray(
                   "; Detvik settings\n\n[DETVIK]\nlanguage=Deutsch-1031.lang\nOther=1\n\n[Unknown]\nX=y\n")
            << "Language"
            << "Svenska-1053.lang"
            << QByteArray(
                   "; Detvik settings\n\n[DETVIK]\nlanguage=Svenska-1053.lang\nOther=1\n\n[Unknown]\nX=y\n");
        QTest::newRow("a new key after the section's last entry")
            << QByteArray("[Detvik]\r\nLanguage=a\r\n\r\n[Other]\r\nK=v\r\n") << "KobPort"
            << "/dev/ttyUSB0"
            << QByteArray("[Detvik]\r\nLanguage=a\r\nKobPort=/dev/ttyUSB0\r\n\r\n[Other]\r\nK=v\r\n");
        QTest::newRow("a missing section at the end")
            << QByteArray("[Other]\nK=v\n") << "Language"
            << "a" << QByteArray("[Other]\nK=v\n\n[Detvik]\nLanguage=a\n");
        QTest::newRow("backslashes and semicolons as written")
            << QByteArray("\xEF\xBB\xBF[Detvik]\n") << "OpenSaveDirectory"
            << "C:\\A;B\\" << QByteArray("\xEF\xBB\xBF[Detvik]\nOpenSaveDirectory=C:\\A;B\\\n");
    }

    void write() {
        QFETCH(QByteArray, before);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString path = dir.filePath("Detvik.ini");
        if (!before.isNull())
            writeAll(path, before);
        DetvikSettings settings(dir.path());
        QVERIFY(settings.Write(key, value));
        QCOMPARE(readAll(path), after);
        QCOMPARE(DetvikSettings(dir.path()).Read(key), value);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Detvik.ini"});
    }

    void write_refusedLeavesTheFileAlone_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("padding");
        QTest::newRow("read-only file") << "English-1033.lang" << true << 0;
        QTest::newRow("a line break in the value") << "a\nLanguage=b" << false << 0;
        // Read only in part, a write would drop the rest of the file.
        QTest::newRow("a file too large to read whole") << "English-1033.lang" << false << 1024 * 1024;
    }

    void write_refusedLeavesTheFileAlone() {
        QFETCH(QString, value);
        QFETCH(bool, readOnly);
        QFETCH(int, padding);
        QTemporaryDir dir;
        const QString path = dir.filePath("Detvik.ini");
        const QByteArray before = "[Detvik]\nLanguage=Deutsch-1031.lang\n" + QByteArray(padding, ';');
        writeAll(path, before);
        if (readOnly)
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        DetvikSettings settings(dir.path());
        QVERIFY(!settings.Write("Language", value));
        QCOMPARE(readAll(path), before);
        if (padding == 0)
            QCOMPARE(settings.Read("Language"), QStringLiteral("Deutsch-1031.lang"));
    }

    void readWrite() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.path() + '/';
        {
            const DetvikSettings settings(folder);
            QCOMPARE(settings.FilePath(), folder + "Detvik.ini");
            QCOMPARE(settings.Read(DetvikSettings::Language), QString());
            QVERIFY(!QFile::exists(folder + "Detvik.ini")); // reading creates nothing
        }
        {
            DetvikSettings settings(folder);
            QVERIFY(settings.Write(DetvikSettings::Language, "Svenska-1053.lang"));
            QVERIFY(settings.Write(DetvikSettings::DefaultPirConfig, folder + "PIR Config/Default_PIR.pir"));
        }
        const DetvikSettings again(folder);
        QCOMPARE(again.Read(DetvikSettings::Language), QStringLiteral("Svenska-1053.lang"));
        QCOMPARE(again.Read(DetvikSettings::DefaultPirConfig), folder + "PIR Config/Default_PIR.pir");
        QCOMPARE(again.Read(DetvikSettings::OpenSaveDirectory), QString());
        QFile file(folder + "Detvik.ini");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.startsWith("[Detvik]"));
        QVERIFY(text.contains("\nLanguage=Svenska-1053.lang"));
    }

    void handWrittenFile() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        writeAll(dir.filePath("Detvik.ini"), "[Detvik]\r\nLanguage=Deutsch-1031.lang\r\n"
                                             "OpenSaveDirectory=/home/a, b/configs\r\n");
        const DetvikSettings settings(dir.path());
        QCOMPARE(settings.Read(DetvikSettings::Language), QStringLiteral("Deutsch-1031.lang"));
        QCOMPARE(settings.Read(DetvikSettings::OpenSaveDirectory), QStringLiteral("/home/a, b/configs"));
    }

    void writeFailureReported() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A folder path that is really a file: no user, not even an administrator,
        // can create Detvik.ini below it.
        writeAll(dir.filePath("notAFolder"), "x");
        DetvikSettings settings(dir.filePath("notAFolder"));
        QVERIFY(!settings.Write(DetvikSettings::Language, "English-1033.lang"));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"

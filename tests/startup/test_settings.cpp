// Detvik.ini as the plain INI file it is: values exactly as written, names in any
// letter case, and a write that changes one line and keeps everything else.
#include "FifoGuard.h"
#include "startup/DetvikSettings.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using Key = DetvikSettings::Key;

namespace {

QByteArray utf16(QStringConverter::Encoding encoding, const QString& text) {
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

// Opening failure yields an empty array, so a missing file compares equal to an empty QByteArray;
// the migrate test checks existence separately for that reason.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE here return only from this helper: the failure is recorded, but the calling
// test goes on. WriteOnly truncates, so a second call replaces the whole file, as the
// concurrent-writer test relies on.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

// Every test builds its own QTemporaryDir, which is removed when it goes out of scope, and hands
// DetvikSettings the folder, never the file path; the object always looks for Detvik.ini inside
// it.
class TestSettings : public QObject {
    Q_OBJECT
private slots:
    // Each row is a raw file and the one value a key must read back: values as written, names
    // matched in any letter case, and an empty string when the key is not inside the program's
    // section.
    void read_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<Key>("key");
        QTest::addColumn<QString>("value");
        // A backslash at the end of a value is kept as written and is not a line continuation.
        QTest::newRow("backslash path")
            << QByteArray("[Detvik]\nOpenSaveDirectory=C:\\Users\\tech\\Configs\\\n")
            << Key::OpenSaveDirectory << "C:\\Users\\tech\\Configs\\";
        // The value before ends in a backslash, yet Language still reads as its own line.
        QTest::newRow("trailing backslash keeps the next line apart")
            << QByteArray("[Detvik]\nOpenSaveDirectory=C:\\Configs\\\nLanguage=Deutsch-1031.lang\n")
            << Key::Language << "Deutsch-1031.lang";
        // A semicolon starts a comment only at the start of a line (see the comment row below);
        // inside a value it stays part of it.
        QTest::newRow("semicolon in a value") << QByteArray("[Detvik]\nLanguage=Svenska-1053.lang ; note\n")
                                              << Key::Language << "Svenska-1053.lang ; note";
        QTest::newRow("names in other letter case")
            << QByteArray("[DETVIK]\nlanguage=English-1033.lang\n") << Key::Language << "English-1033.lang";
        QTest::newRow("CRLF") << QByteArray(
                                     "[Detvik]\r\nLanguage=English-1033.lang\r\nKobPort=/dev/ttyUSB1\r\n")
                              << Key::KobPort << "/dev/ttyUSB1";
        // Blanks are trimmed around the section name, the key and the value, but the blank inside
        // "a b" stays.
        QTest::newRow("blanks around name and value")
            << QByteArray("[ Detvik ]\n  Language  =  a b  \n") << Key::Language << "a b";
        // Only the first equals sign splits name from value.
        QTest::newRow("equals sign in a value")
            << QByteArray("[Detvik]\nKobPort=a=b\n") << Key::KobPort << "a=b";
        // With a duplicate key the later line wins.
        QTest::newRow("the later of two keys")
            << QByteArray("[Detvik]\nLanguage=a\nLanguage=b\n") << Key::Language << "b";
        QTest::newRow("missing section")
            << QByteArray("[Other]\nLanguage=English-1033.lang\n") << Key::Language << "";
        QTest::newRow("key of another section")
            << QByteArray("[Detvik]\nX=1\n[Other]\nLanguage=a\n") << Key::Language << "";
        QTest::newRow("comment is no key") << QByteArray("[Detvik]\n;Language=a\n") << Key::Language << "";
        // The UTF-8 byte-order mark is skipped, so the first line still counts as the section
        // header.
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[Detvik]\nLanguage=Svenska-1053.lang\n")
                                         << Key::Language << "Svenska-1053.lang";
    }

    // Writes the row's bytes, then reads through a fresh DetvikSettings built on the folder.
    void read() {
        QFETCH(QByteArray, file);
        QFETCH(Key, key);
        QFETCH(QString, value);
        QTemporaryDir dir;
        writeAll(dir.filePath("Detvik.ini"), file);
        QCOMPARE(DetvikSettings(dir.path()).value(key), value);
    }

    // Each row gives the exact bytes before and after one setValue. A null before means no file is
    // written at all, which the isNull check in write() tells apart from an empty one.
    void write_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<Key>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        // With no file, the file is created holding only the section header and the key, with LF
        // line ends.
        QTest::newRow("no file") << QByteArray() << Key::Language << "English-1033.lang"
                                 << QByteArray("[Detvik]\nLanguage=English-1033.lang\n");
        // The comment, blank lines, the other section and the upper-case section and lower-case
        // key spellings all stay; only the value on the existing line changes.
        QTest::newRow("changes its line only, in its spelling")
            << QByteArray(
                   "; Detvik settings\n\n[DETVIK]\nlanguage=Deutsch-1031.lang\nOther=1\n\n[Unknown]\nX=y\n")
            << Key::Language << "Svenska-1053.lang"
            << QByteArray(
                   "; Detvik settings\n\n[DETVIK]\nlanguage=Svenska-1053.lang\nOther=1\n\n[Unknown]\nX=y\n");
        // The new key goes right after the section's last entry, before the blank line, and takes
        // the file's CRLF line end.
        QTest::newRow("a new key after the section's last entry")
            << QByteArray("[Detvik]\r\nLanguage=a\r\n\r\n[Other]\r\nK=v\r\n") << Key::KobPort
            << "/dev/ttyUSB0"
            << QByteArray("[Detvik]\r\nLanguage=a\r\nKobPort=/dev/ttyUSB0\r\n\r\n[Other]\r\nK=v\r\n");
        // A missing section is appended at the end, set off by a blank line.
        QTest::newRow("a missing section at the end") << QByteArray("[Other]\nK=v\n") << Key::Language << "a"
                                                      << QByteArray("[Other]\nK=v\n\n[Detvik]\nLanguage=a\n");
        // The byte-order mark stays and the value is written unescaped.
        QTest::newRow("backslashes and semicolons as written")
            << QByteArray("\xEF\xBB\xBF[Detvik]\n") << Key::OpenSaveDirectory << "C:\\A;B\\"
            << QByteArray("\xEF\xBB\xBF[Detvik]\nOpenSaveDirectory=C:\\A;B\\\n");
        // The other lines stay byte for byte; the changed one is written as the file
        // is (its encoding, its line end).
        QTest::newRow("a Latin-1 comment after a UTF-8 byte-order mark")
            << QByteArray("\xEF\xBB\xBF; F\xFCr den Techniker\r\n[Detvik]\r\nLanguage=Deutsch-1031.lang\r\n")
            << Key::Language << "Svenska-1053.lang"
            << QByteArray("\xEF\xBB\xBF; F\xFCr den Techniker\r\n[Detvik]\r\nLanguage=Svenska-1053.lang\r\n");
        // The added line is encoded in UTF-16 LE with CRLF like the rest; the value's non-ASCII
        // letter is written in that encoding too.
        QTest::newRow("UTF-16 LE")
            << utf16(QStringConverter::Utf16LE,
                     QStringLiteral("\uFEFF; Einstellungen\r\n[Detvik]\r\nLanguage=Deutsch-1031.lang\r\n"))
            << Key::OpenSaveDirectory << "C:\\Konfigurationen für Kunden\\"
            << utf16(QStringConverter::Utf16LE,
                     QStringLiteral("\uFEFF; Einstellungen\r\n[Detvik]\r\nLanguage=Deutsch-1031.lang\r\n"
                                    "OpenSaveDirectory=C:\\Konfigurationen für Kunden\\\r\n"));
        // Same as the LE row, in big-endian order and with LF line ends.
        QTest::newRow("UTF-16 BE") << utf16(QStringConverter::Utf16BE,
                                            QStringLiteral("\uFEFF[Detvik]\nLanguage=Deutsch-1031.lang\n"))
                                   << Key::Language << "Svenska-1053.lang"
                                   << utf16(QStringConverter::Utf16BE,
                                            QStringLiteral("\uFEFF[Detvik]\nLanguage=Svenska-1053.lang\n"));
        // Each line keeps its own line end: the changed line keeps its CRLF and the bare CR before
        // KeepHistory stays.
        QTest::newRow("mixed line ends")
            << QByteArray("[Detvik]\nLanguage=a\r\nKobPort=/dev/ttyUSB0\rKeepHistory=1\n") << Key::Language
            << "b" << QByteArray("[Detvik]\nLanguage=b\r\nKobPort=/dev/ttyUSB0\rKeepHistory=1\n");
        // The expected bytes show the new value encoded one byte per character in Windows-1252,
        // the same as the file's existing non-UTF-8 byte, not as UTF-8.
        QTest::newRow("Windows-1252, changed in Windows-1252")
            << QByteArray("[Detvik]\r\nOpenSaveDirectory=C:\\Pr\xFC"
                          "fung\\\r\nLanguage=a\r\n")
            << Key::OpenSaveDirectory << "C:\\Kunden \u20AC\\"
            << QByteArray("[Detvik]\r\nOpenSaveDirectory=C:\\Kunden \x80\\\r\nLanguage=a\r\n");
        // The unterminated last line gets a CRLF before the new entry, and the new entry ends with
        // one too.
        QTest::newRow("a last line without its end")
            << QByteArray("[Detvik]\r\nLanguage=a") << Key::KobPort << "/dev/ttyUSB1"
            << QByteArray("[Detvik]\r\nLanguage=a\r\nKobPort=/dev/ttyUSB1\r\n");
        // An equal value leaves the file byte for byte, blanks around the equals sign included,
        // and setValue still reports success.
        QTest::newRow("the same value again writes nothing")
            << QByteArray("; hand-made\n[Detvik]\nlanguage = English-1033.lang\n") << Key::Language
            << "English-1033.lang" << QByteArray("; hand-made\n[Detvik]\nlanguage = English-1033.lang\n");
    }

    // Besides the bytes and a fresh read-back, the folder must hold only Detvik.ini afterwards, so
    // no temporary or backup file may be left next to it.
    void write() {
        QFETCH(QByteArray, before);
        QFETCH(Key, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString path = dir.filePath("Detvik.ini");
        if (!before.isNull())
            writeAll(path, before);
        DetvikSettings settings(dir.path());
        QVERIFY(settings.setValue(key, value));
        QCOMPARE(readAll(path), after);
        QCOMPARE(DetvikSettings(dir.path()).value(key), value);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Detvik.ini"});
    }

    // The problem column stores FileProblem::Kind as an int, and the test casts why.kind the same
    // way before comparing.
    void write_refusedLeavesTheFileAlone_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("problem"); // FileProblem::Kind
        using K = FileProblem::Kind;
        // This file is 36 bytes. The too-large row pads it to MaxFileSize + 36, and nearLimit pads
        // it to MaxFileSize - 20.
        const QByteArray file = "[Detvik]\nLanguage=Deutsch-1031.lang\n";
        QTest::newRow("read-only file") << file << "English-1033.lang" << true << int(K::ReadOnly);
        // A line break would put a second Language line into the file, so what is read back would
        // not be the value written.
        QTest::newRow("a line break in the value") << file << "a\nLanguage=b" << false << int(K::NotReadBack);
        // Read back trimmed, the value would not be the one written.
        QTest::newRow("blanks around the value")
            << file << " English-1033.lang" << false << int(K::NotReadBack);
        // The file's lone non-UTF-8 byte makes it a Windows-1252 file, as in the write rows, and
        // the value holds a character that encoding cannot store.
        QTest::newRow("a character Windows-1252 lacks")
            << QByteArray("; f\xFCr Kunden\n[Detvik]\nLanguage=a\n") << "Sv\u0107nska.lang" << false
            << int(K::NotReadBack);
        // Read only in part, a write would drop the rest of the file.
        QTest::newRow("a file too large to read whole") << file + QByteArray(DetvikSettings::MaxFileSize, ';')
                                                        << "English-1033.lang" << false << int(K::TooLarge);
        // The next start would ignore every setting of a file beyond the limit.
        const QByteArray nearLimit = file + QByteArray(DetvikSettings::MaxFileSize - file.size() - 20, ';');
        // The new value is 48 characters against the old 17, so it adds 31 bytes: MaxFileSize - 20
        // + 31 ends 11 bytes over the limit.
        QTest::newRow("a write beyond the size limit")
            << nearLimit << "Svenska-1053.lang with a longer name than before" << false << int(K::TooLarge);
    }

    // After a refusal, the file's bytes, the value the object holds and the folder listing must
    // all be as before, and the reported kind must match the row.
    void write_refusedLeavesTheFileAlone() {
        QFETCH(QByteArray, before);
        QFETCH(QString, value);
        QFETCH(bool, readOnly);
        QFETCH(int, problem);
        QTemporaryDir dir;
        const QString path = dir.filePath("Detvik.ini");
        writeAll(path, before);
        // Permissions are dropped only after writeAll, so the test's own write still succeeds.
        if (readOnly)
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        DetvikSettings settings(dir.path());
        // Taken before the refused write, so it shows that the object's held value did not change
        // either.
        const QString was = settings.value(Key::Language);
        FileProblem why;
        QVERIFY(!settings.setValue(Key::Language, value, &why));
        QCOMPARE(int(why.kind), problem);
        QCOMPARE(readAll(path), before);
        QCOMPARE(settings.value(Key::Language), was);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Detvik.ini"});
    }

    // A file just under the limit is read and written like any other.
    void write_justUnderTheSizeLimit() {
        QTemporaryDir dir;
        const QString path = dir.filePath("Detvik.ini");
        const QByteArray head = "[Detvik]\nLanguage=Deutsch-1031.lang\n";
        // The header is 36 bytes, so 36 + (MaxFileSize - 37) semicolons + 1 newline is exactly
        // MaxFileSize.
        const QByteArray before =
            head + QByteArray(DetvikSettings::MaxFileSize - head.size() - 1, ';') + '\n';
        QCOMPARE(before.size(), DetvikSettings::MaxFileSize);
        writeAll(path, before);
        DetvikSettings settings(dir.path());
        QCOMPARE(settings.value(Key::Language), QStringLiteral("Deutsch-1031.lang"));
        // "Dansk-1030.lang" has 15 characters against the 17 of "Deutsch-1031.lang".
        QVERIFY(settings.setValue(Key::Language, "Dansk-1030.lang")); // two bytes shorter
        // MaxFileSize - 2 shows the rewrite replaced the value in place and added nothing.
        QCOMPARE(readAll(path).size(), DetvikSettings::MaxFileSize - 2);
        QCOMPARE(DetvikSettings(dir.path()).value(Key::Language), QStringLiteral("Dansk-1030.lang"));
    }

    // Another program (an editor, a second Detvik) changes the file after it was
    // read: the write keeps what it added and changes only its own line.
    void write_keepsWhatAnotherWriterAdded() {
        // The object reads the file once here; the second writeAll then replaces it underneath.
        QTemporaryDir dir;
        const QString path = dir.filePath("Detvik.ini");
        writeAll(path, "[Detvik]\nLanguage=Deutsch-1031.lang\nOpenSaveDirectory=/home/a\n");
        DetvikSettings settings(dir.path());
        writeAll(path, "; edited by hand\n[Detvik]\nLanguage=Svenska-1053.lang\n"
                       "OpenSaveDirectory=/home/a\nKobPort=/dev/ttyUSB3\n");
        // The write works from the file as it is now, so the hand-made comment, the new Language
        // and the KobPort line all survive.
        QVERIFY(settings.setValue(Key::OpenSaveDirectory, "/home/b"));
        QCOMPARE(readAll(path), QByteArray("; edited by hand\n[Detvik]\nLanguage=Svenska-1053.lang\n"
                                           "OpenSaveDirectory=/home/b\nKobPort=/dev/ttyUSB3\n"));
        // A value this program read before is still written when the file now holds
        // another: what counts is the file, not what was read at start.
        QVERIFY(settings.setValue(Key::Language, "Deutsch-1031.lang"));
        // Equal to what this object first read, but different from the file's current value, so it
        // is still written.
        QCOMPARE(DetvikSettings(dir.path()).value(Key::Language), QStringLiteral("Deutsch-1031.lang"));
        // The held values follow the file as reread during the write: KobPort was never in the
        // file when the object was built.
        QCOMPARE(settings.value(Key::KobPort), QStringLiteral("/dev/ttyUSB3"));
    }

    // A folder, a named pipe or a device named Detvik.ini counts as missing: it is
    // neither waited for nor ever replaced.
    void specialFile_countsAsMissing_data() {
        // Each row names a kind of non-regular entry to put where Detvik.ini should be.
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << "folder";
        QTest::newRow("named pipe") << "pipe";
        QTest::newRow("link to a named pipe") << "link to pipe";
        QTest::newRow("link to a device") << "link to device";
    }

    void specialFile_countsAsMissing() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath("Detvik.ini");
        // Only the pipe row uses Detvik.ini itself as the pipe; the others use a separate name,
        // which the folder and device rows never create.
        const QString pipe = kind == "pipe" ? path : dir.filePath("pipe");
        if (kind == "folder")
            QVERIFY(QDir(dir.path()).mkdir("Detvik.ini"));
        else if (kind == "pipe")
            QVERIFY(FifoGuard::make(path));
        else if (kind == "link to pipe")
            QVERIFY(FifoGuard::make(pipe) && QFile::link(pipe, path));
        else
            QVERIFY(QFile::link("/dev/null", path));
        // stat follows links, so for the link rows this records the target's type and inode;
        // comparing them afterwards shows nothing replaced it.
        struct stat before {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);

        // The starting values differ from the expected ones, so an empty language and false prove
        // value() and setValue() really ran.
        QString language = "not read";
        bool written = true;
        FileProblem why;
        // Construction, read and write all run inside the callable given to FifoGuard; a false
        // result fails with the message that the file was waited for.
        QVERIFY2(FifoGuard(pipe).finishesWithoutWaiting([&] {
            DetvikSettings settings(dir.path());
            language = settings.value(Key::Language);
            written = settings.setValue(Key::Language, "English-1033.lang", &why);
        }),
                 "Detvik.ini was waited for");
        QCOMPARE(language, QString());
        QVERIFY(!written);
        QCOMPARE(why.kind, FileProblem::Kind::NotRegularFile);
        struct stat after {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
        // Only the type bits are compared, so a change of permissions alone would not fail this
        // check.
        QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
        QCOMPARE(after.st_ino, before.st_ino);
    }

    // The folder ends in a slash, and filePath() must still join it to Detvik.ini without doubling
    // it.
    void readWrite() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.path() + '/';
        {
            const DetvikSettings settings(folder);
            QCOMPARE(settings.filePath(), folder + "Detvik.ini");
            QCOMPARE(settings.value(Key::Language), QString());
            QVERIFY(!QFile::exists(folder + "Detvik.ini")); // reading creates nothing
        }
        {
            DetvikSettings settings(folder);
            QVERIFY(settings.setValue(Key::Language, "Svenska-1053.lang"));
            // The value holds a space and slashes, and is stored as given.
            QVERIFY(settings.setValue(Key::DefaultPirConfig, folder + "PIR Config/Default_PIR.pir"));
        }
        // A third object proves both values reached the file, not just the memory of the one that
        // wrote them.
        const DetvikSettings again(folder);
        QCOMPARE(again.value(Key::Language), QStringLiteral("Svenska-1053.lang"));
        QCOMPARE(again.value(Key::DefaultPirConfig), folder + "PIR Config/Default_PIR.pir");
        QCOMPARE(again.value(Key::OpenSaveDirectory), QString());
        QFile file(folder + "Detvik.ini");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // A file created from nothing starts with the header, with no byte-order mark before it.
        QVERIFY(text.startsWith("[Detvik]"));
        QVERIFY(text.contains("\nLanguage=Svenska-1053.lang"));
    }

    // A comma and blanks inside a value are kept, and the CRLF is not part of the value.
    void handWrittenFile() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        writeAll(dir.filePath("Detvik.ini"), "[Detvik]\r\nLanguage=Deutsch-1031.lang\r\n"
                                             "OpenSaveDirectory=/home/a, b/configs\r\n");
        const DetvikSettings settings(dir.path());
        QCOMPARE(settings.value(Key::Language), QStringLiteral("Deutsch-1031.lang"));
        QCOMPARE(settings.value(Key::OpenSaveDirectory), QStringLiteral("/home/a, b/configs"));
    }

    // What each typed accessor makes of the file: the safeguards are off only for
    // "0", the folder of the file dialogs falls back when none is kept, and names
    // match in any letter case as for every other read.
    void typedAccessors_data() {
        // One row per file; each column is what one typed accessor must return, and "FALLBACK" is
        // the argument openSaveDirectory() must return when no folder is kept.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("verify");
        QTest::addColumn<bool>("history");
        QTest::addColumn<QString>("kobPort");
        QTest::addColumn<QString>("openSave");
        QTest::addColumn<QString>("language");
        // A null QByteArray counts as empty, so typedAccessors() writes no file for this row.
        QTest::newRow("no file") << QByteArray() << true << true << ""
                                 << "FALLBACK"
                                 << "";
        QTest::newRow("both switched off")
            << QByteArray("[Detvik]\nVerifyAfterWrite=0\nKeepHistory=0\n") << false << false << ""
            << "FALLBACK"
            << "";
        // Only the text "0" turns a safeguard off, so an empty value or "no" leaves both on. An
        // empty OpenSaveDirectory gives the fallback just like a missing one.
        QTest::newRow("empty and damaged values keep the safeguards on")
            << QByteArray("[Detvik]\nVerifyAfterWrite=\nKeepHistory=no\nOpenSaveDirectory=\n") << true << true
            << ""
            << "FALLBACK"
            << "";
        QTest::newRow("one off, one on")
            << QByteArray("[Detvik]\nVerifyAfterWrite=1\nKeepHistory=0\n") << true << false << ""
            << "FALLBACK"
            << "";
        // Lower- and upper-case names all match, and the paths keep their backslashes.
        QTest::newRow("values as written, names in any case")
            << QByteArray("[detvik]\nKOBPORT=/dev/ttyUSB3\nopensavedirectory=C:\\PIR\\\n"
                          "LANGUAGE=Svenska-1053.lang\nverifyafterwrite=0\n")
            << false << true << "/dev/ttyUSB3"
            << "C:\\PIR\\"
            << "Svenska-1053.lang";
        QTest::newRow("keys of another section are not the program's")
            << QByteArray("[Other]\nKobPort=/dev/ttyUSB0\nKeepHistory=0\n") << true << true << ""
            << "FALLBACK"
            << "";
    }

    // QTEST compares each accessor's result with the column of that name in the current row.
    void typedAccessors() {
        QFETCH(QByteArray, file);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (!file.isEmpty())
            writeAll(dir.filePath("Detvik.ini"), file);
        const DetvikSettings settings(dir.path());
        QTEST(settings.verifyAfterWrite(), "verify");
        QTEST(settings.keepHistory(), "history");
        QTEST(settings.kobPort(), "kobPort");
        QTEST(settings.openSaveDirectory("FALLBACK"), "openSave");
        QTEST(settings.language(), "language");
    }

    // A switch written through its key reads back as written, in the file's line.
    void typedWrite_switchReadsBack() {
        // The file spells the key in lower case, and the expected bytes show that spelling kept
        // while the value changes.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        writeAll(dir.filePath("Detvik.ini"), "[Detvik]\nkeephistory=1\n");
        {
            DetvikSettings settings(dir.path());
            // switchText(false) gives the text stored for an off switch, "0" in the expected bytes
            // below.
            QVERIFY(settings.setValue(Key::KeepHistory, DetvikSettings::switchText(false)));
            QVERIFY(settings.setValue(Key::KobPort, "/dev/ttyACM0"));
            // The object that wrote reads the switch back as off without being rebuilt.
            QVERIFY(!settings.keepHistory());
        }
        const DetvikSettings again(dir.path());
        QVERIFY(!again.keepHistory());
        QVERIFY(again.verifyAfterWrite());
        QCOMPARE(again.kobPort(), QStringLiteral("/dev/ttyACM0"));
        // KobPort is appended after the last entry in the spelling the program uses.
        QCOMPARE(readAll(dir.filePath("Detvik.ini")),
                 QByteArray("[Detvik]\nkeephistory=0\nKobPort=/dev/ttyACM0\n"));
    }

    // A window follows a setting: a value written that differs from the one held
    // is told, with its key; the same value again, or a refused one, is not.
    void setValue_tellsWhoFollowsTheSetting() {
        // The file starts with VerifyAfterWrite=1, so writing "1" again changes nothing.
        QTemporaryDir dir;
        writeAll(dir.filePath("Detvik.ini"), "[Detvik]\nVerifyAfterWrite=1\n");
        DetvikSettings settings(dir.path());
        // The spy records each valueChanged emission with its arguments: the key first, then the
        // new text.
        QSignalSpy changed(&settings, &DetvikSettings::valueChanged);
        QVERIFY(settings.setValue(Key::VerifyAfterWrite, "1"));
        QCOMPARE(changed.count(), 0);
        QVERIFY(settings.setValue(Key::VerifyAfterWrite, "0"));
        // Refused for its leading blank, as in the refused-write rows, so it must emit nothing.
        QVERIFY(!settings.setValue(Key::KobPort, " /dev/ttyUSB0"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<Key>(), Key::VerifyAfterWrite);
        QCOMPARE(changed.at(0).at(1).toString(), QStringLiteral("0"));
    }

    // A key that gets a new name keeps the value the file holds under its old one:
    // the entry takes the new name in its place, and everything else stays.
    void migrate_data() {
        // Each row gives the file before and after one migrate() and the port kobPort() must then
        // return.
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("port");
        // The entry is renamed where it stands and keeps its CRLF; the comment and the other key
        // stay.
        QTest::newRow("renamed in its place, in its line end")
            << QByteArray("; mine\r\n[Detvik]\r\nSerialPort=/dev/ttyUSB2\r\nLanguage=a\r\n")
            << QByteArray("; mine\r\n[Detvik]\r\nKobPort=/dev/ttyUSB2\r\nLanguage=a\r\n") << "/dev/ttyUSB2";
        // The old name matches in any letter case, but since KobPort already has its own entry,
        // nothing is renamed and the file is left as it was.
        QTest::newRow("a key with an entry of its own keeps it")
            << QByteArray("[Detvik]\nserialport=/dev/ttyUSB2\nKobPort=/dev/ttyUSB5\n")
            << QByteArray("[Detvik]\nserialport=/dev/ttyUSB2\nKobPort=/dev/ttyUSB5\n") << "/dev/ttyUSB5";
        QTest::newRow("another section's entry is none")
            << QByteArray("[Other]\nSerialPort=/dev/ttyUSB2\n")
            << QByteArray("[Other]\nSerialPort=/dev/ttyUSB2\n") << "";
        // With no file, migrate() still succeeds, and the check further down shows it creates no
        // file.
        QTest::newRow("no file stays none") << QByteArray() << QByteArray() << "";
    }

    void migrate() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(QString, port);
        QTemporaryDir dir;
        const QString path = dir.filePath("Detvik.ini");
        if (!before.isEmpty())
            writeAll(path, before);
        // One rename: the old name SerialPort becomes Key::KobPort.
        const DetvikSettings::KeyRename renames[] = {{"SerialPort", Key::KobPort}};
        DetvikSettings settings(dir.path());
        // migrate() reports success even when there was nothing to rename.
        QVERIFY(settings.migrate(renames));
        QCOMPARE(readAll(path), after);
        QCOMPARE(QFile::exists(path), !before.isEmpty());
        QCOMPARE(settings.kobPort(), port);
        // A fresh object reading the file sees the same port, so the rename reached the disk.
        QCOMPARE(DetvikSettings(dir.path()).kobPort(), port);
    }

    // A file that may not be written keeps its old names, to be renamed another time.
    void migrate_readOnlyFile_keepsItAsItIs() {
        QTemporaryDir dir;
        const QString path = dir.filePath("Detvik.ini");
        const QByteArray before("[Detvik]\nSerialPort=/dev/ttyUSB2\n");
        writeAll(path, before);
        // Read permission for the owner only, so the rename cannot be written back.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        const DetvikSettings::KeyRename renames[] = {{"SerialPort", Key::KobPort}};
        DetvikSettings settings(dir.path());
        FileProblem why;
        QVERIFY(!settings.migrate(renames, &why));
        QCOMPARE(why.kind, FileProblem::Kind::ReadOnly);
        // The refused migrate leaves the old name in the file, to be renamed another time.
        QCOMPARE(readAll(path), before);
    }

    void writeFailureReported() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A folder path that is really a file: no user, not even an administrator,
        // can create Detvik.ini below it.
        writeAll(dir.filePath("notAFolder"), "x");
        // Detvik.ini would have to be created below a regular file, which fails whatever the
        // permissions are.
        DetvikSettings settings(dir.filePath("notAFolder"));
        QVERIFY(!settings.setValue(Key::Language, "English-1033.lang"));
    }
};

// The test runs without a GUI application object.
QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"

/*
 * Tests ListIni, which reads language files made of [SECTION] headers and key=value lines from raw
 * bytes or from files, and finds them across folders. The rows expect bytes to be decoded by a
 * UTF-8 or UTF-16 mark, or without one as UTF-8 when valid and Windows-1252 otherwise. Section and
 * key names are expected to fold letter case, with the later of two equal names winning. A miss
 * answers with an "[SECTION] 'KEY' IS UNDEFINED" text, never an empty string, unless an English
 * ListIni set as fallback holds a later key. The static helpers turn lists of "code=text" lines
 * into codes, indexes and texts.
 */
#include "lang/Listini.h"
#include "lang/TextFormat.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes each UTF-16 code unit as two bytes in the chosen order, with no mark. For example, €
// (U+20AC) gives AC 20 little-endian and 20 AC big-endian.
QByteArray utf16(const QString& text, bool bigEndian) {
    QByteArray bytes;
    for (const QChar c : text) {
        const char hi = static_cast<char>(c.unicode() >> 8);
        const char lo = static_cast<char>(c.unicode() & 0xFF);
        bytes.append(bigEndian ? hi : lo);
        bytes.append(bigEndian ? lo : hi);
    }
    return bytes;
}

// Returns a fresh ListIni loaded from the bytes. Nothing checks the load, so the rows see only
// what lookups answer.
ListIni parsed(const QByteArray& bytes) {
    ListIni ini;
    ini.LoadFromBytes(bytes);
    return ini;
}

// True only when the file opened and every byte went out. WriteOnly truncates a file that is
// already there.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestListIni : public QObject {
    Q_OBJECT

private slots:
    void lookup_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        // The text has CRLF line ends, a letter beyond ASCII and the euro sign, so every encoding
        // row must decode all of them to the same "Jå €".
        const QString text = QStringLiteral("[COMMON]\r\nBUTTON-OK=Jå €\r\n");
        QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << "COMMON"
                                         << "BUTTON-OK" << QStringLiteral("Jå €");
        // The mark sits right before "[", so it must be gone before the line can be recognised as
        // a header.
        QTest::newRow("UTF-8 mark before section name") << QByteArray("\xEF\xBB\xBF[A]\nK=1") << "A"
                                                        << "K"
                                                        << "1";
        QTest::newRow("UTF-8 without mark") << text.toUtf8() << "COMMON"
                                            << "BUTTON-OK" << QStringLiteral("Jå €");
        QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE") + utf16(text, false) << "COMMON"
                                   << "BUTTON-OK" << QStringLiteral("Jå €");
        QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF") + utf16(text, true) << "COMMON"
                                   << "BUTTON-OK" << QStringLiteral("Jå €");
        // These bytes are not valid UTF-8, so each one is read as Windows-1252. The unassigned 81
        // comes back as U+0081, as the expected text shows.
        QTest::newRow("Windows-1252 when not UTF-8") << QByteArray("[C]\nK=Gr\xF6\xDF"
                                                                   "e \x80 \x93q\x94 \x85 \x9F\x81z")
                                                     << "C"
                                                     << "K" << QStringLiteral("Größe € “q” … Ÿ\u0081z");
        // C0 AF is an overlong UTF-8 form and is rejected, so the two bytes become the
        // Windows-1252 characters À and ¯.
        QTest::newRow("overlong UTF-8 is not UTF-8") << QByteArray("[C]\nK=\xC0\xAF") << "C"
                                                     << "K" << QStringLiteral("À¯");
        // Blanks, tabs and control bytes such as 01, 02 and 7F are trimmed from both ends of
        // headers, keys and values. The blank inside "O K" stays.
        QTest::newRow("blanks and controls trimmed")
            << QByteArray(" \t[ COMMON ]\x01\r\n\t BUTTON-OK \t=  O K \x7F\x02 \r\n") << "COMMON"
            << "BUTTON-OK"
            << "O K";
        // A lone CR ends a line just as LF and CRLF do.
        QTest::newRow("CR alone ends a line") << QByteArray("[A]\rK=1\rL=2\r") << "A"
                                              << "L"
                                              << "2";
        QTest::newRow("section and key ignore case") << QByteArray("[common]\nButton-Ok=OK") << "COMMON"
                                                     << "BUTTON-OK"
                                                     << "OK";
        // Only the first "=" splits the key from the value, so the value keeps any later ones.
        QTest::newRow("equals inside value") << QByteArray("[FILE]\nTITLE-OPEN = Open = file") << "FILE"
                                             << "TITLE-OPEN"
                                             << "Open = file";
        // An empty value counts as no entry, so the lookup gives the undefined text instead of "".
        QTest::newRow("empty value is undefined") << QByteArray("[COMMON]\nBUTTON-OK=") << "COMMON"
                                                  << "BUTTON-OK"
                                                  << "[COMMON] 'BUTTON-OK' IS UNDEFINED";
        // A ";" first on a line, even after blanks, makes a comment. The next row shows that a
        // later ";" is plain text.
        QTest::newRow("comment skipped") << QByteArray("[A]\n;K=commented\n  ; K=too") << "A"
                                         << "K"
                                         << "[A] 'K' IS UNDEFINED";
        QTest::newRow("semicolon later in a line is text") << QByteArray("[A]\nK=a;b") << "A"
                                                           << "K"
                                                           << "a;b";
        // Entries before the first header belong to no section and are dropped.
        QTest::newRow("lines before first section ignored") << QByteArray("K=0\n[A]\nL=1") << "A"
                                                            << "K"
                                                            << "[A] 'K' IS UNDEFINED";
        QTest::newRow("later entry wins") << QByteArray("[A]\nK=1\nk = 2") << "A"
                                          << "K"
                                          << "2";
        // A section name seen again replaces the earlier section as a whole, letter case ignored.
        // The later [a] answers K, and the next row shows that L of the first [A] is gone.
        QTest::newRow("later section wins") << QByteArray("[A]\nK=1\n[B]\nK=b\n[a]\nK=2") << "A"
                                            << "K"
                                            << "2";
        QTest::newRow("earlier section's other keys unseen")
            << QByteArray("[A]\nK=1\nL=first\n[a]\nK=2") << "A"
            << "L"
            << "[A] 'L' IS UNDEFINED";
        // A later [a] holding only a comment and a blank line still replaces [A], leaving K
        // undefined.
        QTest::newRow("later section without entries hides earlier")
            << QByteArray("[A]\nK=1\n[B]\nK=b\n[a]\n;only a comment\n\n[C]\nK=c") << "A"
            << "K"
            << "[A] 'K' IS UNDEFINED";
        QTest::newRow("later empty section at the end hides earlier") << QByteArray("[A]\nK=1\n[A]") << "A"
                                                                      << "K"
                                                                      << "[A] 'K' IS UNDEFINED";
        // Here the first [A] is the empty one, and the later [A] with K=2 answers.
        QTest::newRow("earlier empty section, later full one") << QByteArray("[A]\n[B]\nK=b\n[A]\nK=2") << "A"
                                                               << "K"
                                                               << "2";
        // A later empty value for the same key hides the earlier one instead of being skipped.
        QTest::newRow("later empty entry hides earlier") << QByteArray("[A]\nK=1\nK=") << "A"
                                                         << "K"
                                                         << "[A] 'K' IS UNDEFINED";
        // "[B" lacks its closing bracket, so it is read as a line inside [A], not a header, and K
        // stays in section A.
        QTest::newRow("bracket line without close is an entry") << QByteArray("[A]\n[B\nK=1") << "A"
                                                                << "K"
                                                                << "1";
        // The undefined text keeps the caller's spelling of the section and key, not the file's
        // and not upper case.
        QTest::newRow("missing section keeps caller's spelling") << QByteArray("[A]\nK=1") << "common"
                                                                 << "Button-Ok"
                                                                 << "[common] 'Button-Ok' IS UNDEFINED";
        QTest::newRow("section name trimmed inside brackets")
            << QByteArray("[  TAB_1\t]\nTAB-SETTINGS=pir settings") << "TAB_1"
            << "TAB-SETTINGS"
            << "pir settings";
    }

    void lookup() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(parsed(bytes).LookupText(section, key), expected);
    }

    // What lookups must keep however the sections and entries are found: the later
    // of two names equal but for letter case wins, in any script, in files of many
    // sections and sections of many entries; the empty name is a name.
    void lookup_findsByFoldedName_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("list");

        // 5000 sections, S0 to S4999, with one entry each. Folded lookups are checked at both ends
        // and one past the end.
        QByteArray manySections;
        for (int i = 0; i < 5000; ++i)
            manySections += "[S" + QByteArray::number(i) + "]\nK=" + QByteArray::number(i) + '\n';
        // One section L with 100 entries, K0 to K99.
        QByteArray manyEntries = "[L]\n";
        for (int i = 0; i < 100; ++i)
            manyEntries += "K" + QByteArray::number(i) + '=' + QByteArray::number(i) + '\n';

        QTest::newRow("later section wins") << QByteArray("[A]\nK=1\n[a]\nK=2\nM=3\n") << "A"
                                            << "K"
                                            << "2" << QStringList{"K=2", "M=3"};
        QTest::newRow("first of many sections") << manySections << "s0"
                                                << "k"
                                                << "0" << QStringList{"K=0"};
        QTest::newRow("last of many sections") << manySections << "S4999"
                                               << "K"
                                               << "4999" << QStringList{"K=4999"};
        // The upper-case Greek header is found by its lower-case spelling. The value "ς" comes
        // back as written, unfolded.
        QTest::newRow("section of another script")
            << QByteArray("[ÄRGER]\nSCHLÜSSEL=x\n[ΣΟΦΙΑ]\nΚ=ς") << QStringLiteral("σοφια")
            << QStringLiteral("κ") << QStringLiteral("ς") << QStringList{QStringLiteral("Κ=ς")};
        QTest::newRow("key of another script")
            << QByteArray("[ÄRGER]\nSCHLÜSSEL=x\n") << QStringLiteral("ärger") << QStringLiteral("schlüssel")
            << "x" << QStringList{QStringLiteral("SCHLÜSSEL=x")};
        // An empty list column skips the ReadList check in the test slot.
        QTest::newRow("last of many entries") << manyEntries << "L"
                                              << "k99"
                                              << "99" << QStringList{};
        QTest::newRow("later entry of many wins") << manyEntries + "k3=again\n"
                                                  << "L"
                                                  << "K3"
                                                  << "again" << QStringList{};
        // "[ ]" trims to the empty section name, which is looked up like any other and, being
        // later, wins over nothing.
        QTest::newRow("empty section name") << QByteArray("[A]\nK=a\n[ ]\nK=empty\n") << ""
                                            << "K"
                                            << "empty" << QStringList{"K=empty"};
        QTest::newRow("first empty key of many entries") << manyEntries + "=first\n=second\n"
                                                         << "L"
                                                         << ""
                                                         << "first" << QStringList{};
        // "K100" has no "=", so it defines no key of that name.
        QTest::newRow("line without equals is no key") << manyEntries + "K100\n"
                                                       << "L"
                                                       << "K100"
                                                       << "[L] 'K100' IS UNDEFINED" << QStringList{};
        QTest::newRow("absent section of many") << manySections << "S5000"
                                                << "K"
                                                << "[S5000] 'K' IS UNDEFINED" << QStringList{};
    }

    void lookup_findsByFoldedName() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QFETCH(QStringList, list);
        // For rows with a list, ReadList must return the winning section's entries as stored
        // lines.
        const ListIni ini = parsed(bytes);
        QCOMPARE(ini.LookupText(section, key), expected);
        if (!list.isEmpty()) {
            QStringList read;
            ini.ReadList(section, read);
            QCOMPARE(read, list);
        }
    }

    // The undefined text must come through FormatText unchanged even when two arguments are
    // supplied.
    void undefinedText_passesThroughFormatting() {
        const ListIni ini;
        const QString undefined = ini.LookupText("COMMON", "BUTTON-OK");
        QCOMPARE(undefined, QStringLiteral("[COMMON] 'BUTTON-OK' IS UNDEFINED"));
        QCOMPARE(FormatText(undefined, {"1", "2"}), undefined);
    }

    // A language file written before a text was added lacks its key: such later
    // texts come from the shipped English file; the first version's keys keep their
    // undefined text, so a translator still sees what is missing.
    void englishFallback_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text"); // "UNDEFINED": the undefined text
        QTest::newRow("history, missing") << "HISTORY"
                                          << "TITLE-HISTORY"
                                          << "History in English";
        QTest::newRow("a later menu item") << "MENU"
                                           << "COMM-VERIFY_AFTER_WRITE"
                                           << "Verify in English";
        QTest::newRow("a later file reason") << "FILE"
                                             << "REASON-NOT_A_REGULAR_FILE"
                                             << "Not regular in English";
        QTest::newRow("a later key, other letter case") << "history"
                                                        << "title-history"
                                                        << "History in English";
        // The old file sets TEXT-NO_VALUE empty, which counts as absent, so English fills it.
        QTest::newRow("a later key the file leaves empty") << "COMPARE"
                                                           << "TEXT-NO_VALUE"
                                                           << "Nothing in English";
        // The old file has this later key, so its own text wins over the English one.
        QTest::newRow("a later key the file has") << "HISTORY"
                                                  << "BUTTON-OPEN"
                                                  << "&Öffnen";
        // English holds BUTTON-OK, but first-version keys get no fallback and stay undefined.
        QTest::newRow("a first-version key") << "COMMON"
                                             << "BUTTON-OK"
                                             << "UNDEFINED";
        QTest::newRow("a first-version menu item") << "MENU"
                                                   << "FILE-NEW"
                                                   << "UNDEFINED";
        QTest::newRow("a first-version shortcut") << "MENU"
                                                  << "FILE-NEW-SHORTCUT"
                                                  << "UNDEFINED";
        // Neither file has this key, so it stays undefined.
        QTest::newRow("a later key English lacks too") << "HISTORY"
                                                       << "TEXT-NOWHERE"
                                                       << "UNDEFINED";
    }

    void englishFallback() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, text);
        // The English texts sit in a shared_ptr that is handed to SetEnglishFallback.
        auto english = std::make_shared<ListIni>();
        english->LoadFromBytes("[COMMON]\nBUTTON-OK=OK\n[MENU]\nFILE-NEW=&New\nFILE-NEW-SHORTCUT=Ctrl+N\n"
                               "COMM-VERIFY_AFTER_WRITE=Verify in English\n"
                               "[HISTORY]\nTITLE-HISTORY=History in English\nBUTTON-OPEN=&Open\n"
                               "[COMPARE]\nTEXT-NO_VALUE=Nothing in English\n"
                               "[FILE]\nREASON-NOT_A_REGULAR_FILE=Not regular in English\n");
        ListIni old = parsed("[COMMON]\nBUTTON-CANCEL=Abbrechen\n[HISTORY]\nBUTTON-OPEN=&Öffnen\n"
                             "[COMPARE]\nTEXT-NO_VALUE=\n");
        old.SetEnglishFallback(english);
        // UndefinedText builds the expected text from the row's own spelling.
        const QString expected = text == "UNDEFINED" ? ListIni::UndefinedText(section, key) : text;
        QCOMPARE(old.LookupText(section, key), expected);
        // The fallback stays over a new load.
        old.LoadFromBytes("[COMMON]\n");
        // BUTTON-OPEN lived only in the old content. After the reload it comes from English as
        // "&Open" and no longer equals expected, so it is left out.
        if (key != "BUTTON-OPEN")
            QCOMPARE(old.LookupText(section, key), expected);
    }

    void readList_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QStringList>("expected");
        // Entries come back as "key=value" with blanks trimmed around key and value, and only from
        // the section asked for, letter case ignored.
        QTest::newRow("entries as stored lines") << QByteArray("[YesNo]\n 0 = No \n1=Yes\n[Other]\n2=x")
                                                 << "yesno" << QStringList{"0=No", "1=Yes"};
        // A line without "=" comes back as its trimmed text with inner blanks kept. "=empty name"
        // comes back as written.
        QTest::newRow("line without equals unchanged")
            << QByteArray("[L]\n0=No\n  plain  line \n=empty name") << "L"
            << QStringList{"0=No", "plain  line", "=empty name"};
        // The repeated code keeps only its later entry, at the later entry's place.
        QTest::newRow("repeated code: later entry in its place")
            << QByteArray("[L]\n0=No\n1=Yes\n0=Nej\n2=Maybe") << "L"
            << QStringList{"1=Yes", "0=Nej", "2=Maybe"};
        // The later [l] replaces [L] whole, so 0=a and 1=b are gone.
        QTest::newRow("repeated section: later only")
            << QByteArray("[L]\n0=a\n1=b\n[l]\n5=c") << "L" << QStringList{"5=c"};
        QTest::newRow("missing section") << QByteArray("[L]\n0=a") << "M" << QStringList{};
        // [L] holds no entries, so the list comes back empty.
        QTest::newRow("empty section") << QByteArray("[L]\n[M]\n0=a") << "L" << QStringList{};
    }

    void readList() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, section);
        QFETCH(QStringList, expected);
        // The list starts non-empty, so every row also checks that ReadList replaces instead of
        // appending.
        QStringList list{"left over"};
        parsed(bytes).ReadList(section, list);
        QCOMPARE(list, expected);
    }

    void hostileBytes_parseWithoutHarm_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("entriesOfEmptyName");
        QTest::newRow("nothing") << QByteArray() << 0;
        QTest::newRow("mark only") << QByteArray("\xFF\xFE") << 0;
        // After the mark, 9 bytes remain, so half a code unit is left over at the end. The section
        // "" must still get its one entry.
        QTest::newRow("odd UTF-16 length") << QByteArray("\xFF\xFE[\0]\0\n\0=\0x", 11) << 1;
        // D8 00 is a high surrogate with no low one after it. Decoding must go on, leaving one
        // entry in section "".
        QTest::newRow("lone surrogate") << QByteArray("\xFE\xFF\0[\0]\0\n\xD8\x00\0=\0a", 14) << 1;
        // "[" and "]" come before any header and are dropped. The final "[ ]" trims to the empty
        // name again and, holding nothing, replaces the "[]" above it, so 0 entries remain.
        QTest::newRow("brackets only") << QByteArray("[\n]\n[]\n=\n==\n[ ]") << 0;
        // "=", "==" and "x" each count as a line of section "".
        QTest::newRow("empty names") << QByteArray("[]\n=\n==\nx") << 3;
        // The size 8 is given explicitly, so the NUL bytes stay in the array.
        QTest::newRow("NUL bytes") << QByteArray("[]\n\0\0=\0\n", 8) << 1;
        // A 1 MiB line of "=" must parse as one entry. The next row's 1 MiB of empty lines holds
        // no entry.
        QTest::newRow("one long line") << QByteArray("[]\n") + QByteArray(1 << 20, '=') << 1;
        QTest::newRow("many lines") << QByteArray("[]\n") + QByteArray(1 << 20, '\n') << 0;
    }

    void hostileBytes_parseWithoutHarm() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, entriesOfEmptyName);
        const ListIni ini = parsed(bytes);
        QStringList list;
        ini.ReadList("", list);
        QCOMPARE(list.size(), entriesOfEmptyName);
        // Whatever the bytes, an absent key must still get the undefined text.
        QCOMPARE(ini.LookupText("A", "B"), QStringLiteral("[A] 'B' IS UNDEFINED"));
    }

    void randomBytes_parseWithoutHarm() {
        // Random blobs with many line breaks, brackets, "=" and high bytes: the
        // parser must finish and answer every question with a defined text.
        QRandomGenerator random(20261216);
        // The literal is split after "\x00" because a hex escape takes every hex digit that
        // follows, so "a" and "b" would join it. The NUL is thus one of the characters drawn.
        const char alphabet[] = "[]=;\r\n \t\x80\xC3\xA5\xFF\xFE\x00"
                                "abK";
        for (int round = 0; round < 200; ++round) {
            QByteArray bytes(random.bounded(1, 400), Qt::Uninitialized);
            // sizeof minus one leaves out the terminating NUL, so each byte is drawn from the 17
            // listed characters.
            for (char& b : bytes)
                b = alphabet[random.bounded(int(sizeof alphabet - 1))];
            ListIni ini;
            ini.LoadFromBytes(bytes);
            QVERIFY(!ini.LookupText("a", "K").isEmpty());
        }
    }

    void loadLanguageFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("makeFolder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("existing file") << "English-1033.lang" << false << "Yes";
        // This name differs from the file on disk only in letter case, and the row expects it to
        // load.
        QTest::newRow("name differs in case") << "english-1033.LANG" << false << "Yes";
        QTest::newRow("missing file") << "Norsk-1044.lang" << false << "[COMMON] 'BUTTON-YES' IS UNDEFINED";
        QTest::newRow("folder, not a file") << "Old.lang" << true << "[COMMON] 'BUTTON-YES' IS UNDEFINED";
    }

    void loadLanguageFile() {
        QFETCH(QString, name);
        QFETCH(bool, makeFolder);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(writeFile(dir.filePath("English-1033.lang"), "[COMMON]\nBUTTON-YES=Yes\n"));
        if (makeFolder)
            QVERIFY(QDir(dir.path()).mkdir(name));
        ListIni ini;
        // Earlier content is loaded first, so each row shows that loading replaces it, even when
        // the load fails.
        ini.LoadFromBytes("[COMMON]\nBUTTON-YES=from before\n[L]\n0=a");
        const QString path = dir.filePath(name);
        ini.LoadLanguageFile(path);
        // FileName keeps the path that was asked for, even after a failed load.
        QCOMPARE(ini.FileName(), path);
        QCOMPARE(ini.LookupText("COMMON", "BUTTON-YES"), expected);
        QStringList list;
        ini.ReadList("L", list);
        QVERIFY(list.isEmpty()); // nothing of the earlier content survives
    }

    // The window ignores the answer; detvik-cli --lang reports the reason.
    void loadLanguageFile_tellsWhyNot_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("reason");
        QTest::newRow("language file") << "file" << true << "";
        QTest::newRow("at the size limit") << "at limit" << true << "";
        QTest::newRow("over the size limit") << "over limit" << false << "larger than 16 MiB";
        QTest::newRow("missing") << "missing" << false << "No such file or directory";
        QTest::newRow("folder") << "folder" << false << "file to open is a directory";
        QTest::newRow("named pipe") << "pipe" << false << "not a regular file";
        QTest::newRow("no permission to read") << "unreadable" << false << "Permission denied";
    }

    void loadLanguageFile_tellsWhyNot() {
        QFETCH(QString, kind);
        QFETCH(bool, loaded);
        QFETCH(QString, reason);
        // 16 MiB, the limit that the "larger than 16 MiB" reason names.
        constexpr qint64 limit = 16 * 1024 * 1024;
        QTemporaryDir dir;
        const QString path = dir.filePath("Test-1033.lang");
        const QByteArray content = "[COMMON]\nBUTTON-YES=Yes\n";
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkdir("Test-1033.lang"));
        } else if (kind == QLatin1String("pipe")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        } else if (kind != QLatin1String("missing")) {
            QVERIFY(writeFile(path, content));
            // The rest of a file at or over the limit is zero bytes, which parse to nothing.
            if (kind == QLatin1String("at limit"))
                QVERIFY(QFile::resize(path, limit));
            if (kind == QLatin1String("over limit"))
                QVERIFY(QFile::resize(path, limit + 1));
            if (kind == QLatin1String("unreadable")) {
                if (::geteuid() == 0)
                    QSKIP("the superuser reads every file");
                // Write-only for the owner, so opening for reading is refused.
                QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
            }
        }
        ListIni ini;
        ini.LoadFromBytes("[COMMON]\nBUTTON-YES=from before\n");
        // whyNot starts as "stale", so the check below proves it is always set, to the empty
        // string on success.
        QString whyNot = QStringLiteral("stale");
        QCOMPARE(ini.LoadLanguageFile(path, &whyNot), loaded);
        QCOMPARE(whyNot, reason);
        QCOMPARE(ini.FileName(), path);
        QCOMPARE(ini.LookupText("COMMON", "BUTTON-YES"),
                 loaded ? QStringLiteral("Yes") : ListIni::UndefinedText("COMMON", "BUTTON-YES"));
    }

    void findLanguageFiles_sortedAndFiltered() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Only names ending in ".lang", in any letter case, are meant to be listed, and the hidden
        // ".Test-9999.lang" is left out. "x.lang.bak" and "lang" do not end that way.
        for (const char* name : {"b.lang", "Zeta.lang", "A-1.LANG", "c.Lang", "English-1033.lang",
                                 "notes.txt", "x.lang.bak", "lang", ".Test-9999.lang"})
            QVERIFY(writeFile(dir.filePath(name), "[A]\n"));
        // A folder named Old.lang is listed neither itself nor for the file inside it.
        QVERIFY(QDir(dir.path()).mkdir("Old.lang"));
        QVERIFY(writeFile(dir.filePath("Old.lang/Inner-1.lang"), "[A]\n"));
        ListIni ini;
        // The folder is given with its trailing slash.
        ini.SetFolder(dir.path() + '/');
        QStringList list{"stale"};
        // The count must equal the number of names listed. The list is sorted with letter case
        // ignored and replaces "stale".
        QCOMPARE(ini.FindLanguageFiles(list), 5);
        QCOMPARE(list, (QStringList{"A-1.LANG", "b.lang", "c.Lang", "English-1033.lang", "Zeta.lang"}));
    }

    // The user's folder first, then the installed ones: a name is listed once, from
    // the first folder that holds it (letter case ignored), and missing folders
    // are passed over.
    void findLanguageFiles_acrossFolders() {
        QTemporaryDir dir;
        const QString user = dir.filePath("user/");
        const QString system = dir.filePath("system/");
        const QString installed = dir.filePath("installed/");
        for (const QString& folder : {user, system, installed})
            QVERIFY(QDir().mkpath(folder));
        // SVENSKA-1053.lang in the system folder differs from the user's file only in case, so it
        // is hidden and the user's text "mine" is loaded below.
        QVERIFY(writeFile(user + "Svenska-1053.lang", "[COMMON]\nTEXT-HOURS=mine\n"));
        QVERIFY(writeFile(user + "Mine-9999.lang", "[A]\n"));
        QVERIFY(writeFile(system + "SVENSKA-1053.lang", "[COMMON]\nTEXT-HOURS=system\n"));
        QVERIFY(writeFile(system + "English-1033.lang", "[COMMON]\nTEXT-HOURS=system\n"));
        QVERIFY(writeFile(installed + "English-1033.lang", "[COMMON]\nTEXT-HOURS=installed\n"));
        QVERIFY(writeFile(installed + "Deutsch-1031.lang", "[COMMON]\nTEXT-HOURS=installed\n"));

        ListIni ini;
        ini.SetFolder(user);
        // The absent folder comes first among the further folders and must simply be passed over.
        ini.SetFurtherFolders({dir.filePath("absent/"), system, installed});
        QStringList list;
        QCOMPARE(ini.FindLanguageFiles(list), 4);
        QCOMPARE(list, (QStringList{"Deutsch-1031.lang", "English-1033.lang", "Mine-9999.lang",
                                    "Svenska-1053.lang"}));
        QCOMPARE(ini.PathOf("Svenska-1053.lang"), user + "Svenska-1053.lang");
        // PathOf ignores the letter case of the name asked. English comes from the system folder,
        // the first one holding it, not the installed one.
        QCOMPARE(ini.PathOf("english-1033.lang"), system + "English-1033.lang");
        QCOMPARE(ini.PathOf("Deutsch-1031.lang"), installed + "Deutsch-1031.lang");
        // A name found in no folder is given a path in the user's folder.
        QCOMPARE(ini.PathOf("Nowhere-1.lang"), user + "Nowhere-1.lang");
        ini.LoadLanguageFile(ini.PathOf("Svenska-1053.lang"));
        QCOMPARE(ini.LookupText("COMMON", "TEXT-HOURS"), QStringLiteral("mine"));
    }

    void findLanguageFiles_missingFolder() {
        QTemporaryDir dir;
        ListIni ini;
        ini.SetFolder(dir.filePath("absent/"));
        QStringList list{"stale"};
        QCOMPARE(ini.FindLanguageFiles(list), 0);
        QVERIFY(list.isEmpty());
    }

    void findFileContaining_data() {
        QTest::addColumn<QString>("fragment");
        QTest::addColumn<QString>("expected");
        // Matching is by substring in list order, so "-10" finds Deutsch-1031 before English-1033.
        QTest::newRow("first match") << "-10"
                                     << "Deutsch-1031.lang";
        QTest::newRow("code") << "-1053."
                              << "Svenska-1053.lang";
        // The fragment is compared with letter case significant, so "ENGLISH" matches nothing and
        // gives "".
        QTest::newRow("case significant") << "ENGLISH"
                                          << "";
        QTest::newRow("none") << "-9999."
                              << "";
    }

    void findFileContaining() {
        QFETCH(QString, fragment);
        QFETCH(QString, expected);
        const QStringList list{"Deutsch-1031.lang", "English-1033.lang", "Svenska-1053.lang"};
        QCOMPARE(ListIni::FindFileContaining(list, fragment), expected);
    }

    void chooseLanguageFile_data() {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("wished");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fellBack");
        const QStringList three{"Deutsch-1031.lang", "ENGLISH-1033.lang", "Svenska-1053.lang"};
        QTest::newRow("wished present") << three << "Svenska-1053.lang"
                                        << "Svenska-1053.lang" << false;
        // A wished name differing only in case counts as present and is returned in the caller's
        // spelling.
        QTest::newRow("wished spelled otherwise") << three << "svenska-1053.LANG"
                                                  << "svenska-1053.LANG" << false;
        // When the wished name is absent, the English entry is returned spelled as listed, here in
        // capitals, with fellBack set.
        QTest::newRow("wished absent: English as listed") << three << "Norsk-1044.lang"
                                                          << "ENGLISH-1033.lang" << true;
        QTest::newRow("nothing wished") << three << ""
                                        << "ENGLISH-1033.lang" << true;
        QTest::newRow("no English: first") << QStringList{"Norsk-1044.lang", "Suomi-1035.lang"} << ""
                                           << "Norsk-1044.lang" << true;
        // An empty list gives an empty name with fellBack false, even though a name was wished.
        QTest::newRow("empty list") << QStringList{} << "English-1033.lang"
                                    << "" << false;
    }

    void chooseLanguageFile() {
        QFETCH(QStringList, list);
        QFETCH(QString, wished);
        QFETCH(QString, name);
        QFETCH(bool, fellBack);
        const ListIni::Choice choice = ListIni::ChooseLanguageFile(list, wished);
        QCOMPARE(choice.name, name);
        QCOMPARE(choice.fellBack, fellBack);
    }

    void textToListCode_data() {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        const QStringList yesNo{"0=No", "1=Yes"};
        QTest::newRow("listed text") << yesNo << "Yes" << 1;
        // A miss answers 0, the same as the code of No here, and the empty list gives 0 too.
        QTest::newRow("unlisted text reads as the code of No") << yesNo << "Maybe" << 0;
        QTest::newRow("letter case significant") << yesNo << "yes" << 0;
        QTest::newRow("empty list") << QStringList{} << "No" << 0;
        QTest::newRow("first match wins") << QStringList{"4=A", "5=A"} << "A" << 4;
        // "x=Odd" matches first, and its name, not a number, reads as 0 instead of moving on to
        // "3=Odd".
        QTest::newRow("name not a number") << QStringList{"x=Odd", "3=Odd"} << "Odd" << 0;
        // The text after "=" is compared untrimmed, so the search text must carry the leading
        // blank.
        QTest::newRow("blank after equals kept")
            << QStringList{"0= KOB Standard", "12= 866.2 MHz"} << " 866.2 MHz" << 12;
        QTest::newRow("equals inside the text") << QStringList{"3=a=b"} << "a=b" << 3;
        // A bare line has an empty name and empty text, so "5" matches the empty search text first
        // and yields 0 before "7=" is reached.
        QTest::newRow("line without equals has no name") << QStringList{"5", "7="} << "" << 0;
    }

    void textToListCode() {
        QFETCH(QStringList, list);
        QFETCH(QString, text);
        QFETCH(int, code);
        QCOMPARE(ListIni::TextToListCode(list, text), code);
    }

    void codeToListIndex_data() {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("index");
        const QStringList yesNo{"0=No", "1=Yes"};
        QTest::newRow("code 1") << yesNo << 1 << 1;
        QTest::newRow("code 0") << yesNo << 0 << 0;
        // -1 means that no line holds the code.
        QTest::newRow("unlisted code") << yesNo << 2 << -1;
        QTest::newRow("empty list") << QStringList{} << 0 << -1;
        QTest::newRow("first of a repeated code") << QStringList{"1=A", "1=B"} << 1 << 0;
        // A name that is not a number counts as 0, so "x=Odd" at index 0 answers code 0 ahead of
        // "0=Zero".
        QTest::newRow("name not a number counts 0") << QStringList{"x=Odd", "0=Zero"} << 0 << 0;
        // The bare "5" counts as code 0, not 5, so code 5 is found at index 1.
        QTest::newRow("line without equals counts 0, not its text") << QStringList{"5", "5=Five"} << 5 << 1;
        QTest::newRow("line without equals found as code 0") << QStringList{"5", "0=Zero"} << 0 << 0;
    }

    void codeToListIndex() {
        QFETCH(QStringList, list);
        QFETCH(int, code);
        QFETCH(int, index);
        QCOMPARE(ListIni::CodeToListIndex(list, code), index);
    }

    // A text is everything after the first "=". A bare line and "3=" both give "".
    void listTexts() {
        QCOMPARE(ListIni::ListTexts({"0=No", "=Empty name", "Bare", "2=a=b", "3="}),
                 (QStringList{"No", "", "", "a=b", ""}));
    }

    void listTextOfCode_data() {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        const QStringList types{"9=BQT540", "25=PIR"};
        QTest::newRow("listed") << types << 25 << "PIR";
        QTest::newRow("unlisted") << types << 10 << "";
        // The name is compared as written text, so "09" is not code 9.
        QTest::newRow("name compared as written") << QStringList{"09=X"} << 9 << "";
        QTest::newRow("line without equals") << QStringList{"9"} << 9 << "";
    }

    void listTextOfCode() {
        QFETCH(QStringList, list);
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(ListIni::ListTextOfCode(list, code), text);
    }

    void languageName_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("name");
        QTest::newRow("name and code") << "English-1033.lang"
                                       << "English";
        QTest::newRow("no code") << "Svenska.lang"
                                 << "Svenska";
        // The name is cut at the first "-" or ".", whichever comes first: "Pt-BR-1046.lang" gives
        // "Pt", and "a.b-c.lang" gives "a".
        QTest::newRow("cut before the first hyphen") << "Pt-BR-1046.lang"
                                                     << "Pt";
        QTest::newRow("dot before the hyphen") << "a.b-c.lang"
                                               << "a";
        QTest::newRow("neither dot nor hyphen") << "Norsk"
                                                << "Norsk";
        QTest::newRow("nothing before the hyphen") << "-1033.lang"
                                                   << "";
    }

    void languageName() {
        QFETCH(QString, fileName);
        QFETCH(QString, name);
        QCOMPARE(ListIni::LanguageName(fileName), name);
    }

    void splitLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("two") << "a~b" << QStringList{"a", "b"};
        QTest::newRow("empty between") << "a~~b" << QStringList{"a", "", "b"};
        // One trailing "~" adds no empty line, but a leading one does. "~~~" splits into four
        // empty pieces, and dropping the last leaves the three below.
        QTest::newRow("trailing tilde") << "a~" << QStringList{"a"};
        QTest::newRow("leading tilde") << "~a" << QStringList{"", "a"};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("only tildes") << "~~~" << QStringList{"", "", ""};
        QTest::newRow("four lines") << "Line 1~Line 2~~Line 4"
                                    << QStringList{"Line 1", "Line 2", "", "Line 4"};
        QTest::newRow("no tilde") << " a b " << QStringList{" a b "};
    }

    void splitLines() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(ListIni::SplitLines(text), lines);
    }

    void splitLines_longRun() {
        // 200000 tildes and then "x" give 200001 lines, all empty except the last.
        const QStringList lines = ListIni::SplitLines(QString(200000, u'~') + u'x');
        QCOMPARE(lines.size(), 200001);
        QCOMPARE(lines.last(), QStringLiteral("x"));
    }
};

// This runs the slots without a GUI application. The moc include is needed because the QObject
// class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestListIni)
#include "test_listini.moc"

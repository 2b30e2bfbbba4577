// The site list: what a list file's lines give, what is refused with its line and
// reason, and that a saved list reads back as it was.
#include "FifoGuard.h"
#include "TestFiles.h"
#include "config/Progdata.h"
#include "lang/Listini.h"
#include "site/SiteList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A row as "serial|location|configuration", the configuration relative to `folder`.
QString shown(const SiteRow& row, const QString& folder) {
    // A row with no configuration shows an empty third field. A configuration is shown relative to
    // the folder, so the results do not depend on where the temporary folder was made.
    const QString configuration =
        row.configuration.isEmpty() ? QString() : QDir(folder).relativeFilePath(row.configuration);
    // The line number after '@' makes each expectation also fix which line of the file the row
    // came from.
    return row.serial + u'|' + row.location + u'|' + configuration + u'@' + QString::number(row.line);
}

QStringList shown(const QList<SiteRow>& rows, const QString& folder) {
    QStringList list;
    for (const SiteRow& row : rows)
        list.append(shown(row, folder));
    return list;
}

// A problem as "line: key(arguments)", with the detail's key after it.
QStringList shown(const QList<SiteListProblem>& problems) {
    QStringList list;
    for (const SiteListProblem& p : problems) {
        // The first arg fills %1 with the line number, and the second fills the two markers left
        // with the key and the comma-joined arguments.
        QString text =
            QStringLiteral("%1: %2(%3)").arg(p.line).arg(p.reason.key, p.reason.arguments.join(u','));
        // A file's reason from the system has no key of its own.
        if (p.detail)
            text += QStringLiteral(" [%1]").arg(p.detail->key.isEmpty() ? QStringLiteral("system")
                                                                        : p.detail->key);
        list.append(text);
    }
    return list;
}

// Two configuration files beside the list: hall.pir, and short.pir of 12 bytes.
struct Folder {
    QTemporaryDir dir;
    Folder() {
        writeFile(dir.filePath("hall.pir"), QByteArray(256, '\x19'));
        // stairs.pir sits in a configs subfolder for the rows that name a configuration inside a
        // folder.
        writeFile(dir.filePath("configs/stairs.pir"), QByteArray(256, '\x19'));
        writeFile(dir.filePath("short.pir"), QByteArray(12, '\0'));
    }
    QString path() const { return dir.path(); }
};

} // namespace

class TestSiteList : public QObject {
    Q_OBJECT
private slots:
    void parse_rows_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("the three fields, separated by ;")
            << QByteArray("1900001234;Entrance hall;hall.pir\n")
            << QStringList{"1900001234|Entrance hall|hall.pir@1"};
        QTest::newRow("separated by commas, the configuration in a folder")
            << QByteArray("4660,Stairs,configs/stairs.pir\n")
            << QStringList{"4660|Stairs|configs/stairs.pir@1"};
        // When tabs separate the fields, ';' and ',' both stay part of the location.
        QTest::newRow("separated by tabs, a location with ; and ,")
            << QByteArray("4660\tFloor 2; room 14, north\n")
            << QStringList{"4660|Floor 2; room 14, north|@1"};
        // Once ';' separates the fields, a comma in the location is text and not a separator.
        QTest::newRow("a location with a comma in a list separated by ;")
            << QByteArray("4660;Floor 2, room 14\n") << QStringList{"4660|Floor 2, room 14|@1"};
        QTest::newRow("a header, comments and blank lines are passed over")
            << QByteArray("Serial number;Location;Configuration\n# the ground floor\n\n   \n4660;Hall\n")
            << QStringList{"4660|Hall|@5"};
        QTest::newRow("a spreadsheet's export: byte-order mark, CR LF, quotes, empty cells at the end")
            << QByteArray("\xEF\xBB\xBF\"Serial\",\"Place\"\r\n\"4660\",\"Hall, \"\"west\"\"\",,\r\n")
            << QStringList{"4660|Hall, \"west\"|@2"};
        QTest::newRow("lines ending in a lone CR")
            << QByteArray("4660;Hall\r22136;Stairs\r") << QStringList{"4660|Hall|@1", "22136|Stairs|@2"};
        QTest::newRow("hex letters become capitals, blanks around fields go")
            << QByteArray("  190000abcd ;  Cellar  \n") << QStringList{"190000ABCD|Cellar|@1"};
        // A final line with no newline is still read, and a serial alone leaves the location and
        // configuration empty.
        QTest::newRow("a serial number alone") << QByteArray("2576") << QStringList{"2576||@1"};
        QTest::newRow("a location in UTF-8")
            << QByteArray("4660;Förråd Straße\n") << QStringList{QStringLiteral("4660|Förråd Straße|@1")};
    }
    void parse_rows() {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, rows);
        const Folder folder;
        QList<SiteListProblem> problems;
        // parse resolves relative configuration paths against the folder it is given and fills the
        // problem list passed to it.
        const SiteList list = SiteList::parse(text, folder.path(), problems);
        // Problems are compared first, so a refused row fails with its reason shown, not just as a
        // missing row.
        QCOMPARE(shown(problems), QStringList());
        QCOMPARE(shown(list.rows, folder.path()), rows);
    }

    void parse_problems_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("problems");
        QTest::addColumn<int>("rows");
        // Each of these lines is refused on its own while the first is still read, which leaves
        // one row. 19000O1234 holds a letter O among its digits.
        QTest::newRow("a serial number the dialog would not take")
            << QByteArray("4660;Hall\n12AB;Stairs\n0;Cellar\n19000O1234;Roof\n")
            << QStringList{"2: REASON-SERIAL_NUMBER_NN_NOT_TAKEN(12AB)",
                           "3: REASON-SERIAL_NUMBER_NN_NOT_TAKEN(0)",
                           "4: REASON-SERIAL_NUMBER_NN_NOT_TAKEN(19000O1234)"}
            << 1;
        QTest::newRow("no serial number")
            << QByteArray("4660;Hall\n;Stairs\n") << QStringList{"2: REASON-NO_SERIAL_NUMBER()"} << 1;
        // The size is given because a QByteArray built from a bare char pointer would stop at the
        // embedded NUL. sizeof counts the closing NUL too, hence the minus one.
        QTest::newRow("a control character in a serial number")
            << QByteArray("4660;Hall\n22\0"
                          "136;Stairs\n",
                          sizeof("4660;Hall\n22\0"
                                 "136;Stairs\n") -
                              1)
            << QStringList{QStringLiteral("2: REASON-SERIAL_NUMBER_NN_NOT_TAKEN(22") + QChar(0) +
                           QStringLiteral("136)")}
            << 1;
        // Four fields refuse the whole line and report their count, so no row is left.
        QTest::newRow("more than three fields") << QByteArray("4660;Hall;hall.pir;spare\n")
                                                << QStringList{"1: REASON-TOO_MANY_FIELDS_NN(4)"} << 0;
        QTest::newRow("the same detector twice, once in full")
            << QByteArray("4660;Hall\n22136;Stairs\n1900001234;Cellar\n")
            << QStringList{"3: REASON-SAME_DETECTOR_AS_LINE_NN_NN(1,4660)"} << 3;
        // Problems come in line order whatever their kind. The duplicate again stays among the
        // rows and the bad serial does not, giving 2.
        QTest::newRow("told in the order of the lines")
            << QByteArray("4660;Hall\n1900001234;Cellar\n12AB;Stairs\n")
            << QStringList{"2: REASON-SAME_DETECTOR_AS_LINE_NN_NN(1,4660)",
                           "3: REASON-SERIAL_NUMBER_NN_NOT_TAKEN(12AB)"}
            << 2;
        // parse_problems replaces %1 with the folder's absolute native path. A missing file gives
        // a detail with no key and a short file a keyed one, and both rows are kept.
        QTest::newRow("a configuration file that is missing or too short")
            << QByteArray("4660;Hall;gone.pir\n22136;Stairs;short.pir\n")
            << QStringList{"1: REASON-CONFIGURATION_NN_NOT_READ(%1/gone.pir) [system]",
                           "2: REASON-CONFIGURATION_NN_NOT_READ(%1/short.pir) [REASON-FILE_TOO_SHORT_NN]"}
            << 2;
        QTest::newRow("a quote that is not closed")
            << QByteArray("4660;\"Hall\n22136;Stairs\n") << QStringList{"1: REASON-QUOTE_NOT_CLOSED()"} << 1;
        // Only the second line is invalid UTF-8, so it alone is refused and the first is read.
        QTest::newRow("a line that is not UTF-8") << QByteArray("4660;Hall\n22136;F\xF6rr\xE5"
                                                                "d\n")
                                                  << QStringList{"2: REASON-NOT_UTF8()"} << 1;
        QTest::newRow("only a header and comments")
            << QByteArray("Serial;Location\n# nothing yet\n")
            << QStringList{"0: MESSAGE-LIST_NAMES_NO_DETECTOR()"} << 0;
        // Only the first line may be a header; the same text later is read as a serial and
        // refused.
        QTest::newRow("a header is only the first line")
            << QByteArray("4660;Hall\nSerial;Location\n")
            << QStringList{"2: REASON-SERIAL_NUMBER_NN_NOT_TAKEN(Serial)"} << 1;
    }
    // Every refused line is named with its number and reason, and the rest are read.
    void parse_problems() {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, problems);
        QFETCH(int, rows);
        const Folder folder;
        QList<SiteListProblem> found;
        const SiteList list = SiteList::parse(text, folder.path(), found);
        QStringList expected;
        // The expected paths use the folder's absolute path in native separators, as the reported
        // configuration files do.
        const QString native = QDir::toNativeSeparators(QDir(folder.path()).absolutePath());
        for (const QString& problem : problems)
            expected.append(QString(problem).replace("%1", native));
        QCOMPARE(shown(found), expected);
        QCOMPARE(list.rows.size(), rows);
    }

    void problemText_namesTheLine() {
        ListIni english;
        english.LoadLanguageFile(QStringLiteral(DETVIK_DATA_DIR "/lang/English-1033.lang"));
        QList<SiteListProblem> found;
        SiteList::parse("4660;Hall\n\n1900001234;Cellar\n", QDir::tempPath(), found);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().text(english),
                 QStringLiteral("Line 3: The serial number addresses the same detector as line 1 (4660)."));
    }

    void serialOf_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("serial"); // empty: refused
        // Exactly ten hex digits are taken, with lower-case letters raised to capitals.
        QTest::newRow("ten hex digits") << "0a00000a10"
                                        << "0A00000A10";
        QTest::newRow("decimal") << "4660"
                                 << "4660";
        // A decimal serial keeps its leading zeros.
        QTest::newRow("decimal with zeros in front") << "0999"
                                                     << "0999";
        QTest::newRow("ten characters, not all hex") << "1900-01234"
                                                     << "";
        QTest::newRow("eleven digits") << "19000012345"
                                       << "";
        QTest::newRow("zero") << "0"
                              << "";
        QTest::newRow("hex letters, not ten") << "ABCD"
                                              << "";
        // A $ before the digits is accepted and kept unchanged in the serial.
        QTest::newRow("hex after $, as pasted") << "$1234"
                                                << "$1234";
        // A NUL ends the conversion, so "46<NUL>60" would address detector 46
        // while a terminal shows 4660.
        QTest::newRow("a NUL between the digits")
            << QStringLiteral("46") + QChar(0) + QStringLiteral("60") << "";
        // A control character at the end is refused, not trimmed away.
        QTest::newRow("a control character at the end") << QStringLiteral("4660") + QChar(7) << "";
    }
    // The select-device dialog's rule: what it takes, as its entry would hold it.
    void serialOf() {
        QFETCH(QString, text);
        QFETCH(QString, serial);
        // value_or turns a refusal into the empty string that the data uses for it.
        QCOMPARE(SiteList::serialOf(text).value_or(QString()), serial);
    }

    void load_refusesWhatIsNoListFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("problem");
        // The kind travels as an int, so the enum needs no metatype registration to be a test
        // column.
        QTest::newRow("a named pipe") << "fifo" << int(FileProblem::Kind::NotRegularFile);
        QTest::newRow("a folder") << "folder" << int(FileProblem::Kind::NotRegularFile);
        // 110000 copies of a 10-byte line make 1,100,000 bytes, just over the 1,048,576 of 1 MiB.
        QTest::newRow("a file over 1 MiB") << "large" << int(FileProblem::Kind::TooLarge);
        QTest::newRow("no file") << "missing" << int(FileProblem::Kind::Missing);
    }
    // A special file is refused without waiting on it, and nothing is taken from it.
    void load_refusesWhatIsNoListFile() {
        QFETCH(QString, kind);
        QFETCH(int, problem);
        QTemporaryDir dir;
        const QString path = dir.filePath("site.txt");
        if (kind == "fifo")
            QVERIFY(FifoGuard::make(path));
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(path));
        else if (kind == "large")
            writeFile(path, QByteArray("4660;Hall\n").repeated(110000));
        FileProblem why;
        QList<SiteListProblem> problems;
        SiteList list;
        // finishesWithoutWaiting must return true. For the FIFO, a plain open for reading would
        // block until a writer appeared.
        QVERIFY(FifoGuard(path).finishesWithoutWaiting([&] { list = SiteList::load(path, problems, &why); }));
        QCOMPARE(int(why.kind), problem);
        // No row is taken even from the large file, whose lines are all valid.
        QVERIFY(list.rows.isEmpty());
    }

    void load_readsConfigurationsBesideTheList() {
        const Folder folder;
        // The list sits in configs, so its configuration paths resolve against that folder;
        // ../hall.pir reaches the top-level file.
        const QString path = folder.dir.filePath("configs/site.csv");
        writeFile(path, "4660,Stairs,stairs.pir\n22136,Hall,../hall.pir\n");
        QList<SiteListProblem> problems;
        FileProblem why;
        const SiteList list = SiteList::load(path, problems, &why);
        QCOMPARE(shown(problems), QStringList());
        QCOMPARE(shown(list.rows, folder.path()),
                 (QStringList{"4660|Stairs|configs/stairs.pir@1", "22136|Hall|hall.pir@2"}));
        // nameOf drops the folder and the suffix, giving site for site.csv.
        QCOMPARE(SiteList::nameOf(path), QStringLiteral("site"));
    }

    // What a list holds, saved and read again, is what it held; the file it was read
    // from is only ever written by save.
    void save_readsBack() {
        const Folder folder;
        SiteList list;
        // The locations cover what saving must keep intact: ';' and quotes, blanks at the ends, an
        // empty value, a leading # that must not read back as a comment, and UTF-8 text.
        const QStringList locations = {"Hall; \"west\"", " Stairs, up ", "", "# not a comment", "Förråd"};
        const QStringList serials = {"4660", "1900005678", "2576", "8193", "8194"};
        for (int i = 0; i < serials.size(); ++i) {
            SiteRow row;
            row.serial = serials.at(i);
            row.location = locations.at(i);
            // Only rows 1 and 2 get configurations, one in a subfolder and one at the top, and
            // both must read back as the same absolute paths from the lists folder.
            if (i == 1)
                row.configuration = folder.dir.filePath("configs/stairs.pir");
            if (i == 2)
                row.configuration = folder.dir.filePath("hall.pir");
            list.rows.append(row);
        }
        const QString path = folder.dir.filePath("lists/site.txt");
        QVERIFY(QDir().mkpath(folder.dir.filePath("lists")));
        FileProblem why;
        QVERIFY(list.save(path, {"Serial number", "Location", "Configuration"}, &why));
        // The headings are written as a comment line joined by ';', so loading passes over them.
        QVERIFY(fileBytes(path).startsWith("# Serial number;Location;Configuration\n"));

        QList<SiteListProblem> problems;
        const SiteList again = SiteList::load(path, problems, &why);
        QCOMPARE(shown(problems), QStringList());
        QCOMPARE(again.rows.size(), list.rows.size());
        for (int i = 0; i < list.rows.size(); ++i) {
            QCOMPARE(again.rows.at(i).serial, list.rows.at(i).serial);
            // Blanks at the ends of a field are not kept: a list's fields are trimmed.
            QCOMPARE(again.rows.at(i).location, list.rows.at(i).location.trimmed());
            QCOMPARE(again.rows.at(i).configuration, list.rows.at(i).configuration);
        }
    }

    void save_leavesAReadOnlyListAsItWas() {
        QTemporaryDir dir;
        const QString path = dir.filePath("site.txt");
        writeFile(path, "4660;Hall\n");
        // Only owner read is left, so the owner cannot write the file.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        SiteList list;
        list.rows.append(SiteRow{"22136", "Stairs", {}, 0, {}});
        FileProblem why;
        QVERIFY(!list.save(path, {"Serial"}, &why));
        QCOMPARE(why.kind, FileProblem::Kind::ReadOnly);
        QCOMPARE(fileBytes(path), QByteArray("4660;Hall\n"));
    }

    void problems_ofRowsAddedByHand() {
        SiteList list;
        list.rows.append(SiteRow{"4660", "Hall", {}, 0, {}});
        list.rows.append(SiteRow{"1900001234", "Again", {}, 0, {}});
        const QList<SiteListProblem> problems = list.problems();
        QCOMPARE(shown(problems), QStringList{"0: REASON-SAME_DETECTOR_AS_ROW_NN_NN(1,4660)"});
        QCOMPARE(problems.first().row, 1);
        // rowAddressing takes a serial in any accepted form and returns the index of a row
        // addressing it (0 here), or -1 when no row does.
        QCOMPARE(list.rowAddressing("0A00001234"), 0);
        QCOMPARE(list.rowAddressing("22136"), -1);
    }
};

QTEST_GUILESS_MAIN(TestSiteList)
#include "test_sitelist.moc"

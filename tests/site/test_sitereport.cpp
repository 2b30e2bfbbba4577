// The report of a site run: the CSV read back field by field, the HTML parsed as
// XHTML, and the files saved under new names only.
#include "TestFiles.h"
#include "lang/Listini.h"
#include "site/SiteReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// The fixed start of the run. Each row's time is 30 s after it, the summary ends 40 s after it,
// and the CSV's date and the saved file names are all expected from this one moment.
const QDateTime Started(QDate(2026, 3, 15), QTime(10, 15, 0));

// Loads a language file by name from the data folder's lang directory. The name is taken as
// Latin-1, so only plain file names are meant here.
ListIni language(const char* file) {
    ListIni ini;
    ini.LoadLanguageFile(QStringLiteral(DETVIK_DATA_DIR "/lang/") + QString::fromLatin1(file));
    return ini;
}

// A CSV text as rows of fields, as a spreadsheet reads it: fields in double quotes
// may hold commas, quotes (doubled) and line breaks.
QList<QStringList> readCsv(const QString& text) {
    // Works through the text one character at a time, keeping the open row and field. Fields after
    // the last CR LF are never appended, so every row the report writes must end in CR LF to be
    // seen here.
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote and the second is skipped. For
            // example, "Hall, ""west""" reads back as Hall, "west" with its comma kept in the
            // field.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"')
                field += text.at(++i);
            else if (c == u'"')
                quoted = false;
            else
                field += c;
        } else if (c == u'"') {
            // The quote mark itself is not kept. A quote met partway through a field also switches
            // quoting on.
            quoted = true;
        } else if (c == u',') {
            row.append(field);
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            row.append(field);
            rows.append(row);
            row.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    return rows;
}

// Builds a write row whose result time is 30 s after Started, which the CSV shows as 10:15:30.
// Callers change the other fields after it returns.
SiteRow row(const QString& serial, const QString& location, SiteRowState state, TransferOutcome outcome) {
    SiteRow r;
    r.serial = serial;
    r.location = location;
    r.result.state = state;
    r.result.action = SiteAction::Write;
    r.result.outcome = outcome;
    r.result.time = Started.addSecs(30);
    return r;
}

// Three detectors of a write: one written and checked, one without an answer, one
// not reached; locations that a CSV and an HTML file must carry unchanged.
QList<SiteRow> threeRows() {
    // A location with a comma and quotes, which the CSV must quote and the HTML must carry
    // unchanged.
    SiteRow written = row("1900002001", "Hall, \"west\"", SiteRowState::Succeeded, TransferOutcome::Done);
    written.result.productType = 25;
    written.result.firmware = QStringLiteral("v1.2");
    written.result.confirmed = true;
    written.result.historyEntry = QStringLiteral("/h/1900002001/20260315-101500-before-write.pir");
    written.result.message =
        LanguageMessage{"COMMUNICATION", "STATUS-DEVICE_NNNN_WRITE_OK", {"1900002001"}, {}};
    written.result.readBackEntry = QStringLiteral("/h/1900002001/20260315-101500-read-back-2.pir");
    written.configuration = QStringLiteral("/lists/hall.pir");
    written.result.configurationFile = written.configuration;
    written.result.writtenSha256 = QStringLiteral("5f0c");
    // Written with the configuration the window shows.
    SiteRow silent = row("16385", "=1+2 <b>&amp;</b>", SiteRowState::Failed, TransferOutcome::TimedOut);
    silent.result.configurationCaption = QStringLiteral("Default configuration - Detvik");
    silent.result.message = LanguageMessage{"COMMUNICATION", "MESSAGE-READ_WRITE_TIMEOUT", {"16385"}, {}};
    SiteRow notRun = row("8195", "Cellar", SiteRowState::NotRun, TransferOutcome::Done);
    // A null time gives the empty Time cell in the expected row 10.
    notRun.result.time = QDateTime();
    return {written, silent, notRun};
}

// A Stopped end gives the "Stopped by the user…" line, and band 8 is expected as "8 = 868.2 MHz".
SiteRunSummary summary() {
    SiteRunSummary s;
    s.action = SiteAction::Write;
    s.end = SiteRunEnd::Stopped;
    s.kobIdentification = QStringLiteral("17-1 SIMKOB");
    s.band = 8;
    s.started = Started;
    s.ended = Started.addSecs(40);
    return s;
}

// A row of every result a report can tell, after the three above.
QList<SiteRow> everyResult() {
    // Each added row's location is "Room N", where N is the row count before the append. Each
    // reference that add returns is used before the next add, because appending may move the
    // list's rows.
    QList<SiteRow> rows = threeRows();
    const auto add = [&rows](const char* serial, SiteRowState state, TransferOutcome outcome) -> SiteRow& {
        rows.append(
            row(QString::fromLatin1(serial), QStringLiteral("Room %1").arg(rows.size()), state, outcome));
        return rows.last();
    };
    SiteRow& read = add("4660", SiteRowState::Succeeded, TransferOutcome::Done);
    read.result.action = SiteAction::Read;
    read.result.productType = 25;
    read.result.historyEntry = QStringLiteral("/h/4660/20260315-101500-read.pir");
    add("4661", SiteRowState::Succeeded, TransferOutcome::Done).result.writtenSha256 = QStringLiteral("ab");
    SiteRow& other = add("4662", SiteRowState::Failed, TransferOutcome::InvalidData);
    other.result.productType = 10;
    other.result.otherProductType = true;
    other.result.message = LanguageMessage{
        "COMMUNICATION", "MESSAGE-PRODUCT_TYPE_OF_DEVICE_NN_IS_NN_NOT_NN", {"4662", "10", "25"}, {}};
    add("4663", SiteRowState::Failed, TransferOutcome::InvalidData).result.productType = 99;
    add("4664", SiteRowState::Failed, TransferOutcome::InvalidData);
    // Eight more failed rows, all with serial 4665, one for each remaining outcome. Each carries
    // the fixed detail "why".
    for (const TransferOutcome outcome :
         {TransferOutcome::AnsweredByAnother, TransferOutcome::NotAllTransferred,
          TransferOutcome::VerifyFailed, TransferOutcome::WrittenNotVerified, TransferOutcome::BackupFailed,
          TransferOutcome::HistoryNotSaved, TransferOutcome::KobNotFound, TransferOutcome::Cancelled})
        add("4665", SiteRowState::Failed, outcome).result.details.append(LanguageMessage::fixed("why"));
    return rows;
}

// The title holds <, > and &, which the HTML must escape; the HTML test checks for &lt;A&gt; &amp;
// B. The language code "en" is replaced in the tests that run per language.
const SiteReportInfo Info{QStringLiteral("Building <A> & B"), QStringLiteral("1.0.0"), QStringLiteral("en")};

} // namespace

class TestSiteReport : public QObject {
    Q_OBJECT
private slots:
    // The CSV holds the run, one row per detector and the totals, and every field
    // reads back as it was.
    void csv_readsBack() {
        // The report bytes must start with the UTF-8 byte-order mark. Those three bytes are cut
        // off before decoding, and the decoder must report no invalid UTF-8.
        const ListIni english = language("English-1033.lang");
        const QByteArray bytes = SiteReportCsv(threeRows(), summary(), Info, english);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QStringDecoder utf8(QStringConverter::Utf8);
        const QList<QStringList> rows = readCsv(utf8.decode(bytes.mid(3)));
        QVERIFY(!utf8.hasError());

        QCOMPARE(rows.at(0), QStringList{"Site report: Building <A> & B"});
        QCOMPARE(rows.at(1), (QStringList{"Date", "2026-03-15 10:15:00"}));
        QCOMPARE(rows.at(2), (QStringList{"Program version", "1.0.0"}));
        QCOMPARE(rows.at(3), (QStringList{"KOB", "17-1 SIMKOB"}));
        QCOMPARE(rows.at(4), (QStringList{"Band", "8 = 868.2 MHz"}));
        QCOMPARE(rows.at(5), (QStringList{"Run", "Stopped by the user after the detector in progress."}));
        // The blank line between the header block and the table reads as a single empty field.
        QCOMPARE(rows.at(6), QStringList{""});
        QCOMPARE(rows.at(7),
                 (QStringList{"Serial number", "Location", "Configuration", "SHA-256 of the bytes written",
                              "Product type", "Firmware", "Action", "Result", "Read back as written",
                              "History entry", "History entry after the write", "Time", "Details"}));
        // What was written, and where the bytes before and after it are kept.
        QCOMPARE(rows.at(8),
                 (QStringList{"1900002001", "Hall, \"west\"", "hall.pir", "5f0c", "25 PIR", "v1.2", "Write",
                              "Written and checked", "yes", "/h/1900002001/20260315-101500-before-write.pir",
                              "/h/1900002001/20260315-101500-read-back-2.pir", "2026-03-15 10:15:30",
                              "Device 1900002001 written successfully."}));
        // A location that a spreadsheet would take for a formula is not one; the
        // window's configuration is named by the window's caption.
        QCOMPARE(rows.at(9), (QStringList{"16385", "'=1+2 <b>&amp;</b>",
                                          "configuration on the window (Default configuration - Detvik)", "",
                                          "", "", "Write", "No answer", "no", "", "", "2026-03-15 10:15:30",
                                          "No answer from the device with serial number 16385."}));
        // A row not reached has no time, result details or history entries. Its configuration cell
        // reads "shown configuration" because no file was given.
        QCOMPARE(rows.at(10), (QStringList{"8195", "Cellar", "shown configuration", "", "", "", "Write",
                                           "Not run", "", "", "", "", ""}));
        // Row 11 is not compared; the totals begin at row 12. The counts follow threeRows: three
        // detectors, one each Succeeded, Failed and NotRun.
        QCOMPARE(rows.mid(12),
                 (QList<QStringList>{
                     {"Totals"}, {"Detectors", "3"}, {"Succeeded", "1"}, {"Failed", "1"}, {"Not run", "1"}}));
    }

    // Each row of data gives the language file, the code expected in the html element's lang
    // attribute, and the eighth column header in that language.
    void html_isWellFormed_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("resultHeader");
        QTest::newRow("English") << "English-1033.lang"
                                 << "en"
                                 << "Result";
        QTest::newRow("Svenska") << "Svenska-1053.lang"
                                 << "sv"
                                 << "Resultat";
        QTest::newRow("Deutsch") << "Deutsch-1031.lang"
                                 << "de"
                                 << "Ergebnis";
    }
    // One XHTML file in the language chosen, that needs nothing from elsewhere to
    // show and prints on A4; the texts in it are the rows' own, markup and all.
    void html_isWellFormed() {
        QFETCH(QString, file);
        QFETCH(QString, lang);
        QFETCH(QString, resultHeader);
        const ListIni ini = language(qPrintable(file));
        SiteReportInfo info = Info;
        info.languageCode = lang;
        const QByteArray html = SiteReportHtml(threeRows(), summary(), info, ini);

        // QXmlStreamReader accepts only well-formed XML, so reading the whole report without error
        // shows it parses as XHTML.
        QXmlStreamReader xml(html);
        QStringList headers;
        QStringList cells;
        QString htmlLang;
        QString style;
        // A th counts as a column header only between thead and tbody.
        bool inHeader = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            // Every element must be in the XHTML namespace. The element's name is shown if one is
            // not.
            QVERIFY2(xml.namespaceUri() == QLatin1String("http://www.w3.org/1999/xhtml"),
                     qPrintable(xml.name().toString()));
            // Nothing is fetched from elsewhere: no links, scripts, images or frames.
            for (const char* name : {"link", "script", "img", "iframe", "object", "embed"})
                QVERIFY2(xml.name() != QLatin1String(name), name);
            // No element may carry src or href, so nothing is loaded from outside the file.
            QVERIFY(!xml.attributes().hasAttribute(QStringLiteral("src")));
            QVERIFY(!xml.attributes().hasAttribute(QStringLiteral("href")));
            if (xml.name() == QLatin1String("html"))
                htmlLang = xml.attributes().value(QStringLiteral("lang")).toString();
            else if (xml.name() == QLatin1String("style"))
                style = xml.readElementText();
            else if (xml.name() == QLatin1String("thead"))
                inHeader = true;
            else if (xml.name() == QLatin1String("tbody"))
                inHeader = false;
            else if (xml.name() == QLatin1String("th") && inHeader)
                headers.append(xml.readElementText());
            else if (xml.name() == QLatin1String("td"))
                cells.append(xml.readElementText());
        }
        // A parse error also ends the loop through atEnd, so the error is checked after it.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(htmlLang, lang);
        QVERIFY(style.contains(QStringLiteral("size: A4")));
        QVERIFY(!style.contains(QStringLiteral("url(")));
        QVERIFY(!style.contains(QStringLiteral("@import")));
        // The HTML has the same 13 columns as the CSV, and index 7 is the Result column.
        QCOMPARE(headers.size(), 13);
        QCOMPARE(headers.at(7), resultHeader);
        QVERIFY(cells.contains(QStringLiteral("=1+2 <b>&amp;</b>")));
        QVERIFY(cells.contains(QStringLiteral("Hall, \"west\"")));
        // Checks the raw bytes, since the title text must appear escaped in the file.
        QVERIFY(html.contains("<title>") && html.contains("Building &lt;A&gt; &amp; B"));
    }

    // The reports come out byte for byte as the program has always written them:
    // what a company files must not change with the code that writes it.
    void reports_areAsTheyHaveAlwaysBeen_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<bool>("html");
        for (const char* name : {"English-1033", "Svenska-1053", "Deutsch-1031"}) {
            const QString file = QString::fromLatin1(name);
            // The language code is chosen from the file name's first letter: E gives en, S gives
            // sv, anything else gives de.
            const QString lang = file.startsWith(u'E') ? "en" : file.startsWith(u'S') ? "sv" : "de";
            QTest::addRow("%s CSV", name) << file << lang << false;
            QTest::addRow("%s HTML", name) << file << lang << true;
        }
    }

    void reports_areAsTheyHaveAlwaysBeen() {
        QFETCH(QString, file);
        QFETCH(QString, lang);
        QFETCH(bool, html);
        const ListIni ini = language(qPrintable(file + QStringLiteral(".lang")));
        SiteReportInfo info = Info;
        info.languageCode = lang;
        // Uses everyResult so that every result text and detail the report can hold is compared.
        const QByteArray made = html ? SiteReportHtml(everyResult(), summary(), info, ini)
                                     : SiteReportCsv(everyResult(), summary(), info, ini);
        const QString expected = QStringLiteral(DETVIK_SOURCE_DIR "/tests/site/reports/") + file +
                                 (html ? QStringLiteral(".html") : QStringLiteral(".csv"));
        // On any difference, the made report is written into the current directory under the
        // expected file's name. The failure message names both paths.
        if (made != fileBytes(expected)) {
            // Left beside the build for a look at the difference.
            const QString left = QDir::current().filePath(QFileInfo(expected).fileName());
            writeFile(left, made);
            QFAIL(qPrintable(QStringLiteral("%1 differs from %2").arg(left, expected)));
        }
    }

    // Two reports of one list in one second both keep their files; the second's
    // names carry "-2".
    void save_neverOverwrites() {
        // The Reports folder does not exist yet, so the save must create it. The slash in
        // "north/wing" is expected to come out as an underscore in the file names.
        QTemporaryDir dir;
        const QString folder = dir.filePath("Reports");
        FileProblem why;
        const auto first =
            SaveSiteReport(folder, Started, QStringLiteral("north/wing"), "csv 1", "html 1", &why);
        QVERIFY(first);
        QCOMPARE(QFileInfo(first->csv).fileName(), QStringLiteral("20260315-101500-north_wing.csv"));
        QCOMPARE(QFileInfo(first->html).fileName(), QStringLiteral("20260315-101500-north_wing.html"));
        // Someone else's file with the HTML's next name: both names move on together.
        QFile other(folder + "/20260315-101500-north_wing-2.html");
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("not ours");
        other.close();
        const auto second =
            SaveSiteReport(folder, Started, QStringLiteral("north/wing"), "csv 2", "html 2", &why);
        QVERIFY(second);
        QCOMPARE(QFileInfo(second->csv).fileName(), QStringLiteral("20260315-101500-north_wing-3.csv"));
        QCOMPARE(fileBytes(first->csv), QByteArray("csv 1"));
        QCOMPARE(fileBytes(first->html), QByteArray("html 1"));
        QCOMPARE(fileBytes(second->html), QByteArray("html 2"));
        QCOMPARE(fileBytes(other.fileName()), QByteArray("not ours"));
        // No half-claimed name and no temporary file stays behind.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 5);
    }

    void save_tellsWhyNot() {
        QTemporaryDir dir;
        // A plain file where the folder should be means the folder cannot be made. The save must
        // fail with a System problem and a reason from the system that is not empty.
        QFile blocker(dir.filePath("Reports"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        FileProblem why;
        QVERIFY(!SaveSiteReport(dir.filePath("Reports"), Started, QStringLiteral("site"), "a", "b", &why));
        QCOMPARE(why.kind, FileProblem::Kind::System);
        QVERIFY(!why.systemReason.isEmpty());
    }

    void folder_keepsTrainingApart() {
        // Training runs get their own Training segment before Reports.
        QCOMPARE(SiteReportFolder(QStringLiteral("/c"), false), QStringLiteral("/c/Reports"));
        QCOMPARE(SiteReportFolder(QStringLiteral("/c"), true), QStringLiteral("/c/Training/Reports"));
    }
};

// The test needs no GUI, so it runs without a display.
QTEST_GUILESS_MAIN(TestSiteReport)
#include "test_sitereport.moc"

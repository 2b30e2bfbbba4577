/*
 * Writes a site run's report in two forms, CSV for spreadsheets and printable HTML, and saves the
 * pair under one shared new name. ReportTexts gathers what one report needs: the title, the run's
 * facts, the column headers, each row's cells and the totals. The Columns table drives both forms,
 * so a column added there appears in both, in the same place; the HTML also uses each column's
 * style to mark result and path cells. SaveSiteReport then creates both files together through
 * AddNewFiles, HTML first.
 */
#include "SiteReport.h"

#include "SiteText.h"
#include "files/NewFile.h"
#include "lang/Listini.h"
#include "lang/TextFormat.h"
#include "params/ParamMap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Both formats are built once from the shared constants: the stamp names the report files, and the
// time format fills the dates in cells and facts.
const QString StampFormat = QString::fromLatin1(NewFileTimeFormat);
const QString TimeFormat = QString::fromLatin1(TimeTextFormat);
// More reports of one list in one second would mean a runaway caller.
constexpr int MaxReportsPerSecond = 1000;

// The texts of one report, looked up once.
class ReportTexts {
public:
    // Holds references only, so the rows, summary, info and language must outlive it; each report
    // function keeps it on its own stack for one report.
    ReportTexts(const QList<SiteRow>& rows, const SiteRunSummary& summary, const SiteReportInfo& info,
                const ListIni& language)
        : rows_(rows), summary_(summary), info_(info), language_(language) {}

    QString text(const char* key, const QStringList& values = {}) const {
        return SiteText(language_, key, values);
    }
    const ListIni& language() const { return language_; }

    QString title() const { return text("TITLE-SITE_REPORT_NN", {info_.listName}); }

    // The run as label and value.
    QList<QPair<QString, QString>> runFacts() const {
        // Looked up once and shared by the KOB fact and the band fact, which both fall back to it.
        const QString unknown = text("TEXT-NOT_KNOWN");
        return {
            {text("LABEL-DATE"), summary_.started.toString(TimeFormat)},
            {text("LABEL-PROGRAM_VERSION"), info_.programVersion},
            {text("LABEL-KOB"), summary_.kobIdentification.isEmpty() ? unknown : summary_.kobIdentification},
            {text("LABEL-BAND"), bandText(unknown)},
            {text("LABEL-RUN"), endingText()}};
    }

    QStringList headers() const;
    QStringList cells(const SiteRow& row) const;

    QList<QPair<QString, int>> totals() const {
        // Counted afresh from the rows on every call.
        const SiteTotals totals = SiteTotalsOf(rows_);
        return {{text("LABEL-ALL_DETECTORS"), totals.detectors},
                {text("LABEL-SUCCEEDED"), totals.succeeded},
                {text("LABEL-FAILED"), totals.failed},
                {text("LABEL-NOT_RUN"), totals.notRun}};
    }

    QString totalsTitle() const { return text("LABEL-TOTALS"); }

private:
    QString bandText(const QString& unknown) const {
        // A band of 0 is shown as not known.
        if (summary_.band == 0)
            return unknown;
        // A band with no text in the frequency list shows as the bare code; otherwise the code is
        // followed by " = " and the list's text.
        const QString frequency = ListIni::ListTextOfCode(FrequencyBandList(), summary_.band).trimmed();
        const QString code = QString::number(summary_.band);
        return frequency.isEmpty() ? code : code + QStringLiteral(" = ") + frequency;
    }

    QString endingText() const {
        switch (summary_.end) {
        case SiteRunEnd::Completed:
            return text("TEXT-RUN_COMPLETED");
        case SiteRunEnd::Stopped:
            return text("TEXT-RUN_STOPPED");
        case SiteRunEnd::KobProblem:
            // A KOB problem falls through to the text after the switch; its reason is empty when
            // no problem was kept.
            break;
        }
        return text("TEXT-RUN_STOPPED_BY_KOB_NN",
                    {summary_.kobProblem ? summary_.kobProblem->text(language_) : QString()});
    }

    const QList<SiteRow>& rows_;
    const SiteRunSummary& summary_;
    const SiteReportInfo& info_;
    const ListIni& language_;
};

// How the HTML report shows a column's cells.
enum class CellStyle { Plain, Result, Path };

// The report's columns, in their order: the title's key, the style and the cell of a row.
struct ReportColumn {
    // The key of the column's header, looked up through text() in the report's language.
    const char* title;
    CellStyle style;
    // A plain function pointer: each captureless lambda in Columns converts to it.
    QString (*cell)(const ReportTexts& texts, const SiteRow& row);
};

// Only a write has a configuration and a read-back to show; the cells for these stay empty for any
// other action.
bool isWrite(const SiteRow& row) {
    return row.result.action == SiteAction::Write;
}

// Thirteen columns. Their order here is the order of headers and cells in both reports, and
// ReportStyle's landscape page is set up for this many.
const ReportColumn Columns[] = {
    {"LABEL-SERIAL_NUMBER", CellStyle::Plain,
     [](const ReportTexts&, const SiteRow& row) { return row.serial; }},
    {"LABEL-LOCATION", CellStyle::Plain, [](const ReportTexts&, const SiteRow& row) { return row.location; }},
    {"LABEL-CONFIGURATION", CellStyle::Plain,
     [](const ReportTexts& texts, const SiteRow& row) {
         return isWrite(row) ? SiteConfigurationName(row, texts.language()) : QString();
     }},
    {"LABEL-SHA256_WRITTEN", CellStyle::Path,
     [](const ReportTexts&, const SiteRow& row) { return row.result.writtenSha256; }},
    {"LABEL-PRODUCT_TYPE", CellStyle::Plain,
     [](const ReportTexts&, const SiteRow& row) { return SiteProductTypeText(row.result.productType); }},
    {"LABEL-FIRMWARE", CellStyle::Plain,
     [](const ReportTexts&, const SiteRow& row) { return row.result.firmware; }},
    {"LABEL-ACTION", CellStyle::Plain,
     [](const ReportTexts& texts, const SiteRow& row) {
         return SiteActionText(row.result.action).text(texts.language());
     }},
    {"LABEL-RESULT", CellStyle::Result,
     [](const ReportTexts& texts, const SiteRow& row) {
         return SiteResultText(row.result).text(texts.language());
     }},
    {"LABEL-READ_BACK", CellStyle::Plain,
     [](const ReportTexts& texts, const SiteRow& row) {
         // Empty for any action other than a write and for a row not run, so "No" appears only for
         // a write that ran without being confirmed.
         if (!isWrite(row) || row.result.state == SiteRowState::NotRun)
             return QString();
         return row.result.confirmed ? texts.text("TEXT-YES") : texts.text("TEXT-NO");
     }},
    {"LABEL-HISTORY_ENTRY", CellStyle::Path,
     [](const ReportTexts&, const SiteRow& row) {
         // Shown with the platform's own separators, like the configuration path in the problems
         // list.
         return QDir::toNativeSeparators(row.result.historyEntry);
     }},
    {"LABEL-READ_BACK_ENTRY", CellStyle::Path,
     [](const ReportTexts&, const SiteRow& row) {
         return QDir::toNativeSeparators(row.result.readBackEntry);
     }},
    {"LABEL-TIME", CellStyle::Plain,
     [](const ReportTexts&, const SiteRow& row) {
         // An invalid time gives an empty cell.
         return row.result.time.isValid() ? row.result.time.toString(TimeFormat) : QString();
     }},
    {"LABEL-DETAILS", CellStyle::Plain,
     [](const ReportTexts& texts, const SiteRow& row) {
         return SiteResultMessage(row.result, texts.language());
     }},
};

// The titles follow Columns in order, so they line up field by field with cells().
QStringList ReportTexts::headers() const {
    QStringList headers;
    for (const ReportColumn& column : Columns)
        headers.append(text(column.title));
    return headers;
}

QStringList ReportTexts::cells(const SiteRow& row) const {
    QStringList cells;
    for (const ReportColumn& column : Columns)
        cells.append(column.cell(*this, row));
    return cells;
}

// A CSV field: in double quotes when it holds a comma, a quote or a line break,
// or has blanks at its ends. A field that begins like a formula ("=", "+", "-",
// "@") gets an apostrophe in front, so that opening the report never runs a
// formula that came in with a location.
QString csvField(const QString& value) {
    QString field = value;
    // The apostrophe is added before the quoting check, so it can end up inside the quotes: "-5"
    // becomes '-5, and "=A1,B1" becomes "'=A1,B1" in quotes.
    if (!field.isEmpty() && QStringLiteral("=+-@\t\r").contains(field.at(0)))
        field.prepend(u'\'');
    const bool quoted = field.contains(u',') || field.contains(u'"') || field.contains(u'\n') ||
                        field.contains(u'\r') || field != field.trimmed();
    if (!quoted)
        return field;
    // Quotes inside the field are doubled, so a"b is written as "a""b".
    field.replace(u'"', QStringLiteral("\"\""));
    return u'"' + field + u'"';
}

QString csvLine(const QStringList& fields) {
    QStringList quoted;
    for (const QString& field : fields)
        quoted.append(csvField(field));
    // Fields are joined by commas, and each line ends in CR LF.
    return quoted.join(u',') + QStringLiteral("\r\n");
}

QString escaped(const QString& text) {
    // Every text from the rows, summary, info or language file passes through here before it goes
    // into the HTML.
    return text.toHtmlEscaped();
}

// Printed on A4 across: thirteen columns need the width. The header row repeats on
// every page, and a row is never split between two.
const char* const ReportStyle = R"(@page { size: A4 landscape; margin: 12mm 10mm; }
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 9pt; color: #000; background: #fff; margin: 0; }
h1 { font-size: 15pt; margin: 0 0 3mm 0; }
h2 { font-size: 11pt; margin: 5mm 0 2mm 0; }
table { border-collapse: collapse; }
th, td { border: 0.25mm solid #555; padding: 1mm 1.5mm; text-align: left; vertical-align: top; }
th { background: #e6e6e6; }
table.detectors { width: 100%; }
thead { display: table-header-group; }
tr { page-break-inside: avoid; break-inside: avoid; }
td.succeeded { background: #dff0df; }
td.failed { background: #f8dcdc; font-weight: bold; }
td.path { font-size: 7pt; word-break: break-all; }
td.number { text-align: right; }
)";

// A report's file name part: the list's name with the characters no file system
// takes in a name replaced.
QString fileNamePart(const QString& listName) {
    QString part;
    for (const QChar c : listName)
        part += (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c)) ? u'_' : c;
    return part;
}

} // namespace

QByteArray SiteReportCsv(const QList<SiteRow>& rows, const SiteRunSummary& summary,
                         const SiteReportInfo& info, const ListIni& language) {
    const ReportTexts texts(rows, summary, info, language);
    // The layout is: the title, then the run facts as label and value lines, a blank line, the
    // header and one line per row, another blank line, then the totals.
    QString csv = csvLine({texts.title()});
    for (const auto& fact : texts.runFacts())
        csv += csvLine({fact.first, fact.second});
    csv += QStringLiteral("\r\n") + csvLine(texts.headers());
    for (const SiteRow& row : rows)
        csv += csvLine(texts.cells(row));
    csv += QStringLiteral("\r\n") + csvLine({texts.totalsTitle()});
    for (const auto& total : texts.totals())
        csv += csvLine({total.first, QString::number(total.second)});
    // A UTF-8 byte-order mark leads the file, so spreadsheet programs read it as UTF-8.
    return QByteArray("\xEF\xBB\xBF") + csv.toUtf8();
}

QByteArray SiteReportHtml(const QList<SiteRow>& rows, const SiteRunSummary& summary,
                          const SiteReportInfo& info, const ListIni& language) {
    const ReportTexts texts(rows, summary, info, language);
    // When the language code is known, the same escaped code fills both lang and xml:lang.
    const QString lang = info.languageCode.isEmpty()
                             ? QString()
                             : QStringLiteral(" lang=\"%1\" xml:lang=\"%1\"").arg(escaped(info.languageCode));
    // The xmlns attribute and the self-closed meta tag let the page be read as XHTML as well.
    QString html = QStringLiteral("<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"") + lang +
                   QStringLiteral(">\n<head>\n<meta charset=\"utf-8\"/>\n<title>") + escaped(texts.title()) +
                   QStringLiteral("</title>\n<style>\n") + QString::fromLatin1(ReportStyle) +
                   QStringLiteral("</style>\n</head>\n<body>\n<h1>") + escaped(texts.title()) +
                   QStringLiteral("</h1>\n<table class=\"run\">\n");
    for (const auto& fact : texts.runFacts())
        html += QStringLiteral("<tr><th scope=\"row\">%1</th><td>%2</td></tr>\n")
                    .arg(escaped(fact.first), escaped(fact.second));
    html += QStringLiteral("</table>\n<table class=\"detectors\">\n<thead><tr>");
    for (const QString& header : texts.headers())
        html += QStringLiteral("<th scope=\"col\">%1</th>").arg(escaped(header));
    html += QStringLiteral("</tr></thead>\n<tbody>\n");
    for (const SiteRow& row : rows) {
        html += QStringLiteral("<tr>");
        // The cells come straight from Columns here, not through cells(), because each cell also
        // needs its column's style.
        for (const ReportColumn& column : Columns) {
            QString cssClass;
            if (column.style == CellStyle::Result)
                cssClass = SiteStateToken(row.result.state);
            else if (column.style == CellStyle::Path)
                cssClass = QStringLiteral("path");
            html += (cssClass.isEmpty() ? QStringLiteral("<td>")
                                        : QStringLiteral("<td class=\"%1\">").arg(cssClass)) +
                    escaped(column.cell(texts, row)) + QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</tbody>\n</table>\n<h2>") + escaped(texts.totalsTitle()) +
            QStringLiteral("</h2>\n<table class=\"totals\">\n");
    // The number class right-aligns the counts.
    for (const auto& total : texts.totals())
        html += QStringLiteral("<tr><th scope=\"row\">%1</th><td class=\"number\">%2</td></tr>\n")
                    .arg(escaped(total.first), QString::number(total.second));
    html += QStringLiteral("</table>\n</body>\n</html>\n");
    // No byte-order mark is added here, because the meta charset already declares UTF-8.
    return html.toUtf8();
}

QString SiteConfigurationName(const SiteRow& row, const ListIni& language) {
    const SiteRowResult& result = row.result;
    // When the result names neither a file nor a window caption, the row's own configuration is
    // used: "/sites/a/hall.cfg" gives "hall.cfg". A caption with no file gives the window text,
    // and neither gives the shown-configuration text.
    const QString file = result.configurationFile.isEmpty() && result.configurationCaption.isEmpty()
                             ? row.configuration
                             : result.configurationFile;
    if (!file.isEmpty())
        return QFileInfo(file).fileName();
    if (!result.configurationCaption.isEmpty())
        return SiteText(language, "TEXT-WINDOW_CONFIGURATION_NN", {result.configurationCaption});
    return SiteText(language, "TEXT-SHOWN_CONFIGURATION");
}

QString SiteReportFolder(const QString& configFolder, bool training) {
    const QDir folder(configFolder);
    // Training runs keep their reports apart, in Training/Reports under the configuration folder.
    return training ? folder.filePath(QStringLiteral("Training/Reports"))
                    : folder.filePath(QStringLiteral("Reports"));
}

std::optional<SiteReportFiles> SaveSiteReport(const QString& folder, const QDateTime& time,
                                              const QString& listName, const QByteArray& csv,
                                              const QByteArray& html, FileProblem* problem) {
    // The stem is the folder, the time stamp and the list's name made fit for a file name.
    const QString stem = folder + u'/' + time.toString(StampFormat) + u'-' + fileNamePart(listName);
    // The two files of a report share their name; both must be free. The HTML takes
    // its name first: it is the report the program opens and prints, the CSV its copy
    // for spreadsheets, so a program killed between the two leaves a whole report,
    // never a copy whose report is missing.
    const auto names = AddNewFiles(
        folder, {html, csv}, false, MaxReportsPerSecond,
        [&](int sequence) {
            // Sequence 1 takes the bare stem, and later ones add "-2", "-3" and so on to both
            // names, so the HTML and the CSV always share one name.
            const QString name = sequence > 1 ? stem + u'-' + QString::number(sequence) : stem;
            return NewFileNames{{name + QStringLiteral(".html"), name + QStringLiteral(".csv")}, {}};
        },
        problem);
    if (!names)
        return std::nullopt;
    // AddNewFiles gives the names in the order the files were passed: at(1) is the CSV and at(0)
    // the HTML.
    return SiteReportFiles{names->at(1), names->at(0)};
}

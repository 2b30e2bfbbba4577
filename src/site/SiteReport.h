#pragma once

#include "SiteList.h"
#include "SiteRun.h"
#include "config/Progdata.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class ListIni;

// What a report tells besides the detectors: the list it ran and the program.
struct SiteReportInfo {
    QString listName;
    QString programVersion;
    // The language's code for the HTML ("en", "sv", "de"); empty when unknown.
    QString languageCode;
};

// The report of a site after a run, in the language given: the run's date, the
// program's version, the KOB's identification and band and how the run ended;
// one row per detector (serial number, location, the configuration a write gave
// and the SHA-256 of the bytes it sent, product type, firmware, action, result,
// whether the write was read back as written, the history entries of what the
// detector held before and after, time and what the result means); and the totals.
//
// As CSV: UTF-8 with a byte-order mark (spreadsheets then read the letters
// right), fields separated by ",", in double quotes where needed; a field that a
// spreadsheet would take for a formula starts with an apostrophe.
QByteArray SiteReportCsv(const QList<SiteRow>& rows, const SiteRunSummary& summary,
                         const SiteReportInfo& info, const ListIni& language);
// As one self-contained XHTML file (no external resources) that prints on A4.
QByteArray SiteReportHtml(const QList<SiteRow>& rows, const SiteRunSummary& summary,
                          const SiteReportInfo& info, const ListIni& language);

struct SiteReportFiles {
    QString csv;
    QString html;
};

// The text (section FILE) that tells a read-only report file.
constexpr char SiteReportReadOnlyKey[] = "REASON-READ_ONLY_REPORT_NOT_SAVED";

// Saves both reports in `folder` (made when missing) as
// "<yyyymmdd-hhmmss>-<list name>.csv" and ".html", named by `time`, with "-2",
// "-3"... when another report has those names: each file whole or not at all,
// never over another file. Nothing when they could not be saved; `problem` tells why.
std::optional<SiteReportFiles> SaveSiteReport(const QString& folder, const QDateTime& time,
                                              const QString& listName, const QByteArray& csv,
                                              const QByteArray& html, FileProblem* problem = nullptr);

// The configuration a row's write gives the detector, as the report and the site
// window name it: its file's name, or the window's configuration with the window's
// caption.
QString SiteConfigurationName(const SiteRow& row, const ListIni& language);

// The reports' folder beside the configurations: "Reports" in the configuration
// folder, or for training runs "Training/Reports", apart from real sites.
QString SiteReportFolder(const QString& configFolder, bool training = false);

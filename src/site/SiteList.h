#pragma once

#include "SiteResult.h"
#include "config/Progdata.h"
#include "lang/LanguageMessage.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class ListIni;

// One detector of a site: where it is, the configuration it gets, and how the
// last run that reached it came out.
struct SiteRow {
    QString serial;        // as the select-device dialog takes it, hex letters in upper case
    QString location;      // free text; may be empty
    QString configuration; // the configuration file, an absolute path; empty: the run's own
    int line = 0;          // the row's line in the list file; 0 for a row added by hand
    SiteRowResult result;
};

// A row that cannot be taken, and why.
struct SiteListProblem {
    SiteListProblem(int line, int row, const LanguageMessage& reason,
                    const std::optional<LanguageMessage>& detail = std::nullopt)
        : line(line), row(row), reason(reason), detail(detail) {}

    int line; // the line of the list file; 0 for a row added by hand or the file as a whole
    int row;  // the row's position in the list, -1 for a line that gives no row
    LanguageMessage reason;
    // The reason's own reason (why a file could not be read), told after it.
    std::optional<LanguageMessage> detail;

    // "Line 12: ..." (or "Row 3: ...", or the reason alone) in the given language.
    QString text(const ListIni& language) const;
};

// The list of a site's detectors, as a plain UTF-8 text file, one detector a line:
// "serial[;location[;configuration file]]". The fields are separated by ";", ","
// or a tab, whichever the file uses (spreadsheets export any of them); a field
// that holds the separator is in double quotes, as spreadsheets write it. Blank
// lines and lines starting with "#" are passed over, and so is a first line whose
// first field holds no digit (a header). A configuration path is relative to the
// list's folder.
class SiteList {
public:
    // A list file larger than this is no list a technician wrote.
    static constexpr qint64 MaxFileSize = 1024 * 1024;
    // The text (section FILE) that tells a read-only list file.
    static constexpr char ReadOnlyKey[] = "REASON-READ_ONLY_SITE_LIST_NOT_SAVED";

    QList<SiteRow> rows;

    // The rows of a list file's text; every line that cannot be taken is in
    // `problems`, with its line number and reason.
    static SiteList parse(const QByteArray& text, const QString& folder, QList<SiteListProblem>& problems);
    // Reads and parses a list file (a regular file, at most MaxFileSize bytes).
    // When it cannot be read, `fileProblem` tells why and the list is empty.
    static SiteList load(const QString& path, QList<SiteListProblem>& problems, FileProblem* fileProblem);

    // What keeps the rows from running: a serial number that names the same
    // detector as an earlier row, a configuration file that cannot be read, no row
    // at all. (Rows added by hand may have changed since the file was read.)
    QList<SiteListProblem> problems() const;

    // Writes the list as a file that load() reads back: the header line, then one
    // line per row, fields separated by ";", configuration paths relative to the
    // file's folder. The file is replaced whole or not at all.
    bool save(const QString& path, const QStringList& header, FileProblem* problem) const;

    // The serial number as a row holds it, when the select-device dialog would
    // take the text: ten hex digits, or a number above 0 of at most ten characters.
    static std::optional<QString> serialOf(const QString& text);
    // The row whose serial number addresses the same detector, -1 when none does.
    int rowAddressing(const QString& serial, int except = -1) const;
    // The list's name, as reports are named after it: the file's name without its suffix.
    static QString nameOf(const QString& path);
};

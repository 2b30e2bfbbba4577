/*
 * Imports two older records into a Register: the per-detector configuration history folder and the
 * CSV reports of site runs. Each history file or report row becomes a RegisterEvent whose id is
 * derived from its name. Importing the same material again therefore produces the same ids, and
 * Register::record passes over them. Events flow through a Batch, which records them a thousand
 * per transaction and adds up the added and passed-over counts. The first failed record stops the
 * import, leaving the register's error in the result.
 */
#include "RegisterImport.h"

#include "Register.h"
#include "RegisterEvent.h"
#include "config/Progdata.h"
#include "params/ParamCodec.h"
#include "params/ParamMap.h"
#include "transfer/ConfigHistory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>

namespace {

// Events are stored a batch at a time: one transaction each.
constexpr int ImportBatch = 1000;
// A report larger than this is no report the program wrote.
constexpr qint64 MaxReportSize = 16 * 1024 * 1024;

// The columns of a report's detector table, in the order SiteReportCsv writes them.
enum ReportColumn {
    Serial,
    Location,
    Configuration,
    Sha256Written,
    ProductType,
    Firmware,
    Action,
    Result,
    ReadBack,
    HistoryEntryColumn,
    ReadBackEntryColumn,
    Time,
    Details,
    // The count of columns, 13. A table line must split into exactly this many fields.
    ReportColumns
};

// Returns empty bytes for an empty path or a file ReadConfigFile refuses; otherwise exactly
// ImageSize bytes. Callers treat empty as unreadable or unknown.
QByteArray entryBytes(const QString& path) {
    if (path.isEmpty())
        return QByteArray();
    quint8 image[ProgData::ImageSize];
    if (!ProgData::ReadConfigFile(path, image))
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(image), ProgData::ImageSize);
}

// What a configuration tells of its detector.
void describeDetector(RegisterEvent& event) {
    // Bytes of any other size, including none, leave the product type and firmware as they were.
    if (event.configuration.size() != ProgData::ImageSize)
        return;
    const auto* image = reinterpret_cast<const quint8*>(event.configuration.constData());
    event.productType = image[ParamMap::ProductType];
    event.firmware = FirmwareVersionText(image);
}

// Collects events and records them together, copying the register's error into the result when a
// record fails.
class Batch {
public:
    Batch(Register& target, RegisterImportResult& result) : target_(target), result_(result) {}
    bool add(const RegisterEvent& event) {
        events_.append(event);
        // Reaching ImportBatch events sends them all to record at once. For example, the 1000th
        // add flushes all 1000. The call returns false only when that flush fails.
        return events_.size() < ImportBatch || flush();
    }
    bool flush() {
        if (events_.isEmpty())
            return true;
        int added = 0;
        const bool stored = target_.record(events_, &added);
        result_.added += added;
        // Events the register did not add already had a stored id, so they count as passed over.
        result_.passedOver += events_.size() - added;
        events_.clear();
        if (!stored)
            result_.error = target_.error();
        return stored;
    }

private:
    Register& target_;
    RegisterImportResult& result_;
    QList<RegisterEvent> events_;
};

// The fields of one CSV line as SiteReportCsv writes them.
QStringList csvFields(const QString& line) {
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < line.size() && line.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields.append(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields.append(field);
    // A field the report guarded against being taken for a formula.
    for (QString& f : fields)
        if (f.size() > 1 && f.at(0) == u'\'' && QStringLiteral("=+-@\t\r").contains(f.at(1)))
            f.remove(0, 1);
    return fields;
}

// The lines of a CSV text; a line break inside quotes stays in its field.
QStringList csvLines(const QString& text) {
    QStringList lines;
    QString line;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'"')
            quoted = !quoted;
        if (!quoted && (c == u'\n' || c == u'\r')) {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            lines.append(line);
            line.clear();
            continue;
        }
        line += c;
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

} // namespace

// The entries already named by events are fetched first. If that fails, the import stops with the
// register's error and nothing done.
RegisterImportResult ImportHistory(Register& target, const QString& historyFolder) {
    RegisterImportResult result;
    auto recorded = target.recordedEntries();
    if (!recorded) {
        result.error = target.error();
        return result;
    }
    // Whole paths, as the events of transfers name their entries.
    const ConfigHistory history(QFileInfo(historyFolder).absoluteFilePath());
    Batch batch(target, result);
    for (const HistoryDetector& detector : history.detectors()) {
        QList<HistoryEntry> entries = history.entries(detector.serial);
        std::reverse(entries.begin(), entries.end()); // the oldest first
        std::optional<RegisterEvent> write;           // a write whose read-back may follow
        // Stores the pending write, if there is one, and clears it. It returns false only when the
        // batch failed.
        const auto closeWrite = [&] {
            bool stored = !write || batch.add(*write);
            write.reset();
            return stored;
        };
        for (const HistoryEntry& entry : entries) {
            // A recorded read-back leaves the pending write open. Any other recorded entry stores
            // the pending write first.
            if (recorded->contains(entry.path)) {
                ++result.passedOver;
                if (entry.kind != HistoryKind::ReadBack && !closeWrite())
                    return result;
                continue;
            }
            const QByteArray bytes = entryBytes(entry.path);
            // An unreadable entry is skipped without closing the pending write.
            if (bytes.isEmpty()) {
                ++result.unreadable;
                continue;
            }
            // The serial and file name decide the id, so a re-import repeats it.
            const QString name =
                QStringLiteral("history:") + detector.serial + u'/' + QFileInfo(entry.path).fileName();
            // A read-back directly completes an open write that has none yet. It gives the write
            // its bytes, marks it succeeded and stores it.
            if (entry.kind == HistoryKind::ReadBack && write && write->readBackEntry.isEmpty()) {
                write->readBackEntry = entry.path;
                write->configuration = bytes;
                write->succeeded = true;
                describeDetector(*write);
                if (!closeWrite())
                    return result;
                continue;
            }
            // Any other entry first stores the pending write. A write that no read-back followed
            // keeps no configuration and is stored as not succeeded.
            if (!closeWrite())
                return result;
            RegisterEvent event = NewRegisterEvent(entry.kind == HistoryKind::Read ? RegisterEventKind::Read
                                                                                   : RegisterEventKind::Write,
                                                   detector.serial);
            event.id = RegisterEventIdFor(name);
            event.time = entry.time.toUTC();
            event.outcome = QStringLiteral("imported");
            // Who made an entry before the register kept track is not known.
            event.user.clear();
            event.machine.clear();
            // A read-back with no open write becomes a write event of its own, since only Read
            // entries give the Read kind.
            if (entry.kind == HistoryKind::ReadBack) {
                event.readBackEntry = entry.path;
                event.configuration = bytes;
                event.succeeded = true;
                describeDetector(event);
                if (!batch.add(event))
                    return result;
            } else if (entry.kind == HistoryKind::Read) {
                event.historyEntry = entry.path;
                event.configuration = bytes;
                event.succeeded = true;
                describeDetector(event);
                if (!batch.add(event))
                    return result;
            } else {
                // What the detector held before the write: its configuration is the
                // read-back's, when one follows.
                event.historyEntry = entry.path;
                // The write is held until the next entry shows whether its read-back follows.
                write = event;
            }
        }
        if (!closeWrite())
            return result;
    }
    // A failure of this last flush shows only as result.error.
    batch.flush();
    return result;
}

// Only files named like <8 digits>-<6 digits>-<site>.csv are taken, in name order. The site is the
// part after the stamp.
RegisterImportResult ImportSiteReports(Register& target, const QString& reportsFolder) {
    RegisterImportResult result;
    Batch batch(target, result);
    const QRegularExpression reportName(QStringLiteral("^(\\d{8}-\\d{6})-(.+)\\.csv$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QFileInfoList files =
        QDir(reportsFolder).entryInfoList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    for (const QFileInfo& info : files) {
        const QRegularExpressionMatch match = reportName.match(info.fileName());
        if (!match.hasMatch())
            continue;
        QFile file(info.filePath());
        // A file that is too large or cannot be opened counts as unreadable.
        if (info.size() > MaxReportSize || !file.open(QIODevice::ReadOnly)) {
            ++result.unreadable;
            continue;
        }
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(file.readAll());
        // Text that is not valid UTF-8 counts as unreadable.
        if (decoder.hasError()) {
            ++result.unreadable;
            continue;
        }
        const QString site = match.captured(2);
        // The detector table: the lines after the header that follows the first blank line.
        const QStringList lines = csvLines(text);
        // The header is the line after the first blank one, and rows run until the next blank line
        // or the end. For example, lines [a, b, "", header, r1, r2] give header 3 and rows 4 and
        // 5.
        qsizetype header = lines.indexOf(QString());
        if (header < 0 || header + 1 >= lines.size()) {
            ++result.unreadable;
            continue;
        }
        ++header;
        for (qsizetype i = header + 1; i < lines.size() && !lines.at(i).isEmpty(); ++i) {
            const QStringList cells = csvFields(lines.at(i));
            // A line with the wrong field count is skipped without being counted.
            if (cells.size() != ReportColumns)
                continue;
            // Parsed as local time, then converted to UTC below.
            const QDateTime time = QDateTime::fromString(cells[Time], QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!time.isValid() || cells[Serial].isEmpty())
                continue; // a detector the run did not reach
            // A non-empty Configuration cell marks the row as a write.
            const bool write = !cells[Configuration].isEmpty();
            RegisterEvent event =
                NewRegisterEvent(write ? RegisterEventKind::Write : RegisterEventKind::Read, cells[Serial]);
            // The id comes from the file name and line index, so re-importing the same report
            // repeats it.
            event.id =
                RegisterEventIdFor(QStringLiteral("report:") + info.fileName() + u':' + QString::number(i));
            event.time = time.toUTC();
            event.user.clear();
            event.machine.clear();
            event.outcome = QStringLiteral("imported");
            event.site = site;
            event.location = cells[Location];
            event.historyEntry = QDir::fromNativeSeparators(cells[HistoryEntryColumn]);
            event.readBackEntry = QDir::fromNativeSeparators(cells[ReadBackEntryColumn]);
            // A write succeeded when a written SHA-256 is given; a read succeeded when it names a
            // history entry.
            event.succeeded = write ? !cells[Sha256Written].isEmpty() : !event.historyEntry.isEmpty();
            // Reads the bytes from the read-back file for a write, or the history file for a read.
            // A missing file leaves the configuration empty.
            event.configuration = entryBytes(write ? event.readBackEntry : event.historyEntry);
            describeDetector(event);
            bool number = false;
            // The first space-separated word of the cell, such as 12 in "12 x", is used when it is
            // a number. It overrides what the configuration told, and so does a non-empty Firmware
            // cell.
            const int productType = cells[ProductType].section(u' ', 0, 0).toInt(&number);
            if (number)
                event.productType = productType;
            if (!cells[Firmware].isEmpty())
                event.firmware = cells[Firmware];
            if (!batch.add(event))
                return result;
        }
    }
    batch.flush();
    return result;
}

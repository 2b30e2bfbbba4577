#include "SiteList.h"

#include "SiteText.h"
#include "files/FileAccess.h"
#include "lang/Listini.h"
#include "lang/TextFormat.h"
#include "params/SerialNumber.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <algorithm>

namespace {

const QChar Quote = u'"';

// Lines end in LF, CR LF or a lone CR (older spreadsheets on a Mac).
QList<QByteArray> splitLines(const QByteArray& bytes) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) != '\n' && bytes.at(i) != '\r')
            continue;
        lines.append(bytes.mid(start, i - start));
        if (bytes.at(i) == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.append(bytes.mid(start));
    return lines;
}

std::optional<QString> decodedLine(const QByteArray& bytes) {
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

bool isSeparator(QChar c) {
    return c == u'\t' || c == u';' || c == u',';
}

// A line's separator is the first tab, ";" or "," outside double quotes: the first
// field is a serial number or a header's title, which holds none of them, so a
// location may hold the other two ("Floor 2, room 14" in a list separated by ";").
QChar separatorOf(const QString& line) {
    bool quoted = false;
    for (const QChar c : line) {
        if (c == Quote)
            quoted = !quoted;
        else if (!quoted && isSeparator(c))
            return c;
    }
    return u';';
}

// The fields of a line, each trimmed. A field in double quotes may hold the
// separator, and two double quotes stand for one. `unclosed` tells a quote that
// does not end.
QStringList splitFields(const QString& line, bool& unclosed) {
    const QChar separator = separatorOf(line);
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c != Quote)
                field += c;
            else if (i + 1 < line.size() && line.at(i + 1) == Quote)
                field += line.at(++i);
            else
                quoted = false;
        } else if (c == Quote && field.trimmed().isEmpty()) {
            field.clear();
            quoted = true;
        } else if (c == separator) {
            fields.append(field.trimmed());
            field.clear();
        } else {
            field += c;
        }
    }
    fields.append(field.trimmed());
    unclosed = quoted;
    // Spreadsheets write empty cells at the end of a row as separators.
    while (fields.size() > 1 && fields.last().isEmpty())
        fields.removeLast();
    return fields;
}

bool holdsDigit(const QString& text) {
    for (const QChar c : text)
        if (c.isDigit())
            return true;
    return false;
}

// A field as save() writes it, in double quotes when it would not read back otherwise.
QString savedField(const QString& text) {
    const bool plain = text == text.trimmed() && !text.contains(Quote) && !text.contains(u';') &&
                       !text.contains(u',') && !text.contains(u'\t');
    if (plain)
        return text;
    QString doubled = text;
    doubled.replace(Quote, QStringLiteral("\"\""));
    return Quote + doubled + Quote;
}

} // namespace

QString SiteListProblem::text(const ListIni& language) const {
    QString reasonText = reason.text(language);
    if (detail)
        reasonText += u' ' + detail->text(language);
    if (line > 0)
        return SiteText(language, "TEXT-LINE_NN_NN", {QString::number(line), reasonText});
    if (row >= 0)
        return SiteText(language, "TEXT-ROW_NN_NN", {QString::number(row + 1), reasonText});
    return reasonText;
}

std::optional<QString> SiteList::serialOf(const QString& text) {
    const QString entry = text.trimmed();
    const bool hexDigits = std::all_of(entry.cbegin(), entry.cend(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
    });
    // The dialog takes ten characters of any kind, but only hex digits can be typed.
    if (entry.size() == 10 && !hexDigits)
        return std::nullopt;
    if (!SerialEntryAccepted(entry))
        return std::nullopt;
    // Typed letters become capitals in the dialog's entry.
    return hexDigits ? entry.toUpper() : entry;
}

int SiteList::rowAddressing(const QString& serial, int except) const {
    const quint32 address = SerialFromEntry(serial);
    for (int i = 0; i < rows.size(); ++i)
        if (i != except && SerialFromEntry(rows.at(i).serial) == address)
            return i;
    return -1;
}

QString SiteList::nameOf(const QString& path) {
    return QFileInfo(path).completeBaseName();
}

SiteList SiteList::parse(const QByteArray& text, const QString& folder, QList<SiteListProblem>& problems) {
    QByteArray bytes = text;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    SiteList list;
    const QDir base(folder);
    bool first = true;
    const QList<QByteArray> lines = splitLines(bytes);
    list.rows.reserve(lines.size());
    for (int index = 0; index < lines.size(); ++index) {
        const int number = index + 1;
        const std::optional<QString> decoded = decodedLine(lines.at(index));
        if (!decoded) {
            problems.append({number, -1, SiteMessage("REASON-NOT_UTF8")});
            continue;
        }
        const QString line = decoded->trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        bool unclosed = false;
        const QStringList fields = splitFields(line, unclosed);
        const bool header = first && !fields.first().isEmpty() && !holdsDigit(fields.first());
        first = false;
        if (header)
            continue;
        if (unclosed) {
            problems.append({number, -1, SiteMessage("REASON-QUOTE_NOT_CLOSED")});
            continue;
        }
        if (fields.size() > 3) {
            problems.append(
                {number, -1, SiteMessage("REASON-TOO_MANY_FIELDS_NN", {QString::number(fields.size())})});
            continue;
        }
        const std::optional<QString> serial = serialOf(fields.first());
        if (!serial) {
            problems.append({number, -1,
                             fields.first().isEmpty()
                                 ? SiteMessage("REASON-NO_SERIAL_NUMBER")
                                 : SiteMessage("REASON-SERIAL_NUMBER_NN_NOT_TAKEN", {fields.first()})});
            continue;
        }
        SiteRow row;
        row.serial = *serial;
        row.location = fields.value(1);
        const QString configuration = fields.value(2);
        if (!configuration.isEmpty())
            row.configuration = QDir::cleanPath(base.absoluteFilePath(configuration));
        row.line = number;
        list.rows.append(std::move(row));
    }
    for (const SiteListProblem& problem : list.problems()) {
        // A list whose every line was refused has been told so line by line.
        if (problem.row >= 0 || problems.isEmpty())
            problems.append(problem);
    }
    std::stable_sort(problems.begin(), problems.end(),
                     [](const SiteListProblem& a, const SiteListProblem& b) { return a.line < b.line; });
    return list;
}

SiteList SiteList::load(const QString& path, QList<SiteListProblem>& problems, FileProblem* fileProblem) {
    QByteArray bytes;
    if (!ReadRegularFile(path, MaxFileSize, bytes, fileProblem))
        return SiteList();
    return parse(bytes, QFileInfo(path).absolutePath(), problems);
}

QList<SiteListProblem> SiteList::problems() const {
    QList<SiteListProblem> found;
    // The first row of each detector, by the address its serial number gives: one
    // look-up per row, so a list of many thousand detectors is checked at once.
    QHash<quint32, int> firstRowOf;
    firstRowOf.reserve(rows.size());
    // Many rows share a configuration file; each is read once.
    QHash<QString, std::optional<LanguageMessage>> configurationProblems;
    for (int i = 0; i < rows.size(); ++i) {
        const SiteRow& row = rows.at(i);
        if (!serialOf(row.serial)) {
            found.append({row.line, i, SiteMessage("REASON-SERIAL_NUMBER_NN_NOT_TAKEN", {row.serial})});
            continue;
        }
        const auto first = firstRowOf.constFind(SerialFromEntry(row.serial));
        if (first == firstRowOf.cend()) {
            firstRowOf.insert(SerialFromEntry(row.serial), i);
        } else {
            const int earlier = *first;
            const SiteRow& other = rows.at(earlier);
            found.append({row.line, i,
                          other.line > 0 ? SiteMessage("REASON-SAME_DETECTOR_AS_LINE_NN_NN",
                                                       {QString::number(other.line), other.serial})
                                         : SiteMessage("REASON-SAME_DETECTOR_AS_ROW_NN_NN",
                                                       {QString::number(earlier + 1), other.serial})});
        }
        if (!row.configuration.isEmpty()) {
            auto known = configurationProblems.constFind(row.configuration);
            if (known == configurationProblems.cend()) {
                quint8 image[ProgData::ImageSize];
                FileProblem problem;
                std::optional<LanguageMessage> reason;
                if (!ProgData::ReadConfigFile(row.configuration, image, &problem))
                    reason = problem.reason();
                known = configurationProblems.insert(row.configuration, reason);
            }
            if (*known)
                found.append({row.line, i,
                              SiteMessage("REASON-CONFIGURATION_NN_NOT_READ",
                                          {QDir::toNativeSeparators(row.configuration)}),
                              **known});
        }
    }
    if (rows.isEmpty())
        found.append({0, -1, SiteMessage("MESSAGE-LIST_NAMES_NO_DETECTOR")});
    return found;
}

bool SiteList::save(const QString& path, const QStringList& header, FileProblem* problem) const {
    const QDir folder = QFileInfo(path).absoluteDir();
    // The header is a comment, so that no title, in any language, is ever taken
    // for a detector.
    QString text = QStringLiteral("# ") + header.join(u';') + u'\n';
    for (const SiteRow& row : rows) {
        QStringList fields{row.serial, row.location};
        if (!row.configuration.isEmpty())
            fields.append(folder.relativeFilePath(row.configuration));
        while (fields.size() > 1 && fields.last().isEmpty())
            fields.removeLast();
        for (QString& field : fields)
            field = savedField(field);
        text += fields.join(u';') + u'\n';
    }
    const QByteArray bytes = text.toUtf8();
    return WriteFileBytes(path, bytes, problem);
}

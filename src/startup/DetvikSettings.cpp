#include "DetvikSettings.h"

#include "files/FileAccess.h"

#include <QDir>
#include <QLockFile>
#include <array>

namespace {

bool sameName(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QByteArray encoded(QStringView text, IniEncoding encoding) {
    return EncodeIniText(text, encoding).value_or(QByteArray());
}

// Another Detvik writing the file at the same moment waits this long for its turn;
// after that the write goes ahead, still atomic.
constexpr int LockWaitMs = 2000;

bool failed(FileProblem* problem, const FileProblem& why) {
    if (problem)
        *problem = why;
    return false;
}

// Every key of the file and what stands for it where the file has no value.
struct KeyEntry {
    DetvikSettings::Key key;
    const char* name;
    const char* fallback;
};

constexpr KeyEntry Keys[] = {
    {DetvikSettings::Key::Language, "Language", ""},
    {DetvikSettings::Key::OpenSaveDirectory, "OpenSaveDirectory", ""},
    {DetvikSettings::Key::DefaultPirConfig, "DefaultPirConfig", ""},
    // The serial device of the KOB, for a system that does not report its USB description.
    {DetvikSettings::Key::KobPort, "KobPort", ""},
    // "1" (or missing) and "0": whether a write is read back and compared, and
    // whether every configuration read or overwritten is kept in the history.
    {DetvikSettings::Key::VerifyAfterWrite, "VerifyAfterWrite", "1"},
    {DetvikSettings::Key::KeepHistory, "KeepHistory", "1"},
    // Where the register is; empty: the SQLite file in the configuration folder.
    {DetvikSettings::Key::RegisterUrl, "RegisterUrl", ""},
};

// Keys renamed since a version that wrote settings files: {"OldName", Key::...}.
constexpr std::array<DetvikSettings::KeyRename, 0> Renames{};

const KeyEntry& entryOf(DetvikSettings::Key key) {
    for (const KeyEntry& entry : Keys)
        if (entry.key == key)
            return entry;
    Q_UNREACHABLE();
}

} // namespace

QString DetvikSettings::name(Key key) {
    return QString::fromLatin1(entryOf(key).name);
}

QString DetvikSettings::switchText(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

std::span<const DetvikSettings::KeyRename> DetvikSettings::renames() {
    return Renames;
}

QString DetvikSettings::value(Key key) const {
    const QString text = content_.value(name(key));
    return text.isEmpty() ? QString::fromLatin1(entryOf(key).fallback) : text;
}

QString DetvikSettings::openSaveDirectory(const QString& fallback) const {
    const QString folder = value(Key::OpenSaveDirectory);
    return folder.isEmpty() ? fallback : folder;
}

DetvikSettings::DetvikSettings(const QString& folder, QObject* parent)
    : QObject(parent), path_(QDir(folder).filePath(QLatin1String(FileName))) {
    // A file that cannot be read (or is no regular file, or too large) reads as missing.
    QByteArray bytes;
    if (ReadRegularFile(path_, MaxFileSize, bytes))
        content_ = Content::parse(bytes);
    // A file that cannot take the new names keeps the old ones for the next start.
    if (!renames().empty())
        migrate(renames());
}

bool DetvikSettings::update(const std::function<bool(Content&)>& change,
                            const std::function<bool(const Content&)>& check, FileProblem* problem) {
    // Two Detviks writing at once take turns, so neither loses the other's line.
    QLockFile lock(path_ + QStringLiteral(".lock"));
    lock.tryLock(LockWaitMs);

    // The file as it is now: a line added since the program read it stays.
    QByteArray bytes;
    FileProblem why;
    if (!ReadRegularFile(path_, MaxFileSize, bytes, &why) && why.kind != FileProblem::Kind::Missing)
        return failed(problem, why);
    Content content = Content::parse(bytes);
    const QByteArray before = content.bytes();
    if (!change(content))
        return failed(problem, {FileProblem::Kind::NotReadBack, {}, 0});
    const QByteArray written = content.bytes();
    if (written == before) {
        content_ = content;
        return true;
    }
    if (written.size() > MaxFileSize)
        return failed(problem, {FileProblem::Kind::TooLarge, {}, MaxFileSize});
    // What the next start would read: a value that would come back otherwise
    // (blanks around it, a line break in it) is not written at all.
    if (!check(Content::parse(written)))
        return failed(problem, {FileProblem::Kind::NotReadBack, {}, 0});
    // Atomic, and refused for a read-only file or one that is no regular file.
    if (!WriteFileBytes(path_, written, problem))
        return false;
    content_ = content;
    return true;
}

bool DetvikSettings::setValue(Key key, const QString& value, FileProblem* problem) {
    const QString keyName = name(key);
    const QString held = content_.value(keyName);
    const bool written = update(
        [&](Content& content) {
            // A value the file holds already is not written again, in any spelling of its line.
            return (content.lineOfKey(keyName) >= 0 && content.value(keyName) == value) ||
                   content.set(keyName, value);
        },
        [&](const Content& content) { return content.value(keyName) == value; }, problem);
    if (written && held != value)
        emit valueChanged(key, value);
    return written;
}

bool DetvikSettings::migrate(std::span<const KeyRename> renames, FileProblem* problem) {
    return update(
        [&](Content& content) {
            for (const KeyRename& rename : renames) {
                const QString former = QString::fromLatin1(rename.formerName);
                if (content.lineOfKey(former) >= 0 && content.lineOfKey(name(rename.key)) < 0 &&
                    !content.rename(former, name(rename.key)))
                    return false;
            }
            return true;
        },
        [&](const Content& content) {
            for (const KeyRename& rename : renames)
                if (content.lineOfKey(QString::fromLatin1(rename.formerName)) >= 0 &&
                    content.lineOfKey(name(rename.key)) < 0)
                    return false;
            return true;
        },
        problem);
}

// ---------------------------------------------------------------------------
// The file as lines of bytes

DetvikSettings::Content DetvikSettings::Content::parse(const QByteArray& bytes) {
    Content content;
    qsizetype markLength = 0;
    content.encoding = DetectIniEncoding(bytes, &markLength);
    content.mark = bytes.first(markLength);
    // CR and LF are one byte in the 8-bit encodings and one 16-bit unit in UTF-16;
    // both end a line, CR LF ends one line.
    const QByteArray cr = encoded(u"\r", content.encoding);
    const QByteArray lf = encoded(u"\n", content.encoding);
    const qsizetype unit = cr.size();
    qsizetype start = markLength;
    qsizetype pos = markLength;
    const auto isAt = [&bytes, unit](qsizetype at, const QByteArray& what) {
        return at + unit <= bytes.size() && QByteArrayView(bytes).sliced(at, unit) == what;
    };
    while (pos < bytes.size()) {
        qsizetype endLength = 0;
        if (isAt(pos, cr))
            endLength = isAt(pos + unit, lf) ? 2 * unit : unit;
        else if (isAt(pos, lf))
            endLength = unit;
        if (endLength == 0) {
            pos += qMin(unit, bytes.size() - pos);
            continue;
        }
        Line line;
        line.content = bytes.sliced(start, pos - start);
        line.end = bytes.sliced(pos, endLength);
        content.lines.append(line);
        pos += endLength;
        start = pos;
    }
    if (start < bytes.size())
        content.lines.append({bytes.sliced(start), QByteArray(), QString()});
    for (Line& line : content.lines)
        line.text = DecodeIniText(line.content, content.encoding);
    return content;
}

QByteArray DetvikSettings::Content::bytes() const {
    QByteArray bytes = mark;
    for (const Line& line : lines)
        bytes += line.content + line.end;
    return bytes;
}

qsizetype DetvikSettings::Content::lineOfKey(const QString& key) const {
    bool inSection = false;
    qsizetype found = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const IniLine line = ParseIniLine(lines.at(i).text);
        if (line.kind == IniLine::Kind::Section)
            inSection = sameName(line.name, QString::fromLatin1(Section));
        else if (inSection && line.kind == IniLine::Kind::Entry && line.hasEquals && sameName(line.name, key))
            found = i;
    }
    return found;
}

QString DetvikSettings::Content::value(const QString& key) const {
    const qsizetype i = lineOfKey(key);
    return i < 0 ? QString() : ParseIniLine(lines.at(i).text).value.toString();
}

QByteArray DetvikSettings::Content::lineEnd() const {
    for (const Line& line : lines)
        if (!line.end.isEmpty())
            return line.end;
    return encoded(u"\n", encoding);
}

bool DetvikSettings::Content::rename(const QString& from, const QString& to) {
    const qsizetype i = lineOfKey(from);
    if (i < 0)
        return false;
    const QString text = to + u'=' + ParseIniLine(lines.at(i).text).value.toString();
    const std::optional<QByteArray> bytes = EncodeIniText(text, encoding);
    if (!bytes)
        return false;
    lines[i] = {*bytes, lines.at(i).end, text};
    return true;
}

bool DetvikSettings::Content::set(const QString& key, const QString& value) {
    const qsizetype existing = lineOfKey(key);
    // The key keeps the spelling the file gives it.
    const QString text =
        (existing >= 0 ? ParseIniLine(lines.at(existing).text).name.toString() : key) + u'=' + value;
    const std::optional<QByteArray> bytes = EncodeIniText(text, encoding);
    if (!bytes)
        return false;
    Line line{*bytes, lineEnd(), text};
    if (existing >= 0) {
        line.end = lines.at(existing).end;
        lines[existing] = line;
        return true;
    }
    // After the last entry of the last "Detvik" section, or in a new section at the end.
    qsizetype insertAt = -1;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const IniLine parsed = ParseIniLine(lines.at(i).text);
        if (parsed.kind == IniLine::Kind::Section) {
            inSection = sameName(parsed.name, QString::fromLatin1(Section));
            if (inSection)
                insertAt = i + 1;
        } else if (inSection && parsed.kind != IniLine::Kind::Blank) {
            insertAt = i + 1;
        }
    }
    // A last line without an end gets one before anything follows it.
    const auto endLastLine = [this] {
        if (!lines.isEmpty() && lines.last().end.isEmpty())
            lines.last().end = lineEnd();
    };
    if (insertAt < 0) {
        endLastLine();
        if (!lines.isEmpty() && !lines.last().text.trimmed().isEmpty())
            lines.append({QByteArray(), lineEnd(), QString()});
        const QString header = u'[' + QLatin1String(Section) + u']';
        lines.append({encoded(header, encoding), lineEnd(), header});
        insertAt = lines.size();
    } else if (insertAt == lines.size()) {
        endLastLine();
    }
    lines.insert(insertAt, line);
    return true;
}

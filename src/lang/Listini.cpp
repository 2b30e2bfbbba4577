// Finding, reading and querying language files.
#include "Listini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace {

// Language files are a few dozen kilobytes; anything far beyond that is not a
// language file, and reading it whole could exhaust memory.
constexpr qint64 MaxLanguageFileSize = 16 * 1024 * 1024;

const QString LanguageExtension = QStringLiteral(".lang");

// Windows-1252 differs from Latin-1 only in 0x80..0x9F. The five unassigned bytes
// map to the C1 control of the same value, as the Windows converter does.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decodeWindows1252(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b <= 0x9F) ? QChar(Cp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

QString decodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes) {
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

// A byte-order mark selects the encoding and is dropped; without one the bytes are
// UTF-8 when they are valid UTF-8, else Windows-1252 (older files were written in
// the ANSI code page of Western Windows systems).
QString decodeLanguageText(QByteArrayView bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decodeWith(QStringConverter::Utf8, bytes.sliced(3));
    if (bytes.startsWith("\xFF\xFE"))
        return decodeWith(QStringConverter::Utf16LE, bytes.sliced(2));
    if (bytes.startsWith("\xFE\xFF"))
        return decodeWith(QStringConverter::Utf16BE, bytes.sliced(2));
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return decodeWindows1252(bytes);
}

// Blanks and control characters around a line or a name carry no meaning; a stray
// byte-order mark (U+FEFF) inside the text, left by joining two files, is dropped too.
bool isTrimmed(QChar c) {
    return c.unicode() <= 0x20 || c.category() == QChar::Other_Control || c.isSpace() ||
           c.unicode() == 0xFEFF;
}

QStringView trimmed(QStringView s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isTrimmed(s.at(begin)))
        ++begin;
    while (end > begin && isTrimmed(s.at(end - 1)))
        --end;
    return s.sliced(begin, end - begin);
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Sections with fewer entries are searched; an index would cost more than it saves.
constexpr qsizetype IndexedEntries = 16;

// The key a name is found by: its case-folded form, never null, so that the empty
// name is a name like any other.
QString foldedKey(const QString& name) {
    QString key = name.toCaseFolded();
    return key.isNull() ? QStringLiteral("") : key;
}

// Where a name occurs twice, only the later one counts: keep the last occurrence of
// each name and drop the earlier ones, so what remains is in file order and every
// name is unique. Returns where each name now is. `nameOf` gives the folded name,
// or a null text for items that never collide (entries without a name).
template <typename T, typename NameOf>
QHash<QString, qsizetype> keepLastOfEachName(QList<T>& items, NameOf nameOf) {
    QHash<QString, qsizetype> fromEnd;
    QList<T> kept;
    kept.reserve(items.size());
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        QString name = nameOf(items.at(i));
        if (!name.isNull()) {
            if (fromEnd.contains(name))
                continue;
            fromEnd.insert(std::move(name), kept.size());
        }
        kept.append(std::move(items[i]));
    }
    std::reverse(kept.begin(), kept.end());
    for (qsizetype& position : fromEnd)
        position = kept.size() - 1 - position;
    items = std::move(kept);
    return fromEnd;
}

QList<ListIni::Section> parseLanguageText(const QString& text, QHash<QString, qsizetype>& sectionIndex) {
    QList<ListIni::Section> sections;
    ListIni::Section* current = nullptr;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        qsizetype end = pos;
        while (end < n && text.at(end) != u'\r' && text.at(end) != u'\n')
            ++end;
        const QStringView line = trimmed(QStringView(text).sliced(pos, end - pos));
        pos = end + 1;
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.size() >= 2 && line.startsWith(u'[') && line.endsWith(u']')) {
            current = &sections.emplaceBack();
            current->name = trimmed(line.sliced(1, line.size() - 2)).toString();
            continue;
        }
        if (!current)
            continue;
        ListIni::Entry entry;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) {
            entry.value = line.toString();
            entry.hasEquals = false;
        } else {
            entry.name = trimmed(line.first(eq)).toString();
            entry.value = trimmed(line.sliced(eq + 1)).toString();
        }
        current->entries.append(std::move(entry));
    }

    sectionIndex = keepLastOfEachName(sections, [](const ListIni::Section& s) { return foldedKey(s.name); });
    for (ListIni::Section& section : sections) {
        if (section.entries.size() < 2)
            continue;
        auto entryIndex = keepLastOfEachName(section.entries, [](const ListIni::Entry& e) {
            return e.hasEquals && !e.name.isEmpty() ? e.name.toCaseFolded() : QString();
        });
        if (section.entries.size() >= IndexedEntries)
            section.entryIndex = std::move(entryIndex);
    }
    return sections;
}

// The bytes of a language file, or why there are none.
QString readLanguageBytes(const QString& path, QByteArray& bytes) {
    const QFileInfo info(path);
    // Opening a pipe would wait for a writer, and a device may never end.
    if (info.exists() && !info.isFile() && !info.isDir())
        return QStringLiteral("not a regular file");
    const QString tooLarge = QStringLiteral("larger than %1 MiB").arg(MaxLanguageFileSize / (1024 * 1024));
    if (info.size() > MaxLanguageFileSize)
        return tooLarge;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    // The size was checked above, but the file may grow before it is read.
    bytes = file.read(MaxLanguageFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    if (bytes.size() > MaxLanguageFileSize)
        return tooLarge;
    return QString();
}

bool isLanguageFileName(const QString& name) {
    return name.size() > LanguageExtension.size() && name.endsWith(LanguageExtension, Qt::CaseInsensitive);
}

const ListIni::Entry* findEntry(const ListIni::Section& section, const QString& key) {
    // Entries without a name are not in the index (they never replace one another);
    // the empty key finds the first of them.
    if (!section.entryIndex.isEmpty() && !key.isEmpty()) {
        const auto it = section.entryIndex.constFind(key.toCaseFolded());
        return it == section.entryIndex.constEnd() ? nullptr : &section.entries.at(it.value());
    }
    for (const ListIni::Entry& entry : section.entries)
        if (entry.hasEquals && sameName(entry.name, key))
            return &entry;
    return nullptr;
}

bool byNameIgnoringCase(const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b; // names equal but for case: a fixed order all the same
}

} // namespace

void ListIni::SetFolder(const QString& folder) {
    folder_ = folder;
}

int ListIni::FindLanguageFiles(QStringList& list) const {
    list.clear();
    if (folder_.isEmpty())
        return 0;
    // Without QDir::Hidden and QDir::System, hidden files, sockets, devices and broken
    // links stay out; QDir::Files leaves out folders, even one named "Old.lang".
    const QDir dir(folder_);
    for (const QString& name : dir.entryList(QDir::Files, QDir::NoSort))
        if (isLanguageFileName(name))
            list.append(name);
    std::sort(list.begin(), list.end(), byNameIgnoringCase);
    return static_cast<int>(list.size());
}

QString ListIni::FindFileContaining(const QStringList& list, const QString& fragment) {
    for (const QString& name : list)
        if (name.contains(fragment, Qt::CaseSensitive))
            return name;
    return QString();
}

ListIni::Choice ListIni::ChooseLanguageFile(const QStringList& list, const QString& wished) {
    if (list.isEmpty())
        return {};
    if (!wished.isEmpty() && list.contains(wished, Qt::CaseInsensitive))
        return {wished, false};
    const QString english = QStringLiteral("English-1033.lang");
    for (const QString& name : list)
        if (sameName(name, english))
            return {name, true};
    return {list.first(), true};
}

QString ListIni::ResolveFilePath(const QString& path) {
    const QFileInfo info(path);
    if (info.exists() || path.isEmpty())
        return path;
    // On a file system that tells letter case apart, a name that was matched without
    // regard to case (a setting spelled "english-1033.lang") would not be found.
    const QDir dir = info.dir();
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        if (sameName(name, info.fileName()))
            return dir.filePath(name);
    return path;
}

bool ListIni::LoadLanguageFile(const QString& path, QString* whyNot) {
    fileName_ = path;
    sections_.clear();
    sectionIndex_.clear();
    QByteArray bytes;
    const QString reason = readLanguageBytes(ResolveFilePath(path), bytes);
    if (whyNot)
        *whyNot = reason;
    if (!reason.isEmpty())
        return false;
    LoadFromBytes(bytes);
    return true;
}

void ListIni::LoadFromBytes(const QByteArray& bytes) {
    sections_ = parseLanguageText(decodeLanguageText(bytes), sectionIndex_);
}

const ListIni::Section* ListIni::findSection(const QString& name) const {
    const auto it = sectionIndex_.constFind(foldedKey(name));
    return it == sectionIndex_.constEnd() ? nullptr : &sections_.at(it.value());
}

QString ListIni::LookupText(const QString& section, const QString& key) const {
    if (const Section* s = findSection(section))
        if (const Entry* entry = findEntry(*s, key); entry && !entry->value.isEmpty())
            return entry->value;
    return UndefinedText(section, key);
}

QString ListIni::UndefinedText(const QString& section, const QString& key) {
    return u'[' + section + QStringLiteral("] '") + key + QStringLiteral("' IS UNDEFINED");
}

void ListIni::ReadList(const QString& section, QStringList& list) const {
    list.clear();
    const Section* s = findSection(section);
    if (!s)
        return;
    list.reserve(s->entries.size());
    for (const Entry& entry : s->entries)
        list.append(entry.hasEquals ? entry.name + u'=' + entry.value : entry.value);
}

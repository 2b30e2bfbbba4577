// Finding, reading and querying language files.
#include "Listini.h"

#include "IniText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>

namespace {

// Language files are a few dozen kilobytes; anything far beyond that is not a
// language file, and reading it whole could exhaust memory.
constexpr qint64 MaxLanguageFileSize = 16 * 1024 * 1024;

const QString LanguageExtension = QStringLiteral(".lang");

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where a name occurs twice, only the later one counts: keep the last occurrence of
// each name and drop the earlier ones, so what remains is in file order and every
// name is unique. `nameOf` gives the folded name, or a null text for items that
// never collide (entries without a name).
template <typename T, typename NameOf> void keepLastOfEachName(QList<T>& items, NameOf nameOf) {
    QSet<QString> seen;
    QList<T> kept;
    kept.reserve(items.size());
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const QString name = nameOf(items.at(i));
        if (!name.isNull()) {
            if (seen.contains(name))
                continue;
            seen.insert(name);
        }
        kept.append(std::move(items[i]));
    }
    std::reverse(kept.begin(), kept.end());
    items = std::move(kept);
}

QList<ListIni::Section> parseLanguageText(const QString& text) {
    QList<ListIni::Section> sections;
    ListIni::Section* current = nullptr;
    ForEachIniLine(text, [&](const IniLine& line, QStringView) {
        switch (line.kind) {
        case IniLine::Kind::Blank:
        case IniLine::Kind::Comment:
            return;
        case IniLine::Kind::Section:
            sections.append({line.name, {}});
            current = &sections.last();
            return;
        case IniLine::Kind::Entry:
            if (current)
                current->entries.append({line.name, line.value, line.hasEquals});
            return;
        }
    });

    // Every section collides by name, the empty name included, so its key is never null.
    keepLastOfEachName(sections, [](const ListIni::Section& s) { return u'[' + s.name.toCaseFolded(); });
    for (ListIni::Section& section : sections)
        keepLastOfEachName(section.entries, [](const ListIni::Entry& e) {
            return e.hasEquals && !e.name.isEmpty() ? e.name.toCaseFolded() : QString();
        });
    return sections;
}

bool isLanguageFileName(const QString& name) {
    return name.size() > LanguageExtension.size() && name.endsWith(LanguageExtension, Qt::CaseInsensitive);
}

bool byNameIgnoringCase(const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b; // names equal but for case: a fixed order all the same
}

} // namespace

void ListIni::SetFolder(const QString& folder) {
    folder_ = folder;
}

void ListIni::SetFurtherFolders(const QStringList& folders) {
    furtherFolders_ = folders;
}

int ListIni::FindLanguageFiles(QStringList& list) const {
    list.clear();
    paths_.clear();
    QSet<QString> seen;
    for (const QString& folder : QStringList{folder_} + furtherFolders_) {
        if (folder.isEmpty())
            continue;
        // Without QDir::Hidden and QDir::System, hidden files, sockets, devices and
        // broken links stay out; QDir::Files leaves out folders, even one named "Old.lang".
        const QDir dir(folder);
        for (const QString& name : dir.entryList(QDir::Files, QDir::NoSort)) {
            // A name met in an earlier folder (the user's own) hides the later ones.
            if (!isLanguageFileName(name) || seen.contains(name.toCaseFolded()))
                continue;
            seen.insert(name.toCaseFolded());
            list.append(name);
            paths_.insert(name, dir.filePath(name));
        }
    }
    std::sort(list.begin(), list.end(), byNameIgnoringCase);
    return static_cast<int>(list.size());
}

QString ListIni::PathOf(const QString& name) const {
    for (auto it = paths_.cbegin(); it != paths_.cend(); ++it)
        if (sameName(it.key(), name))
            return it.value();
    return QDir(folder_).filePath(name);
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

void ListIni::LoadLanguageFile(const QString& path) {
    fileName_ = path;
    sections_.clear();
    const QFileInfo info(ResolveFilePath(path));
    if (!info.isFile() || info.size() > MaxLanguageFileSize)
        return;
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    // The size was checked above, but the file may grow before it is read.
    const QByteArray bytes = file.read(MaxLanguageFileSize + 1);
    if (bytes.size() > MaxLanguageFileSize || file.error() != QFileDevice::NoError)
        return;
    LoadFromBytes(bytes);
}

void ListIni::LoadFromBytes(const QByteArray& bytes) {
    sections_ = parseLanguageText(DecodeIniText(bytes));
}

const ListIni::Section* ListIni::findSection(const QString& name) const {
    for (const Section& section : sections_)
        if (sameName(section.name, name))
            return &section;
    return nullptr;
}

QString ListIni::LookupText(const QString& section, const QString& key) const {
    if (const Section* s = findSection(section))
        for (const Entry& entry : s->entries)
            if (entry.hasEquals && sameName(entry.name, key))
                return entry.value.isEmpty() ? UndefinedText(section, key) : entry.value;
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

// Finding, reading and querying language files.
#include "Listini.h"

#include "EnglishFallback.h"
#include "IniText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

// Language files are a few dozen kilobytes; anything far beyond that is not a
// language file, and reading it whole could exhaust memory.
constexpr qint64 MaxLanguageFileSize = 16 * 1024 * 1024;

const QString LanguageExtension = QStringLiteral(".lang");

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Sections with fewer entries are searched; an index would cost more than it saves.
constexpr qsizetype IndexedEntries = 16;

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

// The sections that hold entries, in file order, and an index of them by name
// (letter case ignored) in which the later of two sections of one name is the one
// found; the earlier stays in the list, out of reach. A section without entries
// answers every question as a missing one does, so it is only kept as far as it
// hides an earlier section of its name: a file of a million empty sections costs
// a lookup each, and neither a section nor a name of its own.
QList<ListIni::Section> parseLanguageText(const QString& text, NameIndex& sectionIndex) {
    QList<ListIni::Section> sections;
    sectionIndex.clear();
    ListIni::Section* current = nullptr;
    QStringView pending; // a section header not followed by an entry yet
    bool havePending = false;
    ForEachIniLine(text, [&](const IniLine& line, QStringView) {
        switch (line.kind) {
        case IniLine::Kind::Blank:
        case IniLine::Kind::Comment:
            return;
        case IniLine::Kind::Section:
            if (havePending)
                sectionIndex.erase(pending);
            pending = line.name;
            havePending = true;
            current = nullptr;
            return;
        case IniLine::Kind::Entry:
            if (havePending) {
                current = &sections.emplaceBack();
                current->name = pending.toString();
                sectionIndex.insert(pending, sections.size() - 1);
                havePending = false;
            }
            if (current)
                current->entries.append({line.name.toString(), line.value.toString(), line.hasEquals});
            return;
        }
    });
    if (havePending)
        sectionIndex.erase(pending);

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
    const QString english = QLatin1String(EnglishFileName);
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
    sections_ = parseLanguageText(DecodeIniText(bytes), sectionIndex_);
}

const ListIni::Section* ListIni::findSection(const QString& name) const {
    const qsizetype position = sectionIndex_.find(name);
    return position < 0 ? nullptr : &sections_.at(position);
}

QString ListIni::LookupText(const QString& section, const QString& key) const {
    if (const Section* s = findSection(section))
        if (const Entry* entry = findEntry(*s, key); entry && !entry->value.isEmpty())
            return entry->value;
    if (englishFallback_ && TakesEnglishFallback(section, key))
        return englishFallback_->LookupText(section, key);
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

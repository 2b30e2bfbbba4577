#pragma once

#include "NameIndex.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// The language holder: finds the language files of a folder, holds the one in use
// in memory and answers text and list questions about it.
//
// Code/text lists are QStringLists of entries "code=text"; the order is the order
// of a combo box's items.
class ListIni {
public:
    struct Entry {
        QString name; // empty for a line without "="
        QString value;
        bool hasEquals = true;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
        // The named entries by case-folded name, in sections long enough to need it.
        QHash<QString, qsizetype> entryIndex;
    };

    void SetFolder(const QString& folder);
    QString Folder() const { return folder_; }
    // Folders searched after the folder, in this order: where the program's own
    // languages are installed, which the user's folder may add to or replace.
    void SetFurtherFolders(const QStringList& folders);

    // Bare names of the "*.lang" files of the folder and the further folders,
    // ascending by name with letter case ignored, each name once (the first folder
    // that holds it wins); hidden files and folders are left out. Returns the count.
    int FindLanguageFiles(QStringList& list) const;
    // The full path of a file the last FindLanguageFiles listed (letter case
    // ignored); a name it did not list is taken to be in the folder.
    QString PathOf(const QString& name) const;
    static QString FindFileContaining(const QStringList& list, const QString& fragment);

    struct Choice {
        QString name;
        bool fellBack = false;
    };
    static Choice ChooseLanguageFile(const QStringList& list, const QString& wished);

    // Replaces all sections with the content of the file; a file that cannot be
    // loaded leaves no sections. The path is recorded in every case. A name that
    // differs from the file's only in letter case still finds the file. Returns
    // whether the file was loaded; when not, `whyNot` (when given) gets the reason:
    // the system's, or that the file is too large or no regular file.
    bool LoadLanguageFile(const QString& path, QString* whyNot = nullptr);
    // The path itself when it exists, else the file of its folder whose name equals
    // the path's name without regard to case; the path unchanged when none does.
    static QString ResolveFilePath(const QString& path);
    // Parses language-file bytes (byte-order mark, else UTF-8, else Windows-1252).
    void LoadFromBytes(const QByteArray& bytes);
    QString FileName() const { return fileName_; }

    // The value, or UndefinedText(section, key) when the section, the entry or the
    // value is missing: for a key TakesEnglishFallback() names, the English
    // fallback's value first, when there is one.
    QString LookupText(const QString& section, const QString& key) const;
    // The language file whose texts stand in for the later keys a loaded file
    // lacks: the shipped English file. It stays over every load; null: none.
    void SetEnglishFallback(std::shared_ptr<const ListIni> english) { englishFallback_ = std::move(english); }
    static constexpr char EnglishFileName[] = "English-1033.lang";
    static QString UndefinedText(const QString& section, const QString& key);
    void ReadList(const QString& section, QStringList& list) const;

    static QStringList ListTexts(const QStringList& list);
    static int TextToListCode(const QStringList& list, const QString& text);
    static int CodeToListIndex(const QStringList& list, int code);
    // The text of the entry whose name is `code` in decimal; empty when none.
    static QString ListTextOfCode(const QStringList& list, int code);
    static QStringList SplitLines(const QString& text);
    // "English-1033.lang" gives "English".
    static QString LanguageName(const QString& fileName);

private:
    const Section* findSection(const QString& name) const;

    QString fileName_;
    QList<Section> sections_;
    // Every section by its case-folded name, so that a lookup does not depend on how
    // many sections a file has.
    NameIndex sectionIndex_;
    QString folder_;
    QStringList furtherFolders_;
    std::shared_ptr<const ListIni> englishFallback_;
    mutable QHash<QString, QString> paths_; // listed name -> full path
};

#pragma once

#include "files/FileProblem.h"
#include "lang/IniText.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <span>

// The settings file "Detvik.ini" of a folder: one section "Detvik" whose values are
// all texts; a missing file or key reads as the empty text.
//
// The file is a plain INI file, read by the rules of the language files: a value is
// the text after the first "=", trimmed, exactly as written (no escapes, so Windows
// paths and ";" inside a value stay as they are); section and key names match in
// any letter case; where a key occurs twice the later one counts.
//
// The file belongs to the user, who may edit it while the program runs, and to
// every other Detvik running: a write reads the file again and changes the one
// line of its key, or adds one. Every other line stays byte for byte as it was
// (comments in another encoding, a byte-order mark, UTF-16, mixed line ends), and
// the changed line is written in the encoding and with the line end the file
// already uses. Only a regular file is read or written: a folder, named pipe or
// device of that name counts as missing and is never written (nor waited for).
class DetvikSettings : public QObject {
    Q_OBJECT
public:
    static constexpr char FileName[] = "Detvik.ini";
    static constexpr char Section[] = "Detvik";
    // The text (section FILE) that tells a read-only settings file.
    static constexpr char ReadOnlyKey[] = "REASON-READ_ONLY_SETTING_NOT_SAVED";

    // The keys the program reads and writes. Each has one row in the table of
    // DetvikSettings.cpp: its name in the file and the text that stands for it where
    // the file has none or an empty one.
    enum class Key {
        Language,
        OpenSaveDirectory,
        DefaultPirConfig,
        KobPort,
        VerifyAfterWrite,
        KeepHistory,
        // Where the register is: empty for the SQLite file in the configuration
        // folder, or a URL ("postgresql://user@host/database?sslmode=verify-full").
        // Never a password: the PostgreSQL client finds that in ~/.pgpass, the
        // environment or a service file.
        RegisterUrl
    };
    Q_ENUM(Key)
    static QString name(Key key);
    // The text of a switch as the file holds it: "1" or "0".
    static QString switchText(bool on);

    // Settings files are a few lines; a larger file is not read (every key reads
    // empty), so no write may make the file larger.
    static constexpr qint64 MaxFileSize = 1024 * 1024;

    // Reads the file of the folder, after moving the values of keys that had another
    // name to their names of now (migrate()).
    explicit DetvikSettings(const QString& folder, QObject* parent = nullptr);

    QString filePath() const { return path_; }

    // The value of the key, or its default where the file has none.
    QString value(Key key) const;
    // Writes the value through to the file, atomically and on disk before it
    // returns; a value the file holds already is not written again. Returns false,
    // with the reason in `problem` when given, when the file could not be written
    // (the caller reports it, naming FileName): it is no regular file, cannot be
    // read whole, may not be written, or would not read back as written (a value
    // with a line break or blanks around it, a character the file's encoding
    // lacks, a file grown beyond MaxFileSize). valueChanged() follows a new value.
    bool setValue(Key key, const QString& value, FileProblem* problem = nullptr);

    // The language file chosen, empty for none.
    QString language() const { return value(Key::Language); }
    // The folder the file dialogs start in; `fallback` where none was kept.
    QString openSaveDirectory(const QString& fallback) const;
    // The default configuration the last start set. (Each start sets it anew.)
    QString defaultPirConfig() const { return value(Key::DefaultPirConfig); }
    // The serial device to open for the KOB; empty: search for it by its USB description.
    QString kobPort() const { return value(Key::KobPort); }
    // Both safeguards are on unless the file says "0": a missing or damaged value
    // must never quietly switch one off.
    bool verifyAfterWrite() const { return isOn(Key::VerifyAfterWrite); }
    bool keepHistory() const { return isOn(Key::KeepHistory); }
    QString registerUrl() const { return value(Key::RegisterUrl); }

    // A key the file once named otherwise.
    struct KeyRename {
        const char* formerName;
        Key key;
    };
    // The program's renames (DetvikSettings.cpp): a key that gets a new name gets a
    // row there, and the files that hold the old name keep their value.
    static std::span<const KeyRename> renames();
    // Gives each entry of a former name the key's name of now, in its place and with
    // its value, unless the key has an entry of its own (the old one then stays as
    // it is). Written as setValue() writes; false, with the reason, when it could not be.
    bool migrate(std::span<const KeyRename> renames, FileProblem* problem = nullptr);

signals:
    // A value this object wrote differs from the one it held before.
    void valueChanged(DetvikSettings::Key key, const QString& value);

private:
    bool isOn(Key key) const { return value(key) != switchText(false); }

    // One line of the file: its bytes, its end as written, and its text.
    struct Line {
        QByteArray content;
        QByteArray end; // empty for a last line without one
        QString text;
    };
    // The file as bytes split into lines.
    struct Content {
        IniEncoding encoding = IniEncoding::Utf8;
        QByteArray mark; // the byte-order mark, as written
        QList<Line> lines;

        static Content parse(const QByteArray& bytes);
        QByteArray bytes() const;
        // The line of the key's entry in the section, or -1.
        qsizetype lineOfKey(const QString& key) const;
        QString value(const QString& key) const;
        // The end the file's lines use, for a line the program adds.
        QByteArray lineEnd() const;
        // Sets the key's line to `key=value` in the file's encoding; false when
        // the encoding has no bytes for it.
        bool set(const QString& key, const QString& value);
        // Gives the entry of `from` the name `to`, keeping its value and line end.
        bool rename(const QString& from, const QString& to);
    };

    // Reads the file as it is now, lets `change` change it, and writes it when it
    // changed and reads back as `check` wants.
    bool update(const std::function<bool(Content&)>& change, const std::function<bool(const Content&)>& check,
                FileProblem* problem);

    QString path_;
    Content content_;
};

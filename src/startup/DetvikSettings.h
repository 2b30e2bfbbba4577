#pragma once

#include "config/Progdata.h"
#include "lang/IniText.h"

#include <QByteArray>
#include <QList>
#include <QString>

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
class DetvikSettings {
public:
    static constexpr char FileName[] = "Detvik.ini";
    static constexpr char Section[] = "Detvik";
    static constexpr char Language[] = "Language";
    static constexpr char OpenSaveDirectory[] = "OpenSaveDirectory";
    static constexpr char DefaultPirConfig[] = "DefaultPirConfig";
    // The serial device of the KOB, for a system that does not report its USB description.
    static constexpr char KobPort[] = "KobPort";
    // "1" (or missing) and "0": whether a write is read back and compared, and
    // whether every configuration read or overwritten is kept in the history.
    static constexpr char VerifyAfterWrite[] = "VerifyAfterWrite";
    static constexpr char KeepHistory[] = "KeepHistory";
    // Where the register is: empty for the SQLite file in the configuration folder, or
    // a URL ("postgresql://user@host/database?sslmode=verify-full"). Never a password:
    // the PostgreSQL client finds that in ~/.pgpass, the environment or a service file.
    static constexpr char RegisterUrl[] = "RegisterUrl";

    // The keys the program reads and writes. Each has its name and the text that
    // stands for it where the file has none or an empty one, in one table
    // (DetvikSettings.cpp); the typed accessors below read through it.
    enum class Key {
        Language,
        OpenSaveDirectory,
        DefaultPirConfig,
        KobPort,
        VerifyAfterWrite,
        KeepHistory,
        RegisterUrl
    };
    static QString name(Key key);
    // The text of a switch as the file holds it: "1" or "0".
    static QString switchText(bool on);

    // Settings files are a few lines; a larger file is not read (every key reads
    // empty), so no write may make the file larger.
    static constexpr qint64 MaxFileSize = 1024 * 1024;

    // Reads the file of the folder.
    explicit DetvikSettings(const QString& folder);

    QString FilePath() const { return path_; }
    // The value as the file held it when last read or written.
    QString Read(const QString& key) const;
    // Writes the value through to the file, atomically and on disk before it
    // returns; a value the file holds already is not written again. Returns false,
    // with the reason in `problem` when given, when the file could not be written
    // (the caller reports it, naming FileName): it is no regular file, cannot be
    // read whole, may not be written, or would not read back as written (a value
    // with a line break or blanks around it, a character the file's encoding
    // lacks, a file grown beyond MaxFileSize).
    bool Write(const QString& key, const QString& value, FileProblem* problem = nullptr);
    bool Write(Key key, const QString& value, FileProblem* problem = nullptr) {
        return Write(name(key), value, problem);
    }

    // The value of the key, or its default where the file has none. (DefaultPirConfig
    // is only written: each start sets the default configuration anew.)
    QString value(Key key) const;
    // The language file chosen, empty for none.
    QString language() const { return value(Key::Language); }
    // The folder the file dialogs start in; `fallback` where none was kept.
    QString openSaveDirectory(const QString& fallback) const;
    // The serial device to open for the KOB; empty: search for it by its USB description.
    QString kobPort() const { return value(Key::KobPort); }
    // Both safeguards are on unless the file says "0": a missing or damaged value
    // must never quietly switch one off.
    bool verifyAfterWrite() const { return isOn(Key::VerifyAfterWrite); }
    bool keepHistory() const { return isOn(Key::KeepHistory); }
    QString registerUrl() const { return value(Key::RegisterUrl); }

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
    };

    QString path_;
    Content content_;
};

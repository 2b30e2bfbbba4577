#pragma once

#include <QString>
#include <QStringList>

// The settings file "Detvik.ini" of a folder: one section "Detvik" whose values are
// all texts; a missing file or key reads as the empty text.
//
// The file is a plain INI file, read by the rules of the language files: a value is
// the text after the first "=", trimmed, exactly as written (no escapes, so Windows
// paths and ";" inside a value stay as they are); section and key names match in
// any letter case; where a key occurs twice the later one counts. Writing a value
// changes its line only, or adds one: comments, blank lines, other sections and
// keys, the byte-order mark and the line ends (CR LF or LF) stay as they were.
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

    explicit DetvikSettings(const QString& folder);

    QString FilePath() const { return path_; }
    QString Read(const QString& key) const;
    // Writes the value through to the file, atomically and on disk before it
    // returns; false when the file could not be written (the caller reports it,
    // naming FileName). A value with a line break cannot be stored and is refused,
    // and so is every write to a file that could not be read whole.
    bool Write(const QString& key, const QString& value);

private:
    void load();
    // The line of the key's entry in the section, or -1.
    qsizetype lineOfKey(const QString& key) const;

    QString path_;
    QStringList lines_; // the file's lines without their ends
    QString lineEnd_ = QStringLiteral("\n");
    bool byteOrderMark_ = false;
    bool complete_ = true; // false when the file exists but was not read whole
};

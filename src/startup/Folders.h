#pragma once

#include <QSettings>
#include <QString>

#include <memory>

// The two folders of the program. Each is the user's standard folder with a fixed
// sub-path, created when missing; when the standard folder itself does not exist,
// the executable's folder. Both paths end with "/".
QString GetDataFolder();   // settings file and language files
QString GetConfigFolder(); // default configuration; first folder of the file dialogs; History/

// The folder rule itself: `base` + `subPath` ("TARV/Detvik/") when `base` is an
// existing folder (the missing folders on the way are created), else the
// executable's folder. An empty `base` counts as missing.
QString FolderUnder(const QString& base, const QString& subPath);

// The settings file "Detvik.ini" of a folder: one section "Detvik" whose values are
// all texts; a missing file or key reads as the empty text.
class DetvikSettings {
public:
    static constexpr char FileName[] = "Detvik.ini";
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
    ~DetvikSettings();

    QString FilePath() const;
    QString Read(const QString& key) const;
    // Writes the value through to the file; false when the file could not be
    // written (the caller reports it, naming FileName).
    bool Write(const QString& key, const QString& value);

private:
    std::unique_ptr<QSettings> settings_;
};

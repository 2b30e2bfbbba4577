#pragma once

#include "config/Progdata.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The history of every configuration read from a detector or found on it before a
// write: plain 256-byte .pir files in "<folder>/<serial number>/", named by the
// time they were taken ("20260315-101500-read.pir", "20260315-101500-before-write.pir",
// "20260315-101500-read-back.pir" after a write, a later entry of the same second
// "...-2.pir"). Entries are only ever added; the
// program never replaces or removes one, and each is read-only from the moment it
// appears, so that neither Save nor detvik-cli edit changes it in place. Several
// programs may keep entries in one folder at once: an entry claims its name only
// when the name is free, and takes the next sequence number otherwise.

enum class HistoryKind {
    Read,        // what a read brought
    BeforeWrite, // what the detector held before a write
    ReadBack,    // what it holds after a write: the bytes read back, the earlier copy's elsewhere
};

struct HistoryEntry {
    QString path;
    QDateTime time; // local time, to the second
    HistoryKind kind = HistoryKind::Read;
    int sequence = 1; // 2, 3... for the later entries of the same second
};

struct HistoryDetector {
    QString serial; // as the folder is named
    QDateTime lastEntry;
    int entries = 0;
};

class ConfigHistory {
public:
    using Clock = std::function<QDateTime()>;

    // `folder` holds one folder per detector; `clock` gives the time entries are
    // named by (the local time when none is given).
    explicit ConfigHistory(const QString& folder, Clock clock = {});

    QString folder() const { return folder_; }
    // The history's folder beside the configurations: "History" in the configuration
    // folder, or for training runs on the simulated KOB "Training/History", so that
    // what a simulated detector held never mixes with what real ones hold.
    static QString folderIn(const QString& configFolder, bool training = false);
    // The time a new entry is named by.
    QDateTime now() const;

    // Saves a 256-byte image as a new entry of the detector. Returns the entry's
    // path, or an empty text when it could not be saved; `problem` tells why.
    QString save(const QString& serial, HistoryKind kind, const quint8* image,
                 FileProblem* problem = nullptr) const;

    // The detectors with at least one entry, the most recently kept first.
    QList<HistoryDetector> detectors() const;
    // A detector's entries, the newest first; files of other names are passed over.
    QList<HistoryEntry> entries(const QString& serial) const;
    // The detector folder a serial number means: the folder of that name, else the
    // one folder whose serial number addresses the same detector (as "4660" and
    // "1900001234" do); empty when there is none or more than one.
    QString detectorFolder(const QString& serial) const;
    // The detector's newest entry when it is a read kept less than `maxAgeSeconds`
    // ago, as a regular file: what the detector still holds, unless another program
    // wrote to it. Nothing when a later entry (a write) followed the read, or a write
    // marked since (markWritten).
    std::optional<HistoryEntry> freshRead(const QString& serial, int maxAgeSeconds) const;
    // Notes that this program writes to the detector `serial` now, also when it keeps
    // no entry of it: from here on no read kept before counts as fresh. The note goes
    // into every detector folder there is for the detector (WriteMarkName, the time
    // of the write); a detector without a folder has no read to end. Returns false
    // when a folder could not take it; `problem` tells why.
    bool markWritten(const QString& serial, FileProblem* problem = nullptr) const;
    // The file of that note in a detector folder. It is no entry: listings pass it over.
    static constexpr const char* WriteMarkName = "last-write.txt";

    static QString entryFileName(const QDateTime& time, HistoryKind kind, int sequence);
    static std::optional<HistoryEntry> parseEntryFileName(const QString& fileName);
    // A serial number as a folder name: letters and digits as they are, anything
    // else (a path separator in a typed entry) as "_".
    static QString folderName(const QString& serial);
    // "read", "before-write" and "read-back", as in the file names and detvik-cli's output.
    static QString kindToken(HistoryKind kind);

private:
    QString folder_;
    Clock clock_;
};

// The serial number an entry is filed under: the detector's own, as the window
// shows it, or the entry the user typed when the detector's radio protocol gives none.
QString HistorySerial(const quint8* image, const QString& typedEntry);

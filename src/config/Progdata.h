#pragma once

#include "lang/LanguageMessage.h"

#include <QString>
#include <QtGlobal>

class QIODevice;

// Why a file primitive failed: the operating system's reason ("No such file or
// directory", "Permission denied", "No space left on device"), or one of the
// program's own.
struct FileProblem {
    enum class Kind {
        None,
        System,
        Missing, // no file of that name; the system's reason
        NoFileName,
        TooShort,
        TooLarge,
        NotRegularFile,
        ReadOnly,
        TooManyInOneSecond,
        NotReadBack, // what was written would not read back as written
    };
    Kind kind = Kind::None;
    QString systemReason; // for Kind::System and Kind::Missing
    qint64 size = 0;      // the bytes the file holds (TooShort), the most it may hold (TooLarge)

    // What was being saved, for a reason that says what was not saved.
    enum class Subject {
        Configuration,
        Trace,    // a communication trace
        Report,   // a report of the program's own
        SiteList, // a list of a site's detectors
        Settings, // the settings file
    };
    // The reason as the user reads it.
    LanguageMessage reason(Subject subject = Subject::Configuration) const;
};

// One detector configuration as the program works on it: the 256-byte image of
// the detector's configuration memory, a transfer mark per byte, the two copies
// used to detect unsaved changes, and the file the configuration belongs to.
class ProgData {
public:
    static constexpr int ImageSize = 256;
    static constexpr int MaxRunLength = 32;

    enum Mark : quint8 {
        MarkNone = 0,
        MarkToWrite = 1,
        MarkWritten = 2,
        MarkToRead = 3,
        MarkRead = 4,
    };

    qint32 Cursor = 0;
    quint8 Image[ImageSize] = {};
    quint8 Marks[ImageSize] = {};
    quint8 SavedImage[ImageSize] = {};
    quint8 EditedImage[ImageSize] = {};
    QString FileName;

    ProgData() = default;
    ProgData(const ProgData&) = delete;
    ProgData& operator=(const ProgData&) = delete;

    void ClearMarks();
    void SetMarks(int first, int last, quint8 mark);
    void SetMark(int index, quint8 mark);

    // The run finder: consecutive bytes carrying `mark`, at most MaxRunLength long.
    bool FindFirstRun(quint8 mark, int& start, int& length);
    bool FindNextRun(quint8 mark, int& start, int& length);
    // The runs the finder would give from the start, without moving its cursor: the
    // transactions a session of `mark` will run.
    int CountRuns(quint8 mark) const;
    int CountMarks(quint8 mark) const;

    void TakeSnapshot();
    bool IsUnchanged() const;

    // File primitives. They take any buffer and touch no field of a ProgData; on
    // failure they tell why in `problem` when one is given.
    static bool WriteConfigFile(const QString& path, const quint8* buffer, FileProblem* problem = nullptr);
    static bool ReadConfigFile(const QString& path, quint8* buffer, FileProblem* problem = nullptr);
    // Replaces the file atomically: the bytes go to a new file beside it, which
    // takes its place only when every byte was written, so a failed write leaves
    // the old file as it was. A target that exists and is not a regular file (after
    // following symbolic links) or may not be written is refused.
    static bool WriteFileBytes(const QString& path, const quint8* buffer, qint64 size,
                               FileProblem* problem = nullptr);
    static bool ReadFileBytes(const QString& path, quint8* buffer, qint64 size,
                              FileProblem* problem = nullptr);
    // The whole of a regular file (symbolic links followed) of at most `maxSize`
    // bytes. Whatever else bears the name (a folder, a named pipe, a device) is
    // refused without waiting for it, as NotRegularFile: opening a pipe would wait
    // for a writer, a device may never end. A larger file is refused as TooLarge.
    static bool ReadRegularFile(const QString& path, qint64 maxSize, QByteArray& bytes,
                                FileProblem* problem = nullptr);
    // Reads `size` bytes from an open device, waiting for a pipe to deliver them;
    // a device that ends before fails as TooShort.
    static bool ReadBytes(QIODevice& device, quint8* buffer, qint64 size, FileProblem* problem = nullptr);
    // Writes the bytes to an open device; a device that takes fewer fails with its reason.
    static bool WriteBytes(QIODevice& device, const quint8* buffer, qint64 size,
                           FileProblem* problem = nullptr);
    static quint32 QueryFileSize(const QString& path);
    // Whether WriteFileBytes could write the file, told before anything else is
    // done for it: a regular file that may be written, or a new file in a folder
    // that exists and may be written. When not, `problem` tells why.
    static bool CanWriteFile(const QString& path, FileProblem* problem = nullptr);
    // An existing file that may not be written: no write permission for anyone (the
    // read-only mark), or none for this process.
    static bool IsReadOnlyFile(const QString& path);
    // An existing path that is no regular file once links are followed: a folder, a
    // device, a named pipe or a socket. A configuration is never written there.
    static bool IsSpecialFile(const QString& path);
};

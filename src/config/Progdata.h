#pragma once

#include "files/FileProblem.h"

#include <QString>
#include <QtGlobal>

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

    // The .pir file of a configuration: its first ImageSize bytes, read and
    // written as every file of the program is (files/FileAccess.h). They take any
    // buffer and touch no field of a ProgData.
    static bool WriteConfigFile(const QString& path, const quint8* buffer, FileProblem* problem = nullptr);
    static bool ReadConfigFile(const QString& path, quint8* buffer, FileProblem* problem = nullptr);
};

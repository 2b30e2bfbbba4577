/*
 * Keeps a transfer mark for each byte of the 256-byte image and splits the bytes carrying one mark
 * into runs of at most 32 bytes, one run per block transaction. FindFirstRun resets the shared
 * Cursor and FindNextRun advances it. CountMarks counts only from Cursor onward, so it gives the
 * marked bytes the finder has not yet reached. It also keeps the saved and edited copies, and
 * passes file reading and writing to the file access functions.
 */
#include "Progdata.h"

#include "files/FileAccess.h"

#include <cstring>

void ProgData::ClearMarks() {
    std::memset(Marks, MarkNone, sizeof Marks);
}

// first is clamped up to 0 and last down to ImageSize - 1. When first is greater than last,
// nothing is set.
void ProgData::SetMarks(int first, int last, quint8 mark) {
    for (int i = qMax(first, 0); i <= last && i < ImageSize; ++i)
        Marks[i] = mark;
}

void ProgData::SetMark(int index, quint8 mark) {
    if (index >= 0 && index < ImageSize)
        Marks[index] = mark;
}

bool ProgData::FindFirstRun(quint8 mark, int& start, int& length) {
    Cursor = 0;
    return FindNextRun(mark, start, length);
}

// With bytes 0 to 39 marked, the first call gives start 0 and length 32 with Cursor at 32. The
// next gives start 32 and length 8 with Cursor at 40, and the one after that returns false.
bool ProgData::FindNextRun(quint8 mark, int& start, int& length) {
    if (Cursor >= ImageSize)
        return false;
    int runStart = -1;
    int runLength = 0;
    for (int i = Cursor; i < ImageSize; ++i) {
        if (runStart < 0) {
            if (Marks[i] != mark)
                continue;
            runStart = i;
            runLength = 1;
        } else if (Marks[i] == mark) {
            ++runLength;
        } else {
            // The byte that ended the run is looked at again by the next call.
            start = runStart;
            length = runLength;
            Cursor = i;
            return true;
        }
        // The cap is checked after the byte is counted, so a full run ends at i and the next call
        // starts at i + 1 with a new run.
        if (runLength == MaxRunLength) {
            start = runStart;
            length = runLength;
            Cursor = i + 1;
            return true;
        }
    }
    if (runStart < 0)
        return false;
    start = runStart;
    length = runLength;
    Cursor = ImageSize;
    return true;
}

// This splits runs at the same 32-byte cap as the finder: 40 consecutive marked bytes count as 2
// runs.
int ProgData::CountRuns(quint8 mark) const {
    int runs = 0;
    int runLength = 0;
    for (int i = 0; i < ImageSize; ++i) {
        if (Marks[i] != mark) {
            runLength = 0;
            continue;
        }
        if (runLength == 0 || runLength == MaxRunLength) {
            ++runs;
            runLength = 0;
        }
        ++runLength;
    }
    return runs;
}

int ProgData::CountMarks(quint8 mark) const {
    int count = 0;
    for (int i = qMax(Cursor, 0); i < ImageSize; ++i)
        if (Marks[i] == mark)
            ++count;
    return count;
}

// Both copies are set from Image, so IsUnchanged is true right after. It compares only SavedImage
// with EditedImage, never Image.
void ProgData::TakeSnapshot() {
    std::memcpy(SavedImage, Image, ImageSize);
    std::memcpy(EditedImage, Image, ImageSize);
}

bool ProgData::IsUnchanged() const {
    return std::memcmp(SavedImage, EditedImage, ImageSize) == 0;
}

bool ProgData::WriteConfigFile(const QString& path, const quint8* buffer, FileProblem* problem) {
    return WriteFileBytes(path, buffer, ImageSize, problem);
}

bool ProgData::ReadConfigFile(const QString& path, quint8* buffer, FileProblem* problem) {
    return ReadFileBytes(path, buffer, ImageSize, problem);
}

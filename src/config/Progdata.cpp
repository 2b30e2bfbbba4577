#include "Progdata.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstring>

void ProgData::ClearMarks() {
    std::memset(Marks, MarkNone, sizeof Marks);
}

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

int ProgData::CountMarks(quint8 mark) const {
    int count = 0;
    for (int i = qMax(Cursor, 0); i < ImageSize; ++i)
        if (Marks[i] == mark)
            ++count;
    return count;
}

void ProgData::TakeSnapshot() {
    std::memcpy(SavedImage, Image, ImageSize);
    std::memcpy(EditedImage, Image, ImageSize);
}

bool ProgData::IsUnchanged() const {
    return std::memcmp(SavedImage, EditedImage, ImageSize) == 0;
}

bool ProgData::WriteConfigFile(const QString& path, const quint8* buffer) {
    return WriteFileBytes(path, buffer, ImageSize);
}

bool ProgData::ReadConfigFile(const QString& path, quint8* buffer) {
    return ReadFileBytes(path, buffer, ImageSize);
}

bool ProgData::IsReadOnlyFile(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return false;
    constexpr auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return !info.isWritable() || !(info.permissions() & anyWrite);
}

bool ProgData::IsSpecialFile(const QString& path) {
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && !info.isFile();
}

// The bytes go to a temporary file beside the target, which replaces the target
// only when every byte was written, so a failed write never leaves a half-written
// file in place of a good one. The file gets the platform's default permissions.
// Replacing goes through the folder, not the file, so it would get round a file's
// read-only mark; such a target is refused as opening it for writing would be. It
// would also put a regular file in the place of a pipe, a device or a folder, so a
// target that is not a regular file is refused too. QSaveFile follows links: the
// file a link leads to is replaced and the link stays.
bool ProgData::WriteFileBytes(const QString& path, const quint8* buffer, qint64 size) {
    if (path.isEmpty() || size < 0 || IsReadOnlyFile(path) || IsSpecialFile(path))
        return false;
    QSaveFile file(path);
    // Unbuffered, so that a short write (full disk, size limit) shows in the count
    // written; a buffered write can lose that error by the time of the commit.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const qint64 written = file.write(reinterpret_cast<const char*>(buffer), size);
    if (written != size) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool ProgData::ReadFileBytes(const QString& path, quint8* buffer, qint64 size) {
    if (path.isEmpty() || size < 0)
        return false;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    std::memset(buffer, 0, static_cast<size_t>(size));
    const qint64 got = file.read(reinterpret_cast<char*>(buffer), size);
    return got == size;
}

quint32 ProgData::QueryFileSize(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return static_cast<quint32>(file.size() & 0xFFFFFFFFu);
}

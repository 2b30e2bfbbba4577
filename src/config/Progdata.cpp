#include "Progdata.h"

#include "NewFile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

void ProgData::TakeSnapshot() {
    std::memcpy(SavedImage, Image, ImageSize);
    std::memcpy(EditedImage, Image, ImageSize);
}

bool ProgData::IsUnchanged() const {
    return std::memcmp(SavedImage, EditedImage, ImageSize) == 0;
}

namespace {

// A read-only file: the configuration's text is the one its save has always
// shown; the others name what they were saving.
QString readOnlyKey(FileProblem::Subject subject) {
    switch (subject) {
    case FileProblem::Subject::Trace:
        return QStringLiteral("REASON-READ_ONLY_TRACE_NOT_SAVED");
    case FileProblem::Subject::Report:
        return QStringLiteral("REASON-READ_ONLY_REPORT_NOT_SAVED");
    case FileProblem::Subject::SiteList:
        return QStringLiteral("REASON-READ_ONLY_SITE_LIST_NOT_SAVED");
    case FileProblem::Subject::Settings:
        return QStringLiteral("REASON-READ_ONLY_SETTING_NOT_SAVED");
    case FileProblem::Subject::Configuration:
        break;
    }
    return QStringLiteral("MESSAGE-FILE_IS_READ_ONLY_COULD_NOT_SAVE");
}

} // namespace

LanguageMessage FileProblem::reason(Subject subject) const {
    const QString file = QStringLiteral("FILE");
    switch (kind) {
    case Kind::TooShort:
        return {file, QStringLiteral("REASON-FILE_TOO_SHORT_NN"), {QString::number(size)}, {}};
    case Kind::TooLarge:
        return {file, QStringLiteral("REASON-FILE_TOO_LARGE_NN"), {QString::number(size)}, {}};
    case Kind::NotReadBack:
        return {file, QStringLiteral("REASON-NOT_READ_BACK"), {}, {}};
    case Kind::NotRegularFile:
        return {file, QStringLiteral("REASON-NOT_A_REGULAR_FILE"), {}, {}};
    case Kind::ReadOnly:
        return {file, readOnlyKey(subject), {}, {}};
    case Kind::NoFileName:
        return {file, QStringLiteral("REASON-NO_FILE_NAME"), {}, {}};
    case Kind::TooManyInOneSecond:
        return {file, QStringLiteral("REASON-TOO_MANY_FILES_IN_ONE_SECOND"), {}, {}};
    case Kind::System:
    case Kind::Missing:
    case Kind::None:
        break;
    }
    return LanguageMessage::fixed(systemReason);
}

namespace {

bool fail(FileProblem* problem, FileProblem::Kind kind, const QString& systemReason = {}, qint64 size = 0) {
    if (problem)
        *problem = {kind, systemReason, size};
    return false;
}

} // namespace

bool ProgData::WriteConfigFile(const QString& path, const quint8* buffer, FileProblem* problem) {
    return WriteFileBytes(path, buffer, ImageSize, problem);
}

bool ProgData::ReadConfigFile(const QString& path, quint8* buffer, FileProblem* problem) {
    return ReadFileBytes(path, buffer, ImageSize, problem);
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

// A device may take part of the bytes; the rest is offered again until it takes
// all or fails, so that a full disk reports its own reason.
bool ProgData::WriteBytes(QIODevice& device, const quint8* buffer, qint64 size, FileProblem* problem) {
    qint64 done = 0;
    while (done < size) {
        const qint64 written = device.write(reinterpret_cast<const char*>(buffer) + done, size - done);
        if (written <= 0)
            return fail(problem, FileProblem::Kind::System, device.errorString());
        done += written;
    }
    return true;
}

// The bytes go to a new file beside the target, which replaces the target only
// when every byte was written. Replacing goes through the folder, not the file, so
// it would get round a file's read-only mark, and it would put a regular file in
// the place of a device or a pipe: such targets are refused as writing to them in
// place would be.
bool ProgData::WriteFileBytes(const QString& path, const quint8* buffer, qint64 size, FileProblem* problem) {
    if (path.isEmpty() || size < 0)
        return fail(problem, FileProblem::Kind::NoFileName);
    if (IsSpecialFile(path))
        return fail(problem, FileProblem::Kind::NotRegularFile);
    if (IsReadOnlyFile(path))
        return fail(problem, FileProblem::Kind::ReadOnly);
    return ReplaceFile(path, QByteArray(reinterpret_cast<const char*>(buffer), size), problem);
}

bool ProgData::CanWriteFile(const QString& path, FileProblem* problem) {
    if (path.isEmpty())
        return fail(problem, FileProblem::Kind::NoFileName);
    if (IsSpecialFile(path))
        return fail(problem, FileProblem::Kind::NotRegularFile);
    if (IsReadOnlyFile(path))
        return fail(problem, FileProblem::Kind::ReadOnly);
    // The new bytes go to a file made beside the target, so the folder must exist
    // and let this user make files in it.
    const QString folder = QFileInfo(path).absolutePath();
    if (QFileInfo::exists(folder) && !QFileInfo(folder).isDir())
        return fail(problem, FileProblem::Kind::System, qt_error_string(ENOTDIR));
#ifdef Q_OS_UNIX
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        return fail(problem, FileProblem::Kind::System, qt_error_string(errno));
#else
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isWritable())
        return fail(problem, FileProblem::Kind::System, qt_error_string(ENOENT));
#endif
    return true;
}

namespace {

// Opens a regular file for reading. A folder, a pipe or a device is refused before
// anything waits for it: the file is opened without blocking and looked at
// through the open handle, so nothing can take its place in between.
bool openRegularFile(const QString& path, QFile& file, FileProblem* problem) {
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return fail(problem, error == ENOENT ? FileProblem::Kind::Missing : FileProblem::Kind::System,
                    qt_error_string(error));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(problem, FileProblem::Kind::NotRegularFile);
    }
    // Reads from a regular file never wait; the flag only mattered for opening.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(problem, FileProblem::Kind::System, file.errorString());
    }
    return true;
#else
    const QFileInfo info(path);
    if (!info.exists())
        return fail(problem, FileProblem::Kind::Missing, QStringLiteral("No such file or directory"));
    if (!info.isFile())
        return fail(problem, FileProblem::Kind::NotRegularFile);
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(problem, FileProblem::Kind::System, file.errorString());
    return true;
#endif
}

} // namespace

bool ProgData::ReadBytes(QIODevice& device, quint8* buffer, qint64 size, FileProblem* problem) {
    std::memset(buffer, 0, static_cast<size_t>(size));
    qint64 done = 0;
    while (done < size) {
        const qint64 got = device.read(reinterpret_cast<char*>(buffer) + done, size - done);
        if (got < 0)
            return fail(problem, FileProblem::Kind::System, device.errorString());
        if (got == 0) // the end; a pipe's read waits until there is more or none
            break;
        done += got;
    }
    if (done != size)
        return fail(problem, FileProblem::Kind::TooShort, {}, done);
    return true;
}

bool ProgData::ReadFileBytes(const QString& path, quint8* buffer, qint64 size, FileProblem* problem) {
    if (path.isEmpty() || size < 0)
        return fail(problem, FileProblem::Kind::NoFileName);
    QFile file;
    if (!openRegularFile(path, file, problem))
        return false;
    return ReadBytes(file, buffer, size, problem);
}

bool ProgData::ReadRegularFile(const QString& path, qint64 maxSize, QByteArray& bytes, FileProblem* problem) {
    bytes.clear();
    if (path.isEmpty() || maxSize < 0)
        return fail(problem, FileProblem::Kind::NoFileName);
    QFile file;
    if (!openRegularFile(path, file, problem))
        return false;
    // One byte more than allowed tells a file that is too large, also one that
    // grows while it is read.
    bytes = file.read(maxSize + 1);
    if (file.error() != QFileDevice::NoError) {
        bytes.clear();
        return fail(problem, FileProblem::Kind::System, file.errorString());
    }
    if (bytes.size() > maxSize) {
        bytes.clear();
        return fail(problem, FileProblem::Kind::TooLarge, {}, maxSize);
    }
    return true;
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

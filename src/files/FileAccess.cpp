#include "FileAccess.h"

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

namespace {

bool fail(FileProblem* problem, FileProblem::Kind kind, const QString& systemReason = {}, qint64 size = 0) {
    if (problem)
        *problem = {kind, systemReason, size};
    return false;
}

} // namespace

bool IsReadOnlyFile(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return false;
    constexpr auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return !info.isWritable() || !(info.permissions() & anyWrite);
}

bool IsSpecialFile(const QString& path) {
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && !info.isFile();
}

// A device may take part of the bytes; the rest is offered again until it takes
// all or fails, so that a full disk reports its own reason.
bool WriteBytes(QIODevice& device, QByteArrayView bytes, FileProblem* problem) {
    qint64 done = 0;
    const qint64 size = bytes.size();
    while (done < size) {
        const qint64 written = device.write(bytes.data() + done, size - done);
        if (written <= 0)
            return fail(problem, FileProblem::Kind::System, device.errorString());
        done += written;
    }
    return true;
}

bool WriteBytes(QIODevice& device, const quint8* buffer, qint64 size, FileProblem* problem) {
    return WriteBytes(device, QByteArrayView(buffer, qMax<qint64>(size, 0)), problem);
}

namespace {

// The bytes go to a new file beside the target, which replaces the target only
// when every byte was written. Replacing goes through the folder, not the file, so
// it would get round a file's read-only mark, and it would put a regular file in
// the place of a device or a pipe: such targets are refused as writing to them in
// place would be.
bool mayReplace(const QString& path, FileProblem* problem) {
    if (path.isEmpty())
        return fail(problem, FileProblem::Kind::NoFileName);
    if (IsSpecialFile(path))
        return fail(problem, FileProblem::Kind::NotRegularFile);
    if (IsReadOnlyFile(path))
        return fail(problem, FileProblem::Kind::ReadOnly);
    return true;
}

} // namespace

bool WriteFileBytes(const QString& path, QByteArrayView bytes, FileProblem* problem) {
    return mayReplace(path, problem) && ReplaceFile(path, bytes.toByteArray(), problem);
}

bool WriteFileBytes(const QString& path, const quint8* buffer, qint64 size, FileProblem* problem) {
    if (size < 0)
        return fail(problem, FileProblem::Kind::NoFileName);
    return WriteFileBytes(path, QByteArrayView(buffer, size), problem);
}

bool CanWriteFile(const QString& path, FileProblem* problem) {
    if (!mayReplace(path, problem))
        return false;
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

bool ReadBytes(QIODevice& device, quint8* buffer, qint64 size, FileProblem* problem) {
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

bool ReadFileBytes(const QString& path, quint8* buffer, qint64 size, FileProblem* problem) {
    if (path.isEmpty() || size < 0)
        return fail(problem, FileProblem::Kind::NoFileName);
    QFile file;
    if (!openRegularFile(path, file, problem))
        return false;
    return ReadBytes(file, buffer, size, problem);
}

bool ReadRegularFile(const QString& path, qint64 maxSize, QByteArray& bytes, FileProblem* problem) {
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

quint32 QueryFileSize(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return static_cast<quint32>(file.size() & 0xFFFFFFFFu);
}

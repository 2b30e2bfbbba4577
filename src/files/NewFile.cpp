#include "NewFile.h"

#include "FileAccess.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <memory>
#include <vector>

#ifdef Q_OS_UNIX
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

const QString TemporaryFilePattern = QStringLiteral(".detvik-tmp-??????");

namespace {

// Tells the system's reason in `problem`; returns false for the caller to pass on.
bool systemProblem(FileProblem* problem, const QString& reason) {
    if (problem)
        *problem = {FileProblem::Kind::System, reason, 0};
    return false;
}

std::atomic<bool> unnamedFilesAllowed{true};

// A free temporary name in the folder: six letters and digits drawn at random.
QString temporaryName(const QString& folder) {
    static const char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = TemporaryFilePattern;
    name.chop(6);
    for (int i = 0; i < 6; ++i)
        name += QLatin1Char(Letters[QRandomGenerator::global()->bounded(int(sizeof Letters) - 1)]);
    return folder + u'/' + name;
}

// Temporary names tried before giving up: a clash is one chance in billions.
constexpr int TemporaryNameAttempts = 100;

} // namespace

bool MakeFolder(const QString& path, FileProblem* problem) {
    const QFileInfo info(path);
    if (info.isDir())
        return true;
#ifdef Q_OS_UNIX
    const QString parent = info.absolutePath();
    if (parent != info.absoluteFilePath() && !MakeFolder(parent, problem))
        return false;
    if (::mkdir(QFile::encodeName(info.absoluteFilePath()).constData(), 0777) == 0)
        return true;
    const int error = errno;
    // Something else than a folder in its place is one of the folders of the path
    // not being a folder.
    if (error == EEXIST)
        return QFileInfo(path).isDir() || systemProblem(problem, qt_error_string(ENOTDIR));
    return systemProblem(problem, qt_error_string(error));
#else
    if (QDir().mkpath(path))
        return true;
    return systemProblem(problem, QStringLiteral("The folder could not be made."));
#endif
}

// ---------------------------------------------------------------------------
// PreparedFile

PreparedFile::PreparedFile(const QString& folder) : folder_(folder) {
}

PreparedFile::~PreparedFile() {
#ifdef Q_OS_UNIX
    if (fd_ >= 0)
        ::close(fd_);
    if (!temporaryPath_.isEmpty())
        ::unlink(QFile::encodeName(temporaryPath_).constData());
#endif
}

void PreparedFile::setUnnamedFilesAllowed(bool allowed) {
    unnamedFilesAllowed = allowed;
}

#ifdef Q_OS_UNIX

bool PreparedFile::open(FileProblem* problem) {
    const QByteArray folder = QFile::encodeName(folder_);
#ifdef O_TMPFILE
    // 0666: the umask takes away what the user does not give to others.
    if (unnamedFilesAllowed) {
        fd_ = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            unnamed_ = true;
            return true;
        }
        // Only a file system that makes no unnamed files is worked round; a folder
        // that is missing or may not be written is told as it is.
        const int error = errno;
        if (error != EOPNOTSUPP && error != EISDIR && error != EINVAL)
            return systemProblem(problem, qt_error_string(error));
    }
#endif
    for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
        const QString path = temporaryName(folder_);
        fd_ = ::open(QFile::encodeName(path).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            temporaryPath_ = path;
            return true;
        }
        if (errno != EEXIST)
            return systemProblem(problem, qt_error_string(errno));
    }
    return systemProblem(problem, qt_error_string(EEXIST));
}

bool PreparedFile::write(const QByteArray& bytes, FileProblem* problem) {
    bytes_ = bytes;
    if (fd_ < 0 && !open(problem))
        return false;
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd_, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return systemProblem(problem, qt_error_string(written < 0 ? errno : ENOSPC));
        done += written;
    }
    if (::fsync(fd_) != 0)
        return systemProblem(problem, qt_error_string(errno));
    return true;
}

bool PreparedFile::keepPermissionsOf(const QString& path, FileProblem* problem) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return true; // a new file keeps what the umask gave it
    if (::fchmod(fd_, st.st_mode & 07777) != 0)
        return systemProblem(problem, qt_error_string(errno));
    return true;
}

bool PreparedFile::makeReadOnly(FileProblem* problem) {
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || ::fchmod(fd_, st.st_mode & 0555) != 0)
        return systemProblem(problem, qt_error_string(errno));
    return true;
}

PreparedFile::Claim PreparedFile::claim(const QString& path, FileProblem* problem) {
    const QByteArray target = QFile::encodeName(path);
    int error = 0;
    if (unnamed_) {
        // The unnamed file gets its name through the process's view of its open
        // files; a link never replaces anything.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) == 0)
            return Claim::Taken;
        error = errno;
    } else if (!temporaryPath_.isEmpty()) {
        // Moved to its name unless the name is taken: no second name stays behind.
        const QByteArray temporary = QFile::encodeName(temporaryPath_);
        if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
            0) {
            temporaryPath_.clear();
            return Claim::Taken;
        }
        error = errno;
        if (error == EINVAL || error == ENOSYS) {
            // A file system that cannot refuse to replace in a move still makes links.
            if (::link(temporary.constData(), target.constData()) == 0)
                return Claim::Taken;
            error = errno;
        }
    }
    if (error == EEXIST)
        return Claim::NotFree;
    // Some removable and network drives make no links: the name is created only
    // when it does not exist yet, then filled; a half-written file does not stay.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        if (NewFile::isTaken(path))
            return Claim::NotFree;
        systemProblem(problem, file.errorString());
        return Claim::Failed;
    }
    if (!WriteBytes(file, bytes_, problem)) {
        file.close();
        file.remove();
        return Claim::Failed;
    }
    file.close();
    struct stat st {};
    if (::fstat(fd_, &st) == 0)
        ::chmod(target.constData(), st.st_mode & 07777);
    return Claim::Taken;
}

bool PreparedFile::replace(const QString& path, FileProblem* problem) {
    const QByteArray target = QFile::encodeName(path);
    if (unnamed_) {
        // A link cannot take the place of a file: the file gets a temporary name
        // first, which the move that follows at once gives up.
        for (int attempt = 0; attempt < TemporaryNameAttempts && temporaryPath_.isEmpty(); ++attempt) {
            const QString temporary = temporaryName(folder_);
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, QFile::encodeName(temporary).constData(),
                         AT_SYMLINK_FOLLOW) == 0)
                temporaryPath_ = temporary;
            else if (errno != EEXIST)
                return systemProblem(problem, qt_error_string(errno));
        }
        if (temporaryPath_.isEmpty())
            return systemProblem(problem, qt_error_string(EEXIST));
    }
    if (::rename(QFile::encodeName(temporaryPath_).constData(), target.constData()) != 0)
        return systemProblem(problem, qt_error_string(errno));
    temporaryPath_.clear();
    return true;
}

#else

// Without the system's own calls: a temporary file beside the target, moved in place.
bool PreparedFile::open(FileProblem* problem) {
    for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
        const QString path = temporaryName(folder_);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            temporaryPath_ = path;
            return true;
        }
        if (!QFileInfo::exists(path))
            return systemProblem(problem, file.errorString());
    }
    return systemProblem(problem, QStringLiteral("No temporary name is free."));
}

bool PreparedFile::write(const QByteArray& bytes, FileProblem* problem) {
    bytes_ = bytes;
    if (temporaryPath_.isEmpty() && !open(problem))
        return false;
    QFile file(temporaryPath_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return systemProblem(problem, file.errorString());
    return WriteBytes(file, bytes, problem) && (file.flush() || systemProblem(problem, file.errorString()));
}

bool PreparedFile::keepPermissionsOf(const QString& path, FileProblem*) {
    if (QFileInfo::exists(path))
        QFile::setPermissions(temporaryPath_, QFile::permissions(path));
    return true;
}

bool PreparedFile::makeReadOnly(FileProblem*) {
    QFile::setPermissions(temporaryPath_, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    return true;
}

PreparedFile::Claim PreparedFile::claim(const QString& path, FileProblem* problem) {
    if (NewFile::isTaken(path))
        return Claim::NotFree;
    if (!QFile::rename(temporaryPath_, path))
        return NewFile::isTaken(path)
                   ? Claim::NotFree
                   : (systemProblem(problem, QStringLiteral("Not renamed.")), Claim::Failed);
    temporaryPath_.clear();
    return Claim::Taken;
}

bool PreparedFile::replace(const QString& path, FileProblem* problem) {
    QFile::remove(path);
    if (!QFile::rename(temporaryPath_, path))
        return systemProblem(problem, QStringLiteral("Not renamed."));
    temporaryPath_.clear();
    return true;
}

#endif

// ---------------------------------------------------------------------------
// NewFile

NewFile::NewFile(const QString& folder, const QByteArray& bytes, bool readOnly)
    : bytes_(bytes), readOnly_(readOnly), file_(folder) {
}

bool NewFile::isTaken(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool NewFile::prepare(FileProblem* problem) {
    return file_.write(bytes_, problem) && (!readOnly_ || file_.makeReadOnly(problem));
}

NewFile::Claim NewFile::claim(const QString& path, FileProblem* problem) {
    return file_.claim(path, problem);
}

std::optional<QStringList> AddNewFiles(const QString& folder, const QList<QByteArray>& contents,
                                       bool readOnly, int maxTries,
                                       const std::function<NewFileNames(int)>& namesOf,
                                       FileProblem* problem) {
    if (!MakeFolder(folder, problem))
        return std::nullopt;
    // Earlier versions named their temporary files in these folders ".new-" and
    // six letters.
    RemoveStaleTemporaryFiles(folder, {QStringLiteral(".new-??????")});
    std::vector<std::unique_ptr<NewFile>> files;
    for (const QByteArray& bytes : contents) {
        files.push_back(std::make_unique<NewFile>(folder, bytes, readOnly));
        if (!files.back()->prepare(problem))
            return std::nullopt;
    }
    for (int attempt = 1; attempt <= maxTries; ++attempt) {
        const NewFileNames names = namesOf(attempt);
        Q_ASSERT(names.names.size() == qsizetype(files.size()));
        bool taken = false;
        for (const QString& name : names.names + names.alsoFree)
            taken = taken || NewFile::isTaken(name);
        if (taken)
            continue;
        qsizetype named = 0;
        NewFile::Claim claim = NewFile::Claim::Taken;
        while (named < names.names.size() &&
               (claim = files[size_t(named)]->claim(names.names[named], problem)) == NewFile::Claim::Taken)
            ++named;
        if (named == names.names.size())
            return names.names;
        // The names given a moment ago are given up: without the rest of the set they
        // would be part of one.
        for (qsizetype i = 0; i < named; ++i)
            QFile::remove(names.names[i]);
        if (claim == NewFile::Claim::Failed)
            return std::nullopt;
    }
    if (problem)
        *problem = {FileProblem::Kind::TooManyInOneSecond, {}, 0};
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Replacing a file

bool ReplaceFile(const QString& path, const QByteArray& bytes, FileProblem* problem) {
    // A link stays a link: the file it points to is the one replaced.
    const QFileInfo info(path);
    const QString target =
        info.isSymLink() && info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QString folder = QFileInfo(target).absolutePath();
    RemoveStaleTemporaryFiles(folder);
    PreparedFile file(folder);
    return file.write(bytes, problem) && file.keepPermissionsOf(target, problem) &&
           file.replace(target, problem);
}

// ---------------------------------------------------------------------------
// Temporary files left behind

void RemoveStaleTemporaryFiles(const QString& folder, const QStringList& olderPatterns) {
    const QDir dir(folder);
    if (!dir.exists())
        return;
    const QStringList patterns = QStringList{TemporaryFilePattern} + olderPatterns;
    const QStringList names =
        dir.entryList(patterns, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
#ifdef Q_OS_UNIX
        struct stat st {};
        const QByteArray encoded = QFile::encodeName(path);
        if (::lstat(encoded.constData(), &st) != 0 || st.st_uid != ::geteuid())
            continue;
        if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
            continue;
        if (st.st_mtime > std::time(nullptr) - StaleTemporaryFileSeconds)
            continue;
        ::unlink(encoded.constData());
#else
        const QFileInfo info(path);
        if (info.isFile() &&
            info.lastModified().secsTo(QDateTime::currentDateTime()) > StaleTemporaryFileSeconds)
            QFile::remove(path);
#endif
    }
}

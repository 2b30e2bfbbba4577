#include "NewFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Tells the system's reason in `problem`; returns false for the caller to pass on.
bool systemProblem(FileProblem* problem, const QString& reason) {
    if (problem)
        *problem = {FileProblem::Kind::System, reason, 0};
    return false;
}

constexpr QFileDevice::Permissions ReadOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;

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

NewFile::NewFile(const QString& folder, const QByteArray& bytes, bool readOnly)
    : folder_(folder), bytes_(bytes), readOnly_(readOnly), written_(folder + QStringLiteral("/.new-XXXXXX")) {
}

bool NewFile::isTaken(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool NewFile::prepare(FileProblem* problem) {
    if (!written_.open())
        return systemProblem(problem, written_.errorString());
    if (!ProgData::WriteBytes(written_, reinterpret_cast<const quint8*>(bytes_.constData()), bytes_.size(),
                              problem))
        return false;
    if (!written_.flush())
        return systemProblem(problem, written_.errorString());
#ifdef Q_OS_UNIX
    if (::fsync(int(written_.handle())) != 0)
        return systemProblem(problem, qt_error_string(errno));
#endif
    if (readOnly_)
        written_.setPermissions(ReadOnly);
    return true;
}

NewFile::Claim NewFile::claim(const QString& path, FileProblem* problem) {
#ifdef Q_OS_UNIX
    // A hard link never replaces anything, so two programs that pick the same name
    // in the same moment cannot both have it.
    if (links_) {
        if (::link(QFile::encodeName(written_.fileName()).constData(), QFile::encodeName(path).constData()) ==
            0)
            return Claim::Taken;
        if (errno == EEXIST)
            return Claim::NotFree;
        // Some removable and network drives make no links.
        links_ = false;
    }
#endif
    // The name is created only when it does not exist yet, then filled; a
    // half-written file does not stay.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        if (isTaken(path))
            return Claim::NotFree;
        systemProblem(problem, file.errorString());
        return Claim::Failed;
    }
    if (!ProgData::WriteBytes(file, reinterpret_cast<const quint8*>(bytes_.constData()), bytes_.size(),
                              problem)) {
        file.close();
        file.remove();
        return Claim::Failed;
    }
    file.close();
    if (readOnly_)
        QFile::setPermissions(path, ReadOnly);
    return Claim::Taken;
}

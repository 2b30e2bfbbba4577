#include "Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString withSlash(const QString& path) {
    return path.endsWith(u'/') ? path : path + u'/';
}

QString executableFolder() {
    return withSlash(QCoreApplication::applicationDirPath());
}

// Creates each missing folder of `subPath` below `base`. Failures are left to show
// later, when a file in the folder cannot be read or written.
void createBelow(const QString& base, const QString& subPath) {
    QDir dir(base);
    for (const QString& part : subPath.split(u'/', Qt::SkipEmptyParts)) {
        if (!dir.exists(part)) {
#ifdef Q_OS_WIN
            dir.mkdir(part); // inherits the parent's access rights
#else
            // Never writable by other users, whatever the process's umask.
            dir.mkdir(part, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
#endif
        }
        if (!dir.cd(part))
            return;
    }
}

QString standardFolder(QStandardPaths::StandardLocation location, const QString& subPath) {
    return FolderUnder(QStandardPaths::writableLocation(location), subPath);
}

} // namespace

QString FolderUnder(const QString& base, const QString& subPath) {
    if (base.isEmpty() || !QFileInfo(base).isDir())
        return executableFolder();
    createBelow(base, subPath);
    return withSlash(withSlash(QDir::fromNativeSeparators(base)) + subPath);
}

QString GetDataFolder() {
    return standardFolder(QStandardPaths::GenericDataLocation, QStringLiteral("TARV/Detvik/"));
}

QString GetConfigFolder() {
    return standardFolder(QStandardPaths::DocumentsLocation, QStringLiteral("TARV/PIR Config/"));
}

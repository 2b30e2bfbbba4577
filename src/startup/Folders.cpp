#include "Folders.h"

#include "files/NewFile.h"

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

// The user's own base folder may not exist yet (a new account's home holds no
// ~/.local/share or ~/Documents until a desktop creates them); it is created as the
// desktop would, so that the settings never go to the executable's folder, which
// an installed program may not write. The executable's folder remains for a base
// that cannot be had at all.
QString FolderUnder(const QString& base, const QString& subPath) {
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        return executableFolder();
    if (!QFileInfo(base).isDir()) {
        const QString root = QDir::rootPath();
        createBelow(root, QDir::cleanPath(base).mid(root.size()));
        if (!QFileInfo(base).isDir())
            return executableFolder();
    }
    createBelow(base, subPath);
    return withSlash(withSlash(QDir::fromNativeSeparators(base)) + subPath);
}

QStringList ShippedDataFolders(const QString& programFolder, const QStringList& systemDataFolders) {
    QStringList folders;
    const auto add = [&folders](const QString& folder) {
        const QString path = withSlash(QDir::cleanPath(folder));
        if (QFileInfo(path).isDir() && !folders.contains(path))
            folders.append(path);
    };
    // A program whose folder holds its language files runs from its build tree
    // (or a portable copy): its own data comes before any installed package's,
    // so that a text edited in the checkout shows.
    if (!QDir(programFolder).entryList({QStringLiteral("*.lang")}, QDir::Files).isEmpty())
        add(programFolder);
    for (const QString& data : systemDataFolders)
        add(data + QStringLiteral("/detvik"));
    add(programFolder + QStringLiteral("/../share/detvik"));
    add(programFolder);
    return folders;
}

QStringList ShippedDataFolders() {
    const QString userData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QStringList systemData = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    systemData.removeAll(userData);
    return ShippedDataFolders(QCoreApplication::applicationDirPath(), systemData);
}

ShippedDefaultCopy CopyShippedDefault(const QString& configFolder, const QStringList& shippedFolders) {
    const QString target = QDir(configFolder).filePath(QLatin1String(DefaultConfigFileName));
    if (QFileInfo::exists(target))
        return {ShippedDefaultCopy::Outcome::Present, target, {}};
    for (const QString& folder : shippedFolders) {
        const QString shipped = QDir(folder).filePath(QLatin1String(DefaultConfigFileName));
        if (!QFileInfo(shipped).isFile())
            continue;
        QFile source(shipped);
        // QFile::copy never replaces an existing file.
        if (!source.copy(target))
            return {ShippedDefaultCopy::Outcome::Failed, target, source.errorString()};
        // The user's copy is the user's to change, whatever the shipped file allowed.
        QFile::setPermissions(target,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        return {ShippedDefaultCopy::Outcome::Copied, target, {}};
    }
    return {ShippedDefaultCopy::Outcome::NotShipped, target, {}};
}

QString GetDataFolder() {
    return standardFolder(QStandardPaths::GenericDataLocation, QStringLiteral("TARV/Detvik/"));
}

QString GetConfigFolder() {
    return standardFolder(QStandardPaths::DocumentsLocation, QStringLiteral("TARV/PIR Config/"));
}

void RemoveStaleTemporaryFilesOf(const QString& dataFolder, const QString& configFolder) {
    RemoveStaleTemporaryFiles(dataFolder, {});
    // Earlier versions named their temporary files ".new-" and six letters in the
    // history and the reports, folders of this program's own. Their temporary
    // copies of the settings file ("Detvik.ini." and six letters) are left alone:
    // the folder is the user's too, and "Detvik.ini.backup" may be a copy the user
    // made.
    const QStringList older{QStringLiteral(".new-??????")};
    const QDir config(configFolder);
    for (const QString& sub : {QStringLiteral("Reports"), QStringLiteral("Training/Reports")})
        RemoveStaleTemporaryFiles(config.filePath(sub), older);
    for (const QString& sub : {QStringLiteral("History"), QStringLiteral("Training/History")}) {
        const QDir history(config.filePath(sub));
        for (const QString& detector :
             history.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
            RemoveStaleTemporaryFiles(history.filePath(detector), older);
    }
}

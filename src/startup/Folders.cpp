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

namespace {
QString settingsKey(const QString& key) {
    return QStringLiteral("Detvik/") + key;
}
} // namespace

DetvikSettings::DetvikSettings(const QString& folder)
    : settings_(
          std::make_unique<QSettings>(withSlash(folder) + QLatin1String(FileName), QSettings::IniFormat)) {
}

DetvikSettings::~DetvikSettings() = default;

QString DetvikSettings::FilePath() const {
    return settings_->fileName();
}

QString DetvikSettings::Read(const QString& key) const {
    const QVariant value = settings_->value(settingsKey(key));
    // An unquoted value with commas, as a hand-edited file may hold, reads as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

bool DetvikSettings::Write(const QString& key, const QString& value) {
    settings_->setValue(settingsKey(key), value);
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

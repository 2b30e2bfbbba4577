#pragma once

#include <QString>
#include <QStringList>

// The two folders of the program. Each is the user's standard folder with a fixed
// sub-path, created when missing; when the standard folder itself does not exist,
// the executable's folder. Both paths end with "/".
QString GetDataFolder();   // settings file and language files
QString GetConfigFolder(); // default configuration; first folder of the file dialogs; History/

// The folder rule itself: `base` + `subPath` ("TARV/Detvik/"), creating what is
// missing of both; the executable's folder when `base` is empty or cannot be
// created.
QString FolderUnder(const QString& base, const QString& subPath);

// The folders that hold what the program ships (its language files and the
// default configuration), in the order they are searched, existing ones only:
// the executable's own folder when it holds language files (the build tree, a
// portable copy), the system's data folders + "detvik/" (where the package
// installs them), the installed "share/detvik/" beside the program (an install
// under another prefix, a temporary root), and the executable's own folder.
QStringList ShippedDataFolders();
// The same for a program in `programFolder` and the given system data folders.
QStringList ShippedDataFolders(const QString& programFolder, const QStringList& systemDataFolders);

// The default configuration's file name in the configuration folder.
inline constexpr char DefaultConfigFileName[] = "Default_PIR.pir";

// What became of copying the shipped default configuration into the
// configuration folder: a file already there is never replaced.
struct ShippedDefaultCopy {
    enum class Outcome { Copied, Present, NotShipped, Failed };
    Outcome outcome;
    QString target;
    QString reason; // the system's reason, for Failed
};
ShippedDefaultCopy CopyShippedDefault(const QString& configFolder, const QStringList& shippedFolders);

// Removes what a program killed while it wrote a file may have left in the
// program's own folders: its stale temporary files beside Detvik.ini in
// `dataFolder`, and in the history's detector folders and the reports' folders of
// `configFolder` (real and training). Files of other names, and temporary files
// young enough to belong to a program still writing, stay.
void RemoveStaleTemporaryFilesOf(const QString& dataFolder, const QString& configFolder);

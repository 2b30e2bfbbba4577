#pragma once

#include <QString>

// The two folders of the program. Each is the user's standard folder with a fixed
// sub-path, created when missing; when the standard folder itself does not exist,
// the executable's folder. Both paths end with "/".
QString GetDataFolder();   // settings file and language files
QString GetConfigFolder(); // default configuration; first folder of the file dialogs

// The folder rule itself: `base` + `subPath` ("TARV/Detvik/") when `base` is an
// existing folder (the missing folders on the way are created), else the
// executable's folder. An empty `base` counts as missing.
QString FolderUnder(const QString& base, const QString& subPath);

#pragma once

// What the window benchmarks share: the shipped languages and default
// configuration in temporary folders, and the start options of a window on them.
#include "ScriptedDialogs.h"
#include "window/Edit.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

// The shipped language files and default configuration in temporary folders.
struct BenchFolders {
    QTemporaryDir root;
    QString data() const { return root.path() + QStringLiteral("/data/"); }
    QString config() const { return root.path() + QStringLiteral("/config/"); }
    BenchFolders() {
        QDir(root.path()).mkpath(QStringLiteral("data"));
        QDir(root.path()).mkpath(QStringLiteral("config"));
        const QDir lang(QStringLiteral(DETVIK_DATA_DIR "/lang"));
        for (const QString& file : lang.entryList({QStringLiteral("*.lang")}, QDir::Files))
            QFile::copy(lang.filePath(file), data() + file);
        QFile::copy(QStringLiteral(DETVIK_DATA_DIR "/config/Default_PIR.pir"),
                    config() + QStringLiteral("Default_PIR.pir"));
        QFile ini(data() + QStringLiteral("Detvik.ini"));
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[Detvik]\nLanguage=English-1033.lang\n");
    }
};

inline StartOptions BenchOptions(const QString& data, const QString& config, ScriptedDialogs& dialogs,
                                 const QStringList& arguments = {}) {
    StartOptions options;
    options.dataFolder = data;
    options.configFolder = config;
    options.dialogs = &dialogs;
    options.readInstallCode = [] { return QString(); };
    options.shippedFolders = QStringList();
    options.arguments = arguments;
    return options;
}

/*
 * Lists the language files that --lang takes by name, in the order a ListIni finds them. It
 * searches the user's data folder and then the shipped data folders, printing tab-separated lines
 * or one JSON object. The JSON form also names the language file in use.
 */
#include "LanguagesCommand.h"

#include "ExitStatus.h"
#include "lang/Listini.h"
#include "startup/Folders.h"
#include "startup/LanguageChoice.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QCommandLineOption& jsonOption() {
    static const QCommandLineOption option(QStringLiteral("json"), QStringLiteral("Print one JSON object."));
    return option;
}

} // namespace

void LanguagesCommand::configure(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        description() +
        QStringLiteral("\n\nOne line per language file, in the order of the window's Language menu, fields "
                       "separated by tabs: the file name, the language's name, the file. A file in the "
                       "user's data folder hides an installed one of the same name."));
    parser.addOption(jsonOption());
}

int LanguagesCommand::execute(const QCommandLineParser& parser) {
    ListIni listIni;
    // The data folder is set first and the shipped folders are added as further folders. The help
    // text states that a user's file hides an installed one of the same name.
    listIni.SetFolder(GetDataFolder());
    listIni.SetFurtherFolders(ShippedDataFolders());
    QStringList files;
    listIni.FindLanguageFiles(files);
    // Reduced to a bare file name, so it compares with the names in the list. It is worked out on
    // every call but printed only in the JSON form.
    const QString inUse =
        QFileInfo(LanguageFileInUse(GetDataFolder(), ReadInstallLanguageCode, ShippedDataFolders()))
            .fileName();
    if (!parser.isSet(jsonOption())) {
        // Each line holds the file name, the language name from ListIni::LanguageName and the full
        // path that PathOf resolves.
        for (const QString& file : files)
            out() << file << '\t' << ListIni::LanguageName(file) << '\t'
                  << QDir::toNativeSeparators(listIni.PathOf(file)) << '\n';
        return ExitStatus::Success;
    }
    QJsonArray list;
    for (const QString& file : files)
        list.append(QJsonObject{{QStringLiteral("file"), file},
                                {QStringLiteral("name"), ListIni::LanguageName(file)},
                                {QStringLiteral("path"), QDir::toNativeSeparators(listIni.PathOf(file))}});
    const QJsonObject root{{QStringLiteral("inUse"), inUse}, {QStringLiteral("languages"), list}};
    out() << QJsonDocument(root).toJson();
    return ExitStatus::Success;
}

DETVIK_CLI_COMMAND(LanguagesCommand)

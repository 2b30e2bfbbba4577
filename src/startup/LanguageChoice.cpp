/*
 * Decides which language file the program starts in and turns bare language file names into full
 * paths. ChooseStartupLanguage lists the files of the data folder and further folders through the
 * caller's ListIni, tries the stored setting, then the install language's file, and records a
 * message for the window. LanguageFileInUse and InstalledLanguageFile each build their own ListIni
 * for one lookup, and LoadShippedEnglish tries the shipped folders in order.
 */
#include "LanguageChoice.h"

#include "LanguageCodes.h"
#include "lang/TextFormat.h"
#include "startup/DetvikSettings.h"

#include <QDir>
#include <QSettings>

namespace {

const QString MessageLineBreak = QStringLiteral("\n\r");

// The install language names a file only when its code has the length of a Windows
// language identifier in decimal (4 or 5 digits); anything else is ignored.
QString fileOfInstallLanguage(const QStringList& files, const QString& code) {
    // A code like "1031" passes; an empty, three-digit or six-digit code gives an empty name, so
    // the choice goes on to its fallback.
    if (code.size() != 4 && code.size() != 5)
        return QString();
    // The text sought is the code between "-" and ".", so "1031" looks for "-1031." and a name
    // carrying "-11031." does not hold it.
    return ListIni::FindFileContaining(files, u'-' + code + u'.');
}

} // namespace

QString ReadInstallLanguageCode() {
    // System scope with the native format reads the machine-wide store, which on Windows is the
    // registry.
    QSettings system(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("TARV"),
                     QStringLiteral("Detvik"));
    // Only the program's own key counts, not organisation-wide defaults.
    system.setFallbacksEnabled(false);
    const QVariant value = system.value(QStringLiteral("Install Language Code"));
    // A registry number arrives as an integer and is returned as its decimal text; an absent value
    // is an invalid QVariant and falls to the default branch.
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toString();
    default:
        // No installer recorded a language (as on every system the program was
        // not installed on by one): the desktop's language stands in for it.
        return InstallCodeOfLocale(QLocale::system());
    }
}

QString NoLanguageFilesText() {
    return QStringLiteral("No language files (*.lang) was found in COMMON APPDATA folder.") +
           MessageLineBreak + QStringLiteral("Try re-install Detvik or contact TARV Electronics.");
}

QString InstallLanguageNotFoundText(const QString& languageName) {
    const QString pattern = QStringLiteral("The install language was not found.") + MessageLineBreak +
                            QStringLiteral("Detvik will start in '%0:s'.") + MessageLineBreak +
                            QStringLiteral("Click File-Language to select other language(s).");
    return FormatText(pattern, {languageName});
}

LanguageChoice ChooseStartupLanguage(ListIni& listIni, const QString& dataFolder,
                                     const QString& languageSetting,
                                     const InstallLanguageReader& readInstallCode,
                                     const QStringList& furtherFolders) {
    LanguageChoice result;
    listIni.SetFolder(dataFolder);
    listIni.SetFurtherFolders(furtherFolders);
    // With no file listed the choice stops here: languageFile stays empty and writeSetting false,
    // so nothing is written to Detvik.ini.
    if (listIni.FindLanguageFiles(result.languageFiles) == 0) {
        result.message = LanguageChoice::Message::NoLanguageFiles;
        result.messageText = NoLanguageFilesText();
        return result;
    }
    QString wished = languageSetting;
    // The install language is asked only for an empty setting; a setting naming no listed file
    // goes straight to ChooseLanguageFile's fallback.
    if (wished.isEmpty() && readInstallCode)
        wished = fileOfInstallLanguage(result.languageFiles, readInstallCode());
    const ListIni::Choice choice = ListIni::ChooseLanguageFile(result.languageFiles, wished);
    // The message names the language of the file actually chosen, which the user can then change
    // from the File-Language menu.
    if (choice.fellBack) {
        result.message = LanguageChoice::Message::InstallLanguageNotFound;
        result.messageText = InstallLanguageNotFoundText(ListIni::LanguageName(choice.name));
    }
    result.languageFile = choice.name;
    // Set even after a fallback, so the next start finds the chosen file in the setting.
    result.writeSetting = true;
    return result;
}

QString LanguageFileInUse(const QString& dataFolder, const InstallLanguageReader& readInstallCode,
                          const QStringList& furtherFolders) {
    const DetvikSettings settings(dataFolder);
    ListIni listIni;
    const LanguageChoice choice =
        ChooseStartupLanguage(listIni, dataFolder, settings.language(), readInstallCode, furtherFolders);
    // Empty only in the NoLanguageFiles case.
    if (choice.languageFile.isEmpty())
        return QString();
    return ListIni::ResolveFilePath(listIni.PathOf(choice.languageFile));
}

QString InstalledLanguageFile(const QString& name, const QString& dataFolder,
                              const QStringList& furtherFolders) {
    ListIni listIni;
    listIni.SetFolder(dataFolder);
    listIni.SetFurtherFolders(furtherFolders);
    QStringList files;
    // The count is not needed: an empty list simply makes every name absent.
    listIni.FindLanguageFiles(files);
    if (!files.contains(name, Qt::CaseInsensitive))
        return QString();
    return ListIni::ResolveFilePath(listIni.PathOf(name));
}

std::shared_ptr<const ListIni> LoadShippedEnglish(const QStringList& shippedFolders) {
    for (const QString& folder : shippedFolders) {
        // A fresh ListIni for each folder, so a failed load in one folder leaves nothing behind in
        // the one returned.
        auto english = std::make_shared<ListIni>();
        if (english->LoadLanguageFile(QDir(folder).filePath(QLatin1String(ListIni::EnglishFileName))))
            return english;
    }
    // Also the result for an empty folder list.
    return nullptr;
}

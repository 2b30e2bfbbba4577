#pragma once

#include "lang/Listini.h"

#include <QString>
#include <QStringList>

#include <functional>

// Reads the install language code (a Windows language identifier in decimal, as
// "1031") that the installer leaves for the program. Injected so that tests need no
// system settings.
using InstallLanguageReader = std::function<QString()>;

// The value "Install Language Code" of the system-wide settings of organisation
// "TARV", application "Detvik" (on Windows the installer's registry key), read only:
// nothing is ever written or created. Where no installer recorded one, the code of
// the desktop locale's language; empty when that has none either.
QString ReadInstallLanguageCode();

// What the start-up language choice decided. It shows nothing itself: the window
// shows `messageText` in the message box `message` names (an error box for
// NoLanguageFiles, an information box for InstallLanguageNotFound), each with an OK
// button and the platform's own caption.
struct LanguageChoice {
    enum class Message { None, NoLanguageFiles, InstallLanguageNotFound };

    QStringList languageFiles; // the files found, in listing order
    QString languageFile;      // the chosen bare file name; empty when none was found
    Message message = Message::None;
    QString messageText;       // fixed text, not from a language file; empty for None
    bool writeSetting = false; // write "Language" := languageFile to Detvik.ini
};

// The start-up language choice: sets `listIni`'s folder to `dataFolder`, lists the
// language files and picks the one to use: the "Language" setting when it names a
// listed file, else (only when the setting is empty) the file of the install
// language, else "English-1033.lang", else the first file.
// The files of `furtherFolders` (where the program's languages are installed) are
// listed with those of `dataFolder`, each name once, the data folder's winning.
LanguageChoice ChooseStartupLanguage(ListIni& listIni, const QString& dataFolder,
                                     const QString& languageSetting,
                                     const InstallLanguageReader& readInstallCode,
                                     const QStringList& furtherFolders = {});

// The fixed texts of the two start-up messages. Their lines are joined by a line
// feed followed by a carriage return.
QString NoLanguageFilesText();
QString InstallLanguageNotFoundText(const QString& languageName);

// The full path of the language file the window would use for `dataFolder`: the
// "Language" setting of Detvik.ini there, then the start-up choice (without its
// messages), among the files of `dataFolder` and `furtherFolders`. Empty when
// they hold no language file.
QString LanguageFileInUse(const QString& dataFolder,
                          const InstallLanguageReader& readInstallCode = ReadInstallLanguageCode,
                          const QStringList& furtherFolders = {});

// The full path of the language file of that bare name (letter case ignored) among
// the files of `dataFolder` and `furtherFolders`, as the Language menu lists them;
// empty when there is none.
QString InstalledLanguageFile(const QString& name, const QString& dataFolder,
                              const QStringList& furtherFolders = {});

// The English language file that ships with the program (in the first of
// `shippedFolders` that holds one), loaded as the fallback for later keys; null
// when none ships.
std::shared_ptr<const ListIni> LoadShippedEnglish(const QStringList& shippedFolders);

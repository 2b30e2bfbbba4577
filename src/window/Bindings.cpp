// Where the window meets the rules of the other subsystems: the start-up language
// choice.
#include "Edit.h"

#include "dialogs/UserDialogs.h"

void TfrmEdit::ChooseStartLanguage() {
    const LanguageChoice choice = ChooseStartupLanguage(language_, dataFolder_, Settings().language(),
                                                        options_.readInstallCode, shippedFolders_);
    languageFiles_ = choice.languageFiles;
    languageFile_ = choice.languageFile;
    // Shown before any language is loaded, with the platform's own captions.
    if (choice.message == LanguageChoice::Message::NoLanguageFiles)
        dialogs_->showPlatformMessage(UserDialogs::PlatformKind::Error, choice.messageText, this);
    else if (choice.message == LanguageChoice::Message::InstallLanguageNotFound)
        dialogs_->showPlatformMessage(UserDialogs::PlatformKind::Information, choice.messageText, this);
    if (languageFiles_.isEmpty())
        return;
    BuildLanguageMenu();
    if (choice.writeSetting)
        WriteSetting(DetvikSettings::Key::Language, languageFile_);
}

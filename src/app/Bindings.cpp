// Where the window meets the rules of the other subsystems: the folder rule, the
// start-up language choice, the fixed band list and the key filters.
#include "Edit.h"

#include "app/UserDialogs.h"


QStringList TfrmEdit::FixedFrequencyBands() {
    return {QStringLiteral("0= KOB Standard"), QStringLiteral("12= 866.2 MHz"), QStringLiteral("8= 868.2 MHz"),
            QStringLiteral("1= 869.2 MHz"),    QStringLiteral("3= 906.2 MHz"),  QStringLiteral("7= 916.2 MHz"),
            QStringLiteral("14= 921.2 MHz")};
}

bool TfrmEdit::ApplyKeyFilter(const QString& editName, QChar& key) {
    Q_UNUSED(editName);
    Q_UNUSED(key);
    return false;
}

void TfrmEdit::ChooseStartLanguage() {
    const LanguageChoice choice = ChooseStartupLanguage(
        Language, DataFolder, ReadSetting(QString::fromLatin1(DetvikSettings::Language)), options_.readInstallCode);
    LanguageFiles = choice.languageFiles;
    LanguageFile = choice.languageFile;
    // Shown before any language is loaded, with the platform's own captions.
    if (choice.message == LanguageChoice::Message::NoLanguageFiles)
        dialogs_->showPlatformMessage(UserDialogs::PlatformKind::Error, choice.messageText, this);
    else if (choice.message == LanguageChoice::Message::InstallLanguageNotFound)
        dialogs_->showPlatformMessage(UserDialogs::PlatformKind::Information, choice.messageText, this);
    if (LanguageFiles.isEmpty())
        return;
    BuildLanguageMenu();
    if (choice.writeSetting)
        WriteSetting(QString::fromLatin1(DetvikSettings::Language), LanguageFile);
}

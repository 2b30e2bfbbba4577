// Where the window meets the rules of the other subsystems: the folder rule, the
// start-up language choice, the fixed band list and the key filters.
#include "Edit.h"

#include "app/UserDialogs.h"

#include <QDir>
#include <QStandardPaths>

QString TfrmEdit::GetDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/TARV/Detvik/");
}

QString TfrmEdit::GetConfigFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           QStringLiteral("/TARV/PIR Config/");
}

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
    if (Language.FindLanguageFiles(LanguageFiles) == 0) {
        dialogs_->showPlatformMessage(UserDialogs::PlatformKind::Error,
                                      QStringLiteral("No language files (*.lang) was found in COMMON APPDATA folder.\n\r"
                                                     "Try re-install Detvik or contact TARV Electronics."),
                                      this);
        return;
    }
    const ListIni::Choice choice = ListIni::ChooseLanguageFile(LanguageFiles, ReadSetting(QStringLiteral("Language")));
    LanguageFile = choice.name;
    BuildLanguageMenu();
    WriteSetting(QStringLiteral("Language"), LanguageFile);
}

// Where the window meets the rules of the other subsystems: the folder rule, the
// start-up language choice and the key filters.
#include "Edit.h"

#include "dialogs/UserDialogs.h"
#include "params/KeyFilters.h"

#include <QHash>

bool TfrmEdit::ApplyKeyFilter(const QString& editName, QChar& key) {
    using Filter = QChar (*)(QChar);
    static const QHash<QString, Filter> filters = [] {
        QHash<QString, Filter> f;
        for (const char* name :
             {"edtPIR_StaticPowerSaveTime", "edtPIR_StaticPowerSaveAlarmDelay", "edtPIR_DoorOutPassageTime",
              "edtPIR_ExitCloseDoorTime", "edtPIR_MotionTimeWindow", "edtPIR_MovementTimeFrame",
              "edtPIR_InactivityTime", "edtPIR_RadioTestInterval", "edtPIR_MissingAckBeforeSleep",
              "edtPIR_BatteryCheckInterval", "edtPIR_MaxShort", "edtPIR_MaxLong", "edtPIR_MaxBursts",
              "edtPIR_TimeBetweenBursts", "edtPIR_EquipmentType"})
            f.insert(QString::fromLatin1(name), &ValidateNumericKeyPress);
        for (const char* name : {"edtPIR_LowBatteryThreshold", "edtPIR_EmptyBatteryThreshold",
                                 "edtPIR_PirDisableBatteryThreshold"})
            f.insert(QString::fromLatin1(name), &ValidateDecimalKeyPress);
        f.insert(QStringLiteral("edtPIR_UnitIdCode"), &ValidateRadioIdKeyPress);
        return f;
    }();
    const Filter filter = filters.value(editName);
    if (!filter)
        return false;
    key = filter(key);
    return true;
}

void TfrmEdit::ChooseStartLanguage() {
    const LanguageChoice choice = ChooseStartupLanguage(
        Language, DataFolder, ReadSetting(QString::fromLatin1(DetvikSettings::Language)),
        options_.readInstallCode);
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

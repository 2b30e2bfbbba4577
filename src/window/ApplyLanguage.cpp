// Puts the texts and lists of a language file on the main window, builds the
// Language menu and switches languages while the program runs.
#include "window/Edit.h"
#include "window/Shortcut.h"
#include "lang/TextFormat.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>

namespace {

struct MenuText {
    const char* item;
    const char* captionKey;
    const char* shortcutKey; // null: the item has no shortcut
};

const MenuText kMenuTexts[] = {
    {"mnuFile", "FILE", nullptr},
    {"mnuFileNew", "FILE-NEW", "FILE-NEW-SHORTCUT"},
    {"mnuFileOpen", "FILE-OPEN", "FILE-OPEN-SHORTCUT"},
    {"mnuFileSave", "FILE-SAVE", "FILE-SAVE-SHORTCUT"},
    {"mnuFileSaveAs", "FILE-SAVE_AS", "FILE-SAVE_AS-SHORTCUT"},
    {"mnuFileLanguage", "FILE-LANGUAGE", nullptr},
    {"mnuFileChangeDefaultConfig", "FILE-CHANGE_DEFAULT_CONFIG", nullptr},
    {"mnuFileExit", "FILE-EXIT", nullptr},
    {"mnuComm", "COMM", nullptr},
    {"mnuCommReadFromDevice", "COMM-READ_FROM_DEVICE", "COMM-READ_FROM_DEVICE-SHORTCUT"},
    {"mnuCommWriteToDevice", "COMM-WRITE_TO_DEVICE", "COMM-WRITE_TO_DEVICE-SHORTCUT"},
    {"mnuHelp", "HELP", nullptr},
    {"mnuHelpAbout", "HELP-ABOUT", nullptr},
};

// A control and its key; a key of null marks a units combo box, filled with the
// lists.
struct ControlText {
    const char* control;
    const char* key;
};

const ControlText kTab1Texts[] = {
    {"tbsPirSettings", "TAB-SETTINGS"},
    {"gbPIR_Settings", "GROUP-SETTINGS"},
    {"lblPIR_ReadOfSwitches", "LABEL-READ_OF_SWITCHES"},
    {"lblPIR_Override", "LABEL-OVERRIDE_WHEN_DIP1_IS_ON"},
    {"lblPIR_ActiveMode", "LABEL-ACTIVE_MODE"},
    {"lblPIR_StaticPowerSaveTime", "LABEL-STATIC_POWER_SAVE_TIME"},
    {"lblPIR_AlarmDelay", "LABEL-ALARM_DELAY"},
    {"lblPIR_DoorOutPassageTime", "LABEL-DOOR_OUT_PASSAGE_TIME"},
    {"lblPIR_ExitCloseDoorTime", "LABEL-EXIT_CLOSE_DOOR_TIME"},
    {"lblPIR_MotionTimeWindow", "LABEL-MOTION_TIME_WINDOW"},
    {"lblPIR_Sensitivity", "LABEL-SENSITIVITY"},
    {"lblPIR_MovementTimeFrame", "LABEL-MOVEMENT_TIME_FRAME"},
    {"lblPIR_OperationLedAfterAlarm", "LABEL-OPERATION_LED_AFTER_ALARM"},
    {"lblPIR_DetectionLedAfterMovement", "LABEL-DETECTION_LED_AFTER_MOVEMENT"},
    {"lblPIR_DisableOffMode", "LABEL-DISABLE_OFF_MODE"},
    {"gbPIR_DipSwitches", "GROUP-DIP_SWITCHES"},
    {"lblPIR_DipSwitches", "LABEL-DIP_SWITCHES"},
    {"gbPIR_PassiveMode", "GROUP-PASSIVE_MODE"},
    {"lblPIR_InactivityAlarmTime", "LABEL-INACTIVITY_ALARM_TIME"},
    {"cbbxPIR_InactivityTimeUnits", nullptr},
    {"gbPIR_GeneralInfo", "GROUP-GENERAL_INFO"},
    {"lblPIR_ProductionDate", "LABEL-PRODUCTION_DATE"},
    {"lblPIR_FirmwareType", "LABEL-FIRMWARE_TYPE"},
    {"lblPIR_FirmwareVersion", "LABEL-FIRMWARE_VERSION"},
    {"lblPIR_ProductName", "LABEL-PRODUCT_NAME"},
    {"lblPIR_SerialNumber", "LABEL-SERIAL_NUMBER"},
};

const ControlText kTab2Texts[] = {
    {"tbsPirRadio", "TAB-RADIO"},
    {"gbPIR_Supervision", "GROUP-SUPERVISION"},
    {"lblPIR_RadioTestAlarmInterval", "LABEL-RADIO_TEST_ALARM_INTERVAL"},
    {"cbbxPIR_RadioTestIntervalUnits", nullptr},
    {"lblPIR_MissingAckBeforeSleep", "LABEL-NUMBER_OF_MISSED_ACK_BEFORE_SLEEP"},
    {"lblPIR_BatteryCheckInterval", "LABEL-BATTERY_CHECK_INTERVAL"},
    {"cbbxPIR_BatteryCheckIntervalUnits", nullptr},
    {"gbPIR_AlarmTypes", "GROUP-ALARM_TYPES"},
    // The alarm-type keys join "LABEL" with "_", not "-".
    {"lblPIR_AlarmTypeMovement", "LABEL_MOVEMENT"},
    {"lblPIR_AlarmTypeDoorOut", "LABEL_DOOR_OUT"},
    {"lblPIR_AlarmInactivity", "LABEL_INACTIVITY"},
    {"lblPIR_AlarmTypeButtonShort", "LABEL_BUTTON_SHORT"},
    {"lblPIR_AlarmTypeTest", "LABEL_TEST_ALARM"},
    {"lblPIR_AlarmTypeBatteryLow", "LABEL_BATTERY_LOW"},
    {"gbPIR_RadioTransmitter", "GROUP-RADIO_TRANSMITTER"},
    {"lblPIR_UnitIdCode", "LABEL-UNIT_ID_CODE"},
    {"lblPIR_MaxShort", "LABEL-MAX_NUMBER_OF_SHORT_TRANSMISSIONS"},
    {"lblPIR_MaxLong", "LABEL-MAX_NUMBER_OF_LONG_TRANSMISSIONS"},
    {"lblPIR_MaxBursts", "LABEL-MAX_NUMBER_OF_BURSTS"},
    {"lblPIR_TimeBetweenBursts", "LABEL-TIME_BETWEEN_BURSTS"},
    {"lblPIR_IgnoreReceivedAck", "LABEL-IGNORE_RECEIVED_ACKNOWLEDGE"},
    {"lblPIR_RadioProtocol", "LABEL-RADIO_PROTOCOL"},
    {"lblPIR_TransmitFrequency", "LABEL-ALARM_FREQUENCY_BAND"},
    {"gbPIR_PlugNPlay", "GROUP-PLUG_N_PLAY"},
    {"lblPIR_EquipmentType", "LABEL-EQUIPMENT_TYPE"},
};

} // namespace

void TfrmEdit::ApplyLanguage(const QString& path) {
    // 1.
    Language.LoadLanguageFile(path);

    // 2: menu captions and shortcuts; a shortcut text that is not a shortcut
    // removes the designed one.
    const QString menu = QStringLiteral("MENU");
    for (const MenuText& m : kMenuTexts) {
        QAction* action = MenuAction(QString::fromLatin1(m.item));
        action->setText(LookupText(menu, QString::fromLatin1(m.captionKey)));
        if (m.shortcutKey)
            action->setShortcut(ShortcutFromText(LookupText(menu, QString::fromLatin1(m.shortcutKey))));
    }

    // 3: the lists.
    Lists.ReadLanguageLists(Language);
    Lists.FillRadioProtocolsAndProductTypes();

    // 4 and 8: the list combo boxes and the three units boxes (item 0 minutes,
    // item 1 hours), each keeping its position when it is still valid.
    FillParamCombos(Form, Lists, Language);

    // 5-6: texts of both pages. Everything else stays:
    // values, positions, enabled and visible states, and the labels that keep
    // their design captions in every language (7).
    auto applyTexts = [this](const QString& section, const auto& table) {
        for (const ControlText& t : table) {
            const QString name = QString::fromLatin1(t.control);
            if (!t.key)
                continue;
            const QString text = LookupText(section, QString::fromLatin1(t.key));
            QWidget* widget = Control(name);
            if (auto* label = qobject_cast<QLabel*>(widget))
                label->setText(text);
            else if (auto* group = qobject_cast<QGroupBox*>(widget))
                group->setTitle(text);
            else if (pgcEdit_->indexOf(widget) >= 0)
                pgcEdit_->setTabText(pgcEdit_->indexOf(widget), text);
        }
    };
    applyTexts(QStringLiteral("TAB_1"), kTab1Texts);
    applyTexts(QStringLiteral("TAB_2"), kTab2Texts);
}

void TfrmEdit::RefillCombo(const QString& comboName, const QStringList& texts) {
    if (Form.contains(comboName)) {
        Form.refillCombo(comboName, texts);
        return;
    }
    // A combo box that is not a parameter control keeps its own state.
    QComboBox* combo = Combo(comboName);
    const int position = combo->currentIndex();
    combo->clear();
    combo->addItems(texts);
    combo->setCurrentIndex(position >= 0 && position < texts.size() ? position : -1);
}

void TfrmEdit::BuildLanguageMenu() {
    for (qsizetype i = 0; i < LanguageFiles.size(); ++i) {
        const QString& file = LanguageFiles.at(i);
        QAction* item = languageMenu_->addAction(ListIni::LanguageName(file));
        item->setObjectName(QStringLiteral("Language_") + QString::number(i));
        item->setProperty("tag", static_cast<int>(i));
        item->setData(static_cast<int>(i));
        item->setCheckable(true);
        item->setChecked(file == LanguageFile);
        item->setEnabled(true);
        item->setShortcut(QKeySequence());
        languageGroup_->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { LanguageItemClick(item); });
    }
    languageMenu_->menuAction()->setEnabled(true);
}

void TfrmEdit::LanguageItemClick(QObject* sender) {
    // 1-2.
    auto* item = qobject_cast<QAction*>(sender);
    if (!item)
        return;
    bool ok = false;
    const int tag = item->property("tag").toInt(&ok);
    if (!ok || tag < 0 || tag >= LanguageFiles.size())
        return;
    const QString file = LanguageFiles.at(tag);
    const QString name = ListIni::LanguageName(file);
    // 3-8.
    item->setChecked(true);
    LanguageFile = file;
    ApplyLanguage(DataFolder + file);
    UpdateCaption();
    WriteSetting(QString::fromLatin1(DetvikSettings::Language), file);
    SetStatusText(FormatText(
        LookupText(QStringLiteral("FILE"), QStringLiteral("STATUS-LANGUAGE_WAS_CHANGED_TO_NN")), {name}));
}

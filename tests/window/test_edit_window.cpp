// The main window: its controls, start-up, languages at run time, the caption and
// the mirroring of the form state into the widgets.
#include "FifoGuard.h"
#include "WindowFixture.h"

#include <cmath>

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>

using namespace fixture;

namespace {

// Every control of the window: name, kind, the group (or page) it lies in, the
// maximum length of an edit (0: not limited), its enabled state, design caption.
struct ControlRow {
    const char* name;
    const char* kind;
    // Expected result of groupOf: the nearest ancestor named with a gb or tbs prefix, pgcEdit or
    // frmEdit, so a label inside gbPIR_Settings has group gbPIR_Settings and the group itself has
    // its page.
    const char* group;
    // Only read for QLineEdit rows; 0 stands for QLineEdit's default limit of 32767, so a row with
    // 5 expects maxLength 5 and a row with 0 expects 32767.
    int maxLength;
    // Compared with QWidget::isEnabled, which is also false when an ancestor is disabled; the
    // read-only value columns and the identification fields are listed as false.
    bool enabled;
    // Null means the text is not checked; otherwise the first test compares it with the label text
    // or group title while no language files exist and the window is not yet shown.
    const char* caption;
};

const ControlRow kControls[] = {
    {"pgcEdit", "QTabWidget", "frmEdit", 0, true, nullptr},
    {"tbsPirSettings", "QWidget", "pgcEdit", 0, true, nullptr},
    {"tbsPirRadio", "QWidget", "pgcEdit", 0, true, nullptr},
    {"sbStatus", "QStatusBar", "frmEdit", 0, true, nullptr},
    {"gbPIR_Settings", "QGroupBox", "tbsPirSettings", 0, true, "settings"},
    {"gbPIR_DipSwitches", "QGroupBox", "tbsPirSettings", 0, true, "read of dip switch"},
    {"gbPIR_PassiveMode", "QGroupBox", "tbsPirSettings", 0, true, "passive mode"},
    {"gbPIR_GeneralInfo", "QGroupBox", "tbsPirSettings", 0, true, "general info"},
    {"lblPIR_ReadOfSwitches", "QLabel", "gbPIR_Settings", 0, true, "read of switches"},
    {"lblPIR_Override", "QLabel", "gbPIR_Settings", 0, true, "override when dip1=on"},
    {"lblPIR_ActiveMode", "QLabel", "gbPIR_Settings", 0, true, "active mode"},
    {"lblPIR_Dip2_3", "QLabel", "gbPIR_Settings", 0, true, "DIP2, DIP3"},
    {"cbbxPIR_ActiveMode_Read", "QComboBox", "gbPIR_Settings", 0, false, nullptr},
    {"cbbxPIR_ActiveMode", "QComboBox", "gbPIR_Settings", 0, true, nullptr},
    {"pnl_Delimiter_1", "QFrame", "gbPIR_Settings", 0, true, nullptr},
    {"lblPIR_StaticPowerSaveTime", "QLabel", "gbPIR_Settings", 0, true, "static, power save time (s)"},
    {"edtPIR_StaticPowerSaveTime_Read", "QLineEdit", "gbPIR_Settings", 0, false, nullptr},
    {"edtPIR_StaticPowerSaveTime", "QLineEdit", "gbPIR_Settings", 5, true, nullptr},
    {"lblPIR_AlarmDelay", "QLabel", "gbPIR_Settings", 0, true, "alam delay (s)"},
    {"lblPIR_Dip8a", "QLabel", "gbPIR_Settings", 0, true, "DIP8"},
    {"edtPIR_StaticPowerSaveAlarmDelay_Read", "QLineEdit", "gbPIR_Settings", 0, false, nullptr},
    {"edtPIR_StaticPowerSaveAlarmDelay", "QLineEdit", "gbPIR_Settings", 3, true, nullptr},
    {"pnl_Delimiter_2", "QFrame", "gbPIR_Settings", 0, true, nullptr},
    {"lblPIR_DoorOutPassageTime", "QLabel", "gbPIR_Settings", 0, true, "door out passage time (s)"},
    {"lblPIR_Dip4", "QLabel", "gbPIR_Settings", 0, true, "DIP4"},
    {"edtPIR_DoorOutPassageTime_Read", "QLineEdit", "gbPIR_Settings", 0, false, nullptr},
    {"edtPIR_DoorOutPassageTime", "QLineEdit", "gbPIR_Settings", 5, true, nullptr},
    {"lblPIR_ExitCloseDoorTime", "QLabel", "gbPIR_Settings", 0, true, "exit and close door time (s)"},
    {"edtPIR_ExitCloseDoorTime_Read", "QLineEdit", "gbPIR_Settings", 0, false, nullptr},
    {"edtPIR_ExitCloseDoorTime", "QLineEdit", "gbPIR_Settings", 3, true, nullptr},
    {"lblPIR_MotionTimeWindow", "QLabel", "gbPIR_Settings", 0, true, "motion time window (s)"},
    {"edtPIR_MotionTimeWindow_Read", "QLineEdit", "gbPIR_Settings", 0, false, nullptr},
    {"edtPIR_MotionTimeWindow", "QLineEdit", "gbPIR_Settings", 1, true, nullptr},
    {"pnl_Delimiter_3", "QFrame", "gbPIR_Settings", 0, true, nullptr},
    {"lblPIR_Sensitivity", "QLabel", "gbPIR_Settings", 0, true, "pulse count (sensitivity)"},
    {"lblPIR_Dip5", "QLabel", "gbPIR_Settings", 0, true, "DIP5"},
    {"cbbxPIR_PulseCount_Read", "QComboBox", "gbPIR_Settings", 0, false, nullptr},
    {"cbbxPIR_PulseCount", "QComboBox", "gbPIR_Settings", 0, true, nullptr},
    {"lblPIR_MovementTimeFrame", "QLabel", "gbPIR_Settings", 0, true, "movement time frame(s)"},
    {"edtPIR_MovementTimeFrame_Read", "QLineEdit", "gbPIR_Settings", 0, false, nullptr},
    {"edtPIR_MovementTimeFrame", "QLineEdit", "gbPIR_Settings", 2, true, nullptr},
    {"pnl_Delimiter_4", "QFrame", "gbPIR_Settings", 0, true, nullptr},
    {"lblPIR_OperationLedAfterAlarm", "QLabel", "gbPIR_Settings", 0, true, "operation led after alarm"},
    {"lblPIR_Dip6", "QLabel", "gbPIR_Settings", 0, true, "DIP6"},
    {"cbbxPIR_LedAfterAlarm_Read", "QComboBox", "gbPIR_Settings", 0, false, nullptr},
    {"cbbxPIR_LedAfterAlarm", "QComboBox", "gbPIR_Settings", 0, true, nullptr},
    {"lblPIR_DetectionLedAfterMovement", "QLabel", "gbPIR_Settings", 0, true, "detection led after movement"},
    {"lblPIR_Dip7", "QLabel", "gbPIR_Settings", 0, true, "DIP7"},
    {"cbbxPIR_LedAfterMovement_Read", "QComboBox", "gbPIR_Settings", 0, false, nullptr},
    {"cbbxPIR_LedAfterMovement", "QComboBox", "gbPIR_Settings", 0, true, nullptr},
    {"pnl_Delimiter_6", "QFrame", "gbPIR_Settings", 0, true, nullptr},
    {"lblPIR_DisableOffMode", "QLabel", "gbPIR_Settings", 0, true, "disable off button/mode"},
    {"lblPIR_Dip8", "QLabel", "gbPIR_Settings", 0, true, "DIP8"},
    {"cbbxPIR_DisableOffMode_Read", "QComboBox", "gbPIR_Settings", 0, false, nullptr},
    {"cbbxPIR_DisableOffMode", "QComboBox", "gbPIR_Settings", 0, true, nullptr},
    {"lblPIR_DipSwitches", "QLabel", "gbPIR_DipSwitches", 0, true, "dip switches (dip1-dip8)"},
    {"edtPIR_DipSwitch", "QLineEdit", "gbPIR_DipSwitches", 0, false, nullptr},
    {"lblPIR_InactivityAlarmTime", "QLabel", "gbPIR_PassiveMode", 0, true, "inactivity alarm time (0=off)"},
    {"edtPIR_InactivityTime", "QLineEdit", "gbPIR_PassiveMode", 5, true, nullptr},
    {"cbbxPIR_InactivityTimeUnits", "QComboBox", "gbPIR_PassiveMode", 0, true, nullptr},
    {"lblPIR_ProductionDate", "QLabel", "gbPIR_GeneralInfo", 0, true, "production date (yymmdd)"},
    {"edtPIR_ProductionDate", "QLineEdit", "gbPIR_GeneralInfo", 0, false, nullptr},
    {"lblPIR_FirmwareType", "QLabel", "gbPIR_GeneralInfo", 0, true, "firmware type"},
    {"edtPIR_Firmwaretype", "QLineEdit", "gbPIR_GeneralInfo", 0, false, nullptr},
    {"lblPIR_FirmwareVersion", "QLabel", "gbPIR_GeneralInfo", 0, true, "firmware version"},
    {"edtPIR_FirmwareVersion", "QLineEdit", "gbPIR_GeneralInfo", 0, false, nullptr},
    {"lblPIR_ProductName", "QLabel", "gbPIR_GeneralInfo", 0, true, "product Name"},
    {"edtPIR_ProductName", "QLineEdit", "gbPIR_GeneralInfo", 0, false, nullptr},
    {"lblPIR_SerialNumber", "QLabel", "gbPIR_GeneralInfo", 0, true, "serial number"},
    {"edtPIR_SerialNumber", "QLineEdit", "gbPIR_GeneralInfo", 0, false, nullptr},
    {"lblPIR_WatchdogReset", "QLabel", "gbPIR_GeneralInfo", 0, true, "Watchdog reset counter"},
    {"edtPIR_WatchdogReset", "QLineEdit", "gbPIR_GeneralInfo", 0, false, nullptr},
    {"gbPIR_Supervision", "QGroupBox", "tbsPirRadio", 0, true, "supervision"},
    {"gbPIR_AlarmTypes", "QGroupBox", "tbsPirRadio", 0, true, "alarm types"},
    {"gbPIR_RadioTransmitter", "QGroupBox", "tbsPirRadio", 0, true, "radio transmitter"},
    {"gbPIR_PlugNPlay", "QGroupBox", "tbsPirRadio", 0, true, "plug-n-play"},
    {"lblPIR_RadioTestAlarmInterval", "QLabel", "gbPIR_Supervision", 0, true,
     "radio test alarm interval (0=off)"},
    {"edtPIR_RadioTestInterval", "QLineEdit", "gbPIR_Supervision", 5, true, nullptr},
    {"cbbxPIR_RadioTestIntervalUnits", "QComboBox", "gbPIR_Supervision", 0, true, nullptr},
    {"lblPIR_MissingAckBeforeSleep", "QLabel", "gbPIR_Supervision", 0, true, "missing ACK before sleep"},
    {"edtPIR_MissingAckBeforeSleep", "QLineEdit", "gbPIR_Supervision", 3, true, nullptr},
    {"lblPIR_BatteryCheckInterval", "QLabel", "gbPIR_Supervision", 0, true, "battery check interval (0=off)"},
    {"edtPIR_BatteryCheckInterval", "QLineEdit", "gbPIR_Supervision", 5, true, nullptr},
    {"cbbxPIR_BatteryCheckIntervalUnits", "QComboBox", "gbPIR_Supervision", 0, true, nullptr},
    {"lblPIR_LowBatteryThreshold", "QLabel", "gbPIR_Supervision", 0, true, "Low battery threshold (V)"},
    {"edtPIR_LowBatteryThreshold", "QLineEdit", "gbPIR_Supervision", 3, true, nullptr},
    {"lblPIR_EmptyBatteryThreshold", "QLabel", "gbPIR_Supervision", 0, true, "Empty battery threshold (V)"},
    {"edtPIR_EmptyBatteryThreshold", "QLineEdit", "gbPIR_Supervision", 3, true, nullptr},
    {"lblPIR_PirDisableBatteryThreshold", "QLabel", "gbPIR_Supervision", 0, true,
     "PIR disable battery threshold (V)"},
    {"edtPIR_PirDisableBatteryThreshold", "QLineEdit", "gbPIR_Supervision", 3, true, nullptr},
    {"lblPIR_AlarmTypeMovement", "QLabel", "gbPIR_AlarmTypes", 0, true, "movement"},
    {"cbbxPIR_AlarmTypeMovement", "QComboBox", "gbPIR_AlarmTypes", 0, true, nullptr},
    {"lblPIR_AlarmTypeDoorOut", "QLabel", "gbPIR_AlarmTypes", 0, true, "door out"},
    {"cbbxPIR_AlarmTypeDoorOut", "QComboBox", "gbPIR_AlarmTypes", 0, true, nullptr},
    {"lblPIR_AlarmInactivity", "QLabel", "gbPIR_AlarmTypes", 0, true, "inactivity"},
    {"cbbxPIR_AlarmTypeInactivity", "QComboBox", "gbPIR_AlarmTypes", 0, true, nullptr},
    {"lblPIR_AlarmTypeButtonShort", "QLabel", "gbPIR_AlarmTypes", 0, true, "button short press"},
    {"cbbxPIR_AlarmTypeButtonShort", "QComboBox", "gbPIR_AlarmTypes", 0, true, nullptr},
    {"lblPIR_AlarmTypeTest", "QLabel", "gbPIR_AlarmTypes", 0, true, "test alarm"},
    {"cbbxPIR_AlarmTypeTestAlarm", "QComboBox", "gbPIR_AlarmTypes", 0, true, nullptr},
    {"lblPIR_AlarmTypeBatteryLow", "QLabel", "gbPIR_AlarmTypes", 0, true, "battery low"},
    {"cbbxPIR_AlarmTypeBatteryLow", "QComboBox", "gbPIR_AlarmTypes", 0, true, nullptr},
    {"lblPIR_AlarmTypeTechnicalFailure", "QLabel", "gbPIR_AlarmTypes", 0, true, "Technical failure"},
    {"cbbxPIR_AlarmTypeTechnicalFailure", "QComboBox", "gbPIR_AlarmTypes", 0, true, nullptr},
    {"lblPIR_UnitIdCode", "QLabel", "gbPIR_RadioTransmitter", 0, true, "unit id code"},
    {"edtPIR_UnitIdCode", "QLineEdit", "gbPIR_RadioTransmitter", 4, true, nullptr},
    {"lblPIR_MaxShort", "QLabel", "gbPIR_RadioTransmitter", 0, true, "max number of short transmissions"},
    {"edtPIR_MaxShort", "QLineEdit", "gbPIR_RadioTransmitter", 2, true, nullptr},
    {"lblPIR_MaxLong", "QLabel", "gbPIR_RadioTransmitter", 0, true, "max number for long transmissions"},
    {"edtPIR_MaxLong", "QLineEdit", "gbPIR_RadioTransmitter", 2, true, nullptr},
    {"lblPIR_MaxBursts", "QLabel", "gbPIR_RadioTransmitter", 0, true, "max number of bursts"},
    {"edtPIR_MaxBursts", "QLineEdit", "gbPIR_RadioTransmitter", 2, true, nullptr},
    {"lblPIR_TimeBetweenBursts", "QLabel", "gbPIR_RadioTransmitter", 0, true, "time between bursts"},
    {"edtPIR_TimeBetweenBursts", "QLineEdit", "gbPIR_RadioTransmitter", 2, true, nullptr},
    {"lblPIR_IgnoreReceivedAck", "QLabel", "gbPIR_RadioTransmitter", 0, true, "ignore received ack"},
    {"cbbxPIR_IgnoreAck", "QComboBox", "gbPIR_RadioTransmitter", 0, true, nullptr},
    {"lblPIR_RadioProtocol", "QLabel", "gbPIR_RadioTransmitter", 0, true, "radio protocol"},
    {"edtPIR_RadioProtocol", "QLineEdit", "gbPIR_RadioTransmitter", 0, false, nullptr},
    {"lblPIR_TransmitFrequency", "QLabel", "gbPIR_RadioTransmitter", 0, true, "alarm frequency band"},
    {"cbbxPIR_AlarmFrequencyBand", "QComboBox", "gbPIR_RadioTransmitter", 0, false, nullptr},
    {"lblPIR_ConfigFrequencyBand", "QLabel", "gbPIR_RadioTransmitter", 0, true, "Config frequency band"},
    {"cbbxPIR_ConfigFrequencyBand", "QComboBox", "gbPIR_RadioTransmitter", 0, false, nullptr},
    {"lblExternalTransmitter", "QLabel", "gbPIR_RadioTransmitter", 0, true, "External transmitter"},
    {"cbbxPIR_ExternalTransmitter", "QComboBox", "gbPIR_RadioTransmitter", 0, true, nullptr},
    {"lblPIR_RadioXtalError", "QLabel", "gbPIR_RadioTransmitter", 0, true, "Radio XTAL error"},
    {"edtPIR_RadioXtalError", "QLineEdit", "gbPIR_RadioTransmitter", 0, false, nullptr},
    {"lblPIR_RadioTxPower", "QLabel", "gbPIR_RadioTransmitter", 0, true, "Radio TX power (dBm)"},
    {"edtPIR_RadioTxPower", "QLineEdit", "gbPIR_RadioTransmitter", 0, false, nullptr},
    {"lblPIR_EquipmentType", "QLabel", "gbPIR_PlugNPlay", 0, true, "equipment type"},
    {"edtPIR_EquipmentType", "QLineEdit", "gbPIR_PlugNPlay", 3, true, nullptr},
};

// The labels and controls of the service rows and the external-transmitter row.
const QStringList kServiceRows = {"lblPIR_RadioXtalError",
                                  "edtPIR_RadioXtalError",
                                  "lblPIR_RadioTxPower",
                                  "edtPIR_RadioTxPower",
                                  "lblPIR_WatchdogReset",
                                  "edtPIR_WatchdogReset",
                                  "lblPIR_LowBatteryThreshold",
                                  "edtPIR_LowBatteryThreshold",
                                  "lblPIR_EmptyBatteryThreshold",
                                  "edtPIR_EmptyBatteryThreshold",
                                  "lblPIR_PirDisableBatteryThreshold",
                                  "edtPIR_PirDisableBatteryThreshold",
                                  "lblPIR_AlarmTypeTechnicalFailure",
                                  "cbbxPIR_AlarmTypeTechnicalFailure",
                                  "lblPIR_ConfigFrequencyBand",
                                  "cbbxPIR_ConfigFrequencyBand"};
// Both controls of this row are expected shown with -externaltransmitter and also with
// -svcdetails, while the service rows need -svcdetails alone.
const QStringList kExternalRow = {"lblExternalTransmitter", "cbbxPIR_ExternalTransmitter"};

// The name of the nearest ancestor that is a group, a page, the page control or the window.
QString groupOf(const QWidget* w) {
    // Starts at the parent, not at the widget itself, so a group box reports its page rather than
    // its own name; ancestors with names matching no pattern, such as the panel a page scrolls,
    // are skipped.
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        const QString name = p->objectName();
        if (name.startsWith("gb") || name.startsWith("tbs") || name == "pgcEdit" || name == "frmEdit")
            return name;
    }
    // Reached when no ancestor matches, e.g. for the window itself; a row's group is never empty,
    // so the compare in the first test then fails with both names shown.
    return QString();
}

// Unlike groupOf this starts at the widget itself, so a page passed in returns itself; a control
// with no tbs-named ancestor, such as the status bar, gives nullptr.
QWidget* pageOf(QWidget* w) {
    while (w && !w->objectName().startsWith("tbs"))
        w = w->parentWidget();
    // The result is handed to QTabWidget::setCurrentWidget so that the page holding a control is
    // shown and laid out before positions are read.
    return w;
}

// Reads the caption of the control the window returns for the name: a label's text or a group
// box's title.
QString text(const TfrmEdit& w, const QString& name) {
    const QWidget* c = w.Control(name);
    if (auto* l = qobject_cast<const QLabel*>(c))
        return l->text();
    if (auto* g = qobject_cast<const QGroupBox*>(c))
        return g->title();
    // Any other kind, or a name the window does not know, gives an empty string, so a caption
    // compare on such a row fails rather than crashing.
    return QString();
}

// Collects every item text in index order, so a compare with a QStringList checks both the count
// and the order; an empty combo gives an empty list.
QStringList items(const QComboBox* c) {
    QStringList list;
    for (int i = 0; i < c->count(); ++i)
        list.append(c->itemText(i));
    return list;
}

} // namespace

// Each slot builds its own Folders, ScriptedDialogs and window, so settings, language files and
// recorded messages of one test do not reach the next; data slots feed rows to the slot with the
// same name less _data.
class TestEditWindow : public QObject {
    Q_OBJECT
private slots:
    // With no language files written and the window never shown, every control is checked for
    // existence, class, parent group, enabled state, typing limit and design caption.
    void everyControlHasItsNameKindGroupAndDesignState() {
        Folders folders;
        ScriptedDialogs dialogs;
        auto w = makeWindow(folders, dialogs);
        for (const ControlRow& row : kControls) {
            const QString name = QString::fromLatin1(row.name);
            // findChild searches the whole tree recursively, so the name has to be unique only in
            // the sense that the first match found is the one checked.
            QWidget* c = w->findChild<QWidget*>(name);
            // The row's name is the failure message, so a missing control is reported by name
            // before the dereferences below.
            QVERIFY2(c, row.name);
            QVERIFY2(c->inherits(row.kind), row.name);
            QCOMPARE(groupOf(c), QString::fromLatin1(row.group));
            QVERIFY2(c->isEnabled() == row.enabled, row.name);
            if (auto* e = qobject_cast<QLineEdit*>(c))
                QCOMPARE(e->maxLength(), row.maxLength ? row.maxLength : 32767);
            if (auto* cb = qobject_cast<QComboBox*>(c))
                QVERIFY2(!cb->isEditable(), row.name); // a drop-down list
            if (row.caption)
                QCOMPARE(text(*w, name), QString::fromLatin1(row.caption));
        }
        // The two pages in order, with their design titles.
        auto* pages = w->findChild<QTabWidget*>("pgcEdit");
        // Exactly two pages; only the first page's object name is checked here, the second one is
        // covered by the table row tbsPirRadio.
        QCOMPARE(pages->count(), 2);
        QCOMPARE(pages->widget(0)->objectName(), QStringLiteral("tbsPirSettings"));
        // Without language files the tab titles keep their design texts.
        QCOMPARE(pages->tabText(0), QStringLiteral("pir settings"));
        QCOMPARE(pages->tabText(1), QStringLiteral("pir radio"));
    }

    // Rows keep their order top to bottom; the settings group keeps its two value
    // columns, the read-only one left of the editable one.
    void rowsAndColumnsKeepTheirOrder() {
        // Each column below lists controls that must appear strictly top to bottom; the first
        // entry of a column also decides which page is brought up.
        Folders folders;
        ScriptedDialogs dialogs;
        // -svcdetails shows the service rows, so rows such as edtPIR_WatchdogReset and the battery
        // thresholds take part in the order checks.
        auto w = makeWindow(folders, dialogs, {"-svcdetails"});
        // Geometry is only settled once the window is shown; positions read before that would not
        // reflect the layout.
        w->show();
        // mapTo the window turns each control's top-left corner into window coordinates, so
        // controls in different groups and pages compare on one axis.
        auto y = [&](const char* name) { return w->Control(name)->mapTo(w.get(), QPoint()).y(); };
        auto x = [&](const char* name) { return w->Control(name)->mapTo(w.get(), QPoint()).x(); };
        // Strict ordering: two entries with the same y fail, so rows may not share a line within a
        // column.
        const QList<QList<const char*>> columns = {
            {"lblPIR_ReadOfSwitches", "cbbxPIR_ActiveMode_Read", "pnl_Delimiter_1",
             "edtPIR_StaticPowerSaveTime_Read", "edtPIR_StaticPowerSaveAlarmDelay_Read", "pnl_Delimiter_2",
             "edtPIR_DoorOutPassageTime_Read", "edtPIR_ExitCloseDoorTime_Read",
             "edtPIR_MotionTimeWindow_Read", "pnl_Delimiter_3", "cbbxPIR_PulseCount_Read",
             "edtPIR_MovementTimeFrame_Read", "pnl_Delimiter_4", "cbbxPIR_LedAfterAlarm_Read",
             "cbbxPIR_LedAfterMovement_Read", "pnl_Delimiter_6", "cbbxPIR_DisableOffMode_Read"},
            {"edtPIR_ProductionDate", "edtPIR_Firmwaretype", "edtPIR_FirmwareVersion", "edtPIR_ProductName",
             "edtPIR_SerialNumber", "edtPIR_WatchdogReset"},
            {"gbPIR_DipSwitches", "gbPIR_PassiveMode", "gbPIR_GeneralInfo"},
            {"edtPIR_RadioTestInterval", "edtPIR_MissingAckBeforeSleep", "edtPIR_BatteryCheckInterval",
             "edtPIR_LowBatteryThreshold", "edtPIR_EmptyBatteryThreshold",
             "edtPIR_PirDisableBatteryThreshold"},
            {"cbbxPIR_AlarmTypeMovement", "cbbxPIR_AlarmTypeDoorOut", "cbbxPIR_AlarmTypeInactivity",
             "cbbxPIR_AlarmTypeButtonShort", "cbbxPIR_AlarmTypeTestAlarm", "cbbxPIR_AlarmTypeBatteryLow",
             "cbbxPIR_AlarmTypeTechnicalFailure"},
            {"edtPIR_UnitIdCode", "edtPIR_MaxShort", "edtPIR_MaxLong", "edtPIR_MaxBursts",
             "edtPIR_TimeBetweenBursts", "cbbxPIR_IgnoreAck", "edtPIR_RadioProtocol",
             "cbbxPIR_AlarmFrequencyBand", "cbbxPIR_ConfigFrequencyBand", "cbbxPIR_ExternalTransmitter",
             "edtPIR_RadioXtalError", "edtPIR_RadioTxPower"},
            {"gbPIR_Supervision", "gbPIR_AlarmTypes"},
            {"gbPIR_RadioTransmitter", "gbPIR_PlugNPlay"},
        };
        // One tab widget holds both pages; its current page is switched per column.
        auto* pages = w->findChild<QTabWidget*>("pgcEdit");
        for (const auto& column : columns) {
            // A page is laid out when it is shown.
            pages->setCurrentWidget(pageOf(w->Control(column[0])));
            // Compares neighbours from index 1, so a column with one entry checks nothing; the
            // failing control's name is reported.
            for (qsizetype i = 1; i < column.size(); ++i)
                QVERIFY2(y(column[i - 1]) < y(column[i]), column[i]);
        }
        // The x checks below are all on the settings page, so it is brought back into view first.
        pages->setCurrentIndex(0);
        // The read-only value column lies left of the editable one.
        QVERIFY(x("cbbxPIR_ActiveMode_Read") < x("cbbxPIR_ActiveMode"));
        // Header labels line up with the columns below them: the read-switches label with the read
        // values, the override label with the editable values.
        QCOMPARE(x("lblPIR_ReadOfSwitches"), x("edtPIR_StaticPowerSaveTime_Read"));
        QCOMPARE(x("lblPIR_Override"), x("edtPIR_StaticPowerSaveTime"));
        // The label is centred vertically on its combo box; e.g. a combo 24 high and a label 16
        // high give label y = combo y + 4, and with 23 and 16 integer division gives + 3.
        QCOMPARE(
            y("lblPIR_ActiveMode"),
            y("cbbxPIR_ActiveMode") +
                (w->Control("cbbxPIR_ActiveMode")->height() - w->Control("lblPIR_ActiveMode")->height()) / 2);
        // Groups sit side by side: on the settings page the settings group left of the dip-switch
        // group, on the radio page supervision left of the transmitter.
        QVERIFY(x("gbPIR_Settings") < x("gbPIR_DipSwitches"));
        QVERIFY(x("gbPIR_Supervision") < x("gbPIR_RadioTransmitter"));
    }

    // The controls sit at fixed places: with every row shown, in every shipped
    // language, each label's text fits its place, and nothing overlaps or leaves
    // its group or page.
    void shippedTextsFitAndNothingOverlaps_data() {
        // One row per language file, named after the file so a failure names the language.
        QTest::addColumn<QString>("language");
        const QDir lang(QStringLiteral(DETVIK_DATA_DIR "/lang"));
        // Only regular files matching *.lang, sorted by name, from the shipped data folder given
        // by the DETVIK_DATA_DIR macro.
        const QStringList files = lang.entryList({"*.lang"}, QDir::Files, QDir::Name);
        // A QVERIFY failing in a data function fails the test, so an empty shipped folder cannot
        // pass with zero rows.
        QVERIFY(!files.isEmpty());
        for (const QString& file : files)
            QTest::newRow(qPrintable(file)) << file;
    }
    void shippedTextsFitAndNothingOverlaps() {
        // The language comes from the row; useShippedLanguage prepares the folders so that this
        // file is the one in use.
        QFETCH(QString, language);
        Folders folders;
        useShippedLanguage(folders, language);
        ScriptedDialogs dialogs;
        // Both switches are given so that every row the window can hide is shown and takes part in
        // the fit and overlap checks.
        auto w = makeWindow(folders, dialogs, {"-svcdetails", "-externaltransmitter"});
        w->show();
        // Loading a shipped language must raise no localized message.
        QVERIFY(dialogs.messages.isEmpty());
        auto* pages = w->findChild<QTabWidget*>("pgcEdit");
        // The design caption must be replaced, otherwise the checks below would only measure the
        // design texts.
        QVERIFY(text(*w, "lblPIR_ActiveMode") != QStringLiteral("active mode")); // the language was applied
        for (int p = 0; p < pages->count(); ++p) {
            // Each page is made current before its geometry is read, since a page is laid out when
            // it is shown.
            pages->setCurrentIndex(p);
            // The page scrolls; its groups lie on the panel it scrolls.
            QWidget* page = qobject_cast<QScrollArea*>(pages->widget(p))->widget();
            const QList<QGroupBox*> groups = page->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly);
            QVERIFY(!groups.isEmpty());
            for (QGroupBox* group : groups) {
                // page->rect() is in the panel's own coordinates and a group's geometry is
                // relative to the same panel, so the containment test compares like with like.
                QVERIFY2(page->rect().contains(group->geometry()), qPrintable(group->objectName()));
                // Every pair of groups on a page is checked; QRect::intersects is false for
                // rectangles that only touch along an edge, so neighbours may abut.
                for (QGroupBox* other : groups)
                    QVERIFY2(other == group || !other->geometry().intersects(group->geometry()),
                             qPrintable(group->objectName() + " / " + other->objectName()));
                // Children hidden on purpose are left out; with both switches given, the service
                // and external rows count here.
                QList<QWidget*> children;
                for (QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    if (!child->isHidden())
                        children.append(child);
                for (QWidget* child : children) {
                    const QString name = child->objectName();
                    // Each child must lie inside the group's contentsRect, the group's rectangle
                    // less its contents margins, so nothing runs into the frame.
                    QVERIFY2(group->contentsRect().contains(child->geometry()), qPrintable(name));
                    for (QWidget* other : children)
                        QVERIFY2(other == child || !other->geometry().intersects(child->geometry()),
                                 qPrintable(name + " / " + other->objectName()));
                    // The label's text measured on one line in its own font must fit the label's
                    // contents width; a label that would need wrapping or eliding fails with its
                    // name and text.
                    if (auto* label = qobject_cast<QLabel*>(child))
                        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <=
                                     label->contentsRect().width(),
                                 qPrintable(name + ": " + label->text()));
                }
            }
        }
    }

    void windowIsFixedSizeAndHoldsTheDesignedClientArea() {
        Folders folders;
        ScriptedDialogs dialogs;
        auto w = makeWindow(folders, dialogs);
        // Equal minimum and maximum sizes make the window fixed in size.
        QCOMPARE(w->minimumSize(), w->maximumSize());
        // Width and the height left after the menu bar's size hint must reach the designed client
        // area; larger is allowed.
        QVERIFY(w->width() >= 1144);
        QVERIFY(w->height() - w->menuBar()->sizeHint().height() >= 543);
        // A fixed-size window offers no maximize button but keeps the minimize button.
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    }

    void menuHasItsItemsSeparatorsAndDefaultShortcuts() {
        Folders folders;
        ScriptedDialogs dialogs;
        auto w = makeWindow(folders, dialogs);
        // The menu bar carries its own object name.
        QCOMPARE(w->menuBar()->objectName(), QStringLiteral("mnuEdit"));
        // Collects action object names in order; separators are actions too, so their names
        // (mnuDelimiter…) appear in the list and fix their positions.
        auto actionNames = [](const QMenu* m) {
            QStringList names;
            for (const QAction* a : m->actions())
                names.append(a->objectName());
            return names;
        };
        // The File menu's items and separators, in order.
        QCOMPARE(
            actionNames(w->findChild<QMenu*>("mnuFile")),
            QStringList({"mnuFileNew", "mnuFileOpen", "mnuFileSave", "mnuFileSaveAs", "mnuDelimiter3",
                         "mnuFileCompare", "mnuFileHistory", "mnuFileRegister", "mnuDelimiter1",
                         "mnuFileLanguage", "mnuFileChangeDefaultConfig", "mnuDelimiter2", "mnuFileExit"}));
        // The Communication menu's items in order, the two safeguard settings after the separator.
        QCOMPARE(actionNames(w->findChild<QMenu*>("mnuComm")),
                 QStringList({"mnuCommReadFromDevice", "mnuCommWriteToDevice", "mnuCommSite", "mnuDelimiter4",
                              "mnuCommVerifyAfterWrite", "mnuCommKeepHistory"}));
        // The two safeguards are settings, on until Detvik.ini says otherwise.
        for (const char* setting : {"mnuCommVerifyAfterWrite", "mnuCommKeepHistory"}) {
            // Checkable and checked at start, since no settings file holds a value for them in
            // this test.
            QVERIFY(w->MenuAction(setting)->isCheckable());
            QVERIFY(w->MenuAction(setting)->isChecked());
        }
        // The Help menu's items in order.
        QCOMPARE(actionNames(w->findChild<QMenu*>("mnuHelp")),
                 QStringList({"mnuHelpSaveTrace", "mnuDelimiter5", "mnuHelpAbout"}));
        // Named delimiters must really be separators, not plain actions with that name.
        QVERIFY(w->MenuAction("mnuDelimiter1")->isSeparator());
        QVERIFY(w->MenuAction("mnuDelimiter2")->isSeparator());
        // Default shortcuts, read without showing the window and with no language files; an empty
        // QKeySequence means the item has no shortcut.
        const QList<std::pair<const char*, QKeySequence>> shortcuts = {
            {"mnuFileNew", QKeySequence("Ctrl+N")},
            {"mnuFileOpen", QKeySequence("Ctrl+O")},
            {"mnuFileSave", QKeySequence("Ctrl+S")},
            {"mnuFileSaveAs", QKeySequence()},
            {"mnuFileCompare", QKeySequence()},
            {"mnuFileHistory", QKeySequence()},
            {"mnuFileRegister", QKeySequence("Ctrl+G")},
            {"mnuFileChangeDefaultConfig", QKeySequence()},
            {"mnuFileExit", QKeySequence()},
            {"mnuCommReadFromDevice", QKeySequence("Ctrl+R")},
            {"mnuCommWriteToDevice", QKeySequence("Ctrl+W")},
            {"mnuHelpSaveTrace", QKeySequence()},
            {"mnuHelpAbout", QKeySequence()}};
        // Structured binding over the pairs; each item's shortcut must equal its listed default
        // exactly.
        for (const auto& [name, keys] : shortcuts)
            QCOMPARE(w->MenuAction(name)->shortcut(), keys);
        // Item texts keep their design captions while no language is applied.
        QCOMPARE(w->MenuAction("mnuFileNew")->text(), QStringLiteral("New"));
        QCOMPARE(w->MenuAction("mnuComm")->text(), QStringLiteral("Communication"));
        // No language files: the Language menu stays disabled and empty.
        QVERIFY(!w->MenuAction("mnuFileLanguage")->isEnabled());
        // The Language submenu holds no items when no language files exist.
        QVERIFY(w->findChild<QMenu*>("mnuFileLanguage")->actions().isEmpty());
    }

    void visibilityFollowsTheSwitches_data() {
        // Each row gives the command-line arguments and whether the service rows and the
        // external-transmitter row are expected shown.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("service");
        QTest::addColumn<bool>("external");
        // No switches: both kinds of rows hidden.
        QTest::newRow("none") << QStringList() << false << false;
        QTest::newRow("external transmitter") << QStringList{"-externaltransmitter"} << false << true;
        // -svcdetails alone shows the external-transmitter row as well.
        QTest::newRow("service view") << QStringList{"-svcdetails"} << true << true;
        // Switch names match regardless of case.
        QTest::newRow("capitals") << QStringList{"-SVCDETAILS"} << true << true;
        QTest::newRow("mixed case external") << QStringList{"-ExternalTransmitter"} << false << true;
        // Only the exact switch counts: a value appended to it or a slash prefix matches neither
        // switch.
        QTest::newRow("value appended") << QStringList{"-svcdetails=1"} << false << false;
        QTest::newRow("slash") << QStringList{"/svcdetails"} << false << false;
        // The switch is recognised anywhere among other arguments.
        QTest::newRow("among others") << QStringList{"x", "-svcdetails", "y"} << true << true;
    }
    void visibilityFollowsTheSwitches() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, service);
        QFETCH(bool, external);
        Folders folders;
        ScriptedDialogs dialogs;
        auto w = makeWindow(folders, dialogs, arguments);
        // ServiceView reports the -svcdetails switch as the rows above expect it.
        QCOMPARE(w->ServiceView(), service);
        // Every service label and control follows the service flag; the window's IsControlShown
        // answer is compared rather than widget visibility, since the window is not shown.
        for (const QString& name : kServiceRows)
            QVERIFY2(w->IsControlShown(name) == service, qPrintable(name));
        // The external-transmitter label and list follow their own flag.
        for (const QString& name : kExternalRow)
            QVERIFY2(w->IsControlShown(name) == external, qPrintable(name));
        // Everything else stays shown.
        QVERIFY(w->IsControlShown("edtPIR_EquipmentType"));
        QVERIFY(w->IsControlShown("lblPIR_Dip8"));
    }

    void noLanguageFilesGivesTheFixedErrorAndNoSetting() {
        Folders folders;
        ScriptedDialogs dialogs;
        auto w = makeWindow(folders, dialogs);
        // With no language files exactly one platform message appears, of the error kind, with a
        // fixed text not taken from any language file.
        QCOMPARE(dialogs.platformMessages.size(), 1);
        QCOMPARE(dialogs.platformMessages[0].kind, UserDialogs::PlatformKind::Error);
        QCOMPARE(dialogs.platformMessages[0].text,
                 QStringLiteral("No language files (*.lang) was found in COMMON APPDATA folder.\n\r"
                                "Try re-install Detvik or contact TARV Electronics."));
        // No language is chosen and none is written to the settings.
        QVERIFY(w->LanguageFile().isEmpty());
        QVERIFY(iniValue(folders, DetvikSettings::Key::Language).isEmpty());
        // The window still shows, with undefined texts.
        w->show();
        // With no language the caption becomes a marker naming the section and key that were
        // looked up.
        QCOMPARE(text(*w, "lblPIR_ActiveMode"), QStringLiteral("[TAB_1] 'LABEL-ACTIVE_MODE' IS UNDEFINED"));
        // A list filled from the language stays empty when the language is missing.
        QCOMPARE(w->Combo("cbbxPIR_LedAfterAlarm")->count(), 0);
        // The units list still gets its two entries, each one an undefined-marker for its key in
        // the COMMON section.
        QCOMPARE(items(w->Combo("cbbxPIR_InactivityTimeUnits")),
                 QStringList({"[COMMON] 'TEXT-MINUTES' IS UNDEFINED", "[COMMON] 'TEXT-HOURS' IS UNDEFINED"}));
        // After the first show without a language the default Ctrl+N shortcut is gone.
        QVERIFY(w->MenuAction("mnuFileNew")->shortcut().isEmpty());
    }

    void languageChoiceAtStartUp_data() {
        // Columns: the stored language setting, the install language code, the file expected
        // chosen, and the expected information message.
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("installCode");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("message"); // empty: no message
        // A stored setting naming an existing file is used as written, with no message.
        QTest::newRow("setting honoured") << "Svenska-1053.lang"
                                          << ""
                                          << "Svenska-1053.lang"
                                          << "";
        // A setting differing only in case still matches, and its own spelling is what is kept and
        // written back.
        QTest::newRow("setting in other case") << "svenska-1053.lang"
                                               << ""
                                               << "svenska-1053.lang"
                                               << "";
        // With no setting, the install code selects the standard file named with that code, here
        // the 1031 one.
        QTest::newRow("install language") << ""
                                          << "1031"
                                          << "Deutsch-1031.lang"
                                          << "";
        // A setting naming a missing file falls back to English and shows the message, even though
        // the install code would match an existing file.
        QTest::newRow("stale setting falls back to English")
            << "Norsk-1044.lang"
            << "1031"
            << "English-1033.lang"
            << "The install language was not found.\n\rDetvik will start in 'English'.\n\r"
               "Click File-Language to select other language(s).";
        // With neither a setting nor an install code English is chosen and the same message shown.
        QTest::newRow("nothing wished")
            << ""
            << ""
            << "English-1033.lang"
            << "The install language was not found.\n\rDetvik will start in 'English'.\n\r"
               "Click File-Language to select other language(s).";
    }
    void languageChoiceAtStartUp() {
        QFETCH(QString, setting);
        QFETCH(QString, installCode);
        QFETCH(QString, chosen);
        QFETCH(QString, message);
        Folders folders;
        writeStandardLanguages(folders.data());
        if (!setting.isEmpty())
            DetvikSettings(folders.data()).setValue(DetvikSettings::Key::Language, setting);
        ScriptedDialogs dialogs;
        // The install code is supplied by a lambda capturing the row's value, so no real
        // installation is read.
        auto w = makeWindow(folders, dialogs, {}, [installCode] { return installCode; });
        QCOMPARE(w->LanguageFile(), chosen);
        // In every row the chosen file ends up stored as the language setting.
        QCOMPARE(iniValue(folders, DetvikSettings::Key::Language), chosen);
        if (message.isEmpty()) {
            // An empty message column means no platform message at all.
            QVERIFY(dialogs.platformMessages.isEmpty());
        } else {
            QCOMPARE(dialogs.platformMessages.size(), 1);
            // The fallback message is of the information kind, not an error.
            QCOMPARE(dialogs.platformMessages[0].kind, UserDialogs::PlatformKind::Information);
            QCOMPARE(dialogs.platformMessages[0].text, message);
        }
        // No localized dialog is raised in any case.
        QVERIFY(dialogs.messages.isEmpty());
    }

    void languageMenuListsTheFilesAsRadioItems() {
        Folders folders;
        writeStandardLanguages(folders.data());
        // English is the stored choice, so its item is the checked one below.
        DetvikSettings(folders.data()).setValue(DetvikSettings::Key::Language, "English-1033.lang");
        ScriptedDialogs dialogs;
        auto w = makeWindow(folders, dialogs);
        // Files are listed sorted by name, which also fixes the menu positions and the Language_N
        // indices.
        QCOMPARE(w->LanguageFiles(),
                 QStringList({"Deutsch-1031.lang", "English-1033.lang", "Svenska-1053.lang"}));
        QMenu* menu = w->findChild<QMenu*>("mnuFileLanguage");
        QVERIFY(w->MenuAction("mnuFileLanguage")->isEnabled());
        const QList<QAction*> languageItems = menu->actions();
        // One menu item per file.
        QCOMPARE(languageItems.size(), 3);
        const QStringList names = {"Deutsch", "English", "Svenska"};
        for (int i = 0; i < 3; ++i) {
            QAction* item = languageItems[i];
            // Item i is named Language_i and carries i in its tag property; the later tests
            // trigger items by these names.
            QCOMPARE(item->objectName(), QStringLiteral("Language_%1").arg(i));
            QCOMPARE(item->property("tag").toInt(), i);
            // The item text is the file name up to the dash, without code or extension.
            QCOMPARE(item->text(), names[i]);
            QVERIFY(item->isCheckable());
            QVERIFY(item->shortcut().isEmpty());
            // All items share an exclusive action group, so checking one unchecks the others.
            QVERIFY(item->actionGroup() && item->actionGroup()->isExclusive());
            // Only the stored language, English at index 1, is checked.
            QCOMPARE(item->isChecked(), i == 1);
        }
    }

    // No setting and no install code, so English is chosen; the language's texts only reach the
    // widgets on the first show.
    void firstShowAppliesTheLanguageAndFillsTheBands() {
        Folders folders;
        writeStandardLanguages(folders.data());
        ScriptedDialogs dialogs;
        auto w = makeWindow(folders, dialogs);
        w->show();
        // Captions now come from the English file's entries rather than the design.
        QCOMPARE(text(*w, "lblPIR_ActiveMode"), QStringLiteral("EN LABEL-ACTIVE_MODE"));
        QCOMPARE(text(*w, "lblPIR_AlarmTypeMovement"), QStringLiteral("EN LABEL_MOVEMENT"));
        QCOMPARE(text(*w, "gbPIR_PlugNPlay"), QStringLiteral("EN GROUP-PLUG_N_PLAY"));
        QCOMPARE(w->findChild<QTabWidget*>("pgcEdit")->tabText(1), QStringLiteral("EN TAB-RADIO"));
        // The first page is current after the first show.
        QCOMPARE(w->findChild<QTabWidget*>("pgcEdit")->currentIndex(), 0);
        QCOMPARE(w->MenuAction("mnuFileExit")->text(), QStringLiteral("EN FILE-EXIT"));
        QCOMPARE(items(w->Combo("cbbxPIR_ActiveMode")), QStringList({"off", "static", "power save", "door"}));
        QCOMPARE(items(w->Combo("cbbxPIR_IgnoreAck")), QStringList({"No", "Yes"}));
        QCOMPARE(items(w->Combo("cbbxPIR_AlarmTypeBatteryLow")),
                 QStringList({"none", "burglary", "technical", "fire", "technical alarm", "information"}));
        QCOMPARE(items(w->Combo("cbbxPIR_RadioTestIntervalUnits")),
                 QStringList({"EN TEXT-MINUTES", "EN TEXT-HOURS"}));
        QCOMPARE(items(w->Combo("cbbxPIR_ConfigFrequencyBand")).value(0), QStringLiteral(" KOB Standard"));
        // The alarm band list holds seven entries.
        QCOMPARE(w->Combo("cbbxPIR_AlarmFrequencyBand")->count(), 7);
        // Radio protocols and product types are kept as number=name entries in the document's
        // lists rather than in a combo box.
        QCOMPARE(w->Document().Lists.RadioProtocols,
                 QStringList({"1=QARL", "2=DUVOK", "3=QARL+DUVOK", "4=FOLV", "5=ZENTA"}));
        QCOMPARE(w->Document().Lists.ProductTypes, QStringList({"9=BQT540", "25=PIR"}));
        // The service view's rows speak the language as the others do.
        QCOMPARE(text(*w, "lblPIR_WatchdogReset"), QStringLiteral("EN LABEL-WATCHDOG_RESET_COUNTER"));
        // Service rows are translated too, although they are hidden here since no switch is given.
        QCOMPARE(text(*w, "lblPIR_LowBatteryThreshold"), QStringLiteral("EN LABEL-LOW_BATTERY_THRESHOLD"));
        QCOMPARE(text(*w, "lblPIR_AlarmTypeTechnicalFailure"), QStringLiteral("EN LABEL_TECHNICAL_FAILURE"));
        // The labels that keep their design captions.
        for (const char* name :
             {"lblPIR_Dip2_3", "lblPIR_Dip8a", "lblExternalTransmitter", "lblPIR_RadioTxPower"})
            QCOMPARE(
                text(*w, name),
                QString::fromLatin1(
                    std::find_if(std::begin(kControls), std::end(kControls), [name](const ControlRow& r) {
                        // Each listed name has a table row with a caption, so the row found is
                        // dereferenced directly and its design caption compared.
                        return qstrcmp(r.name, name) == 0;
                    })->caption));
        // The default configuration path is the config folder plus Default_PIR.pir, both stored in
        // the settings and held by the window.
        QCOMPARE(iniValue(folders, DetvikSettings::Key::DefaultPirConfig),
                 folders.config() + "Default_PIR.pir");
        QCOMPARE(w->DefaultConfigPath(), folders.config() + "Default_PIR.pir");
    }

    // Qt's own texts (the file choosers' "Look in:", their buttons and columns)
    // follow the language in use, also when it is switched while the program runs.
    void qtsOwnTextsFollowTheLanguage() {
        Folders folders;
        for (const char* name : {"Deutsch-1031.lang", "English-1033.lang", "Svenska-1053.lang"})
            QVERIFY(QFile::copy(QStringLiteral(DETVIK_DATA_DIR "/lang/") + name, folders.data() + name));
        // Svenska is the stored choice, so the Swedish Qt texts are in use right after the first
        // show.
        DetvikSettings(folders.data()).setValue(DetvikSettings::Key::Language, "Svenska-1053.lang");
        ScriptedDialogs dialogs;
        auto w = makeWindow(folders, dialogs);
        w->show();
        // Asks the application's installed translators each time it is called, so every call
        // reflects the translator in use at that moment.
        const auto lookIn = [] { return QCoreApplication::translate("QFileDialog", "Look in:"); };
        QCOMPARE(lookIn(), QStringLiteral("Leta i:"));
        // Texts of Qt's file system model follow the language too.
        QCOMPARE(QCoreApplication::translate("QFileSystemModel", "Date Modified"), QStringLiteral("Ändrad"));
        // Language_0 is Deutsch in the name-sorted order; switching also swaps Qt's own
        // translations.
        w->findChild<QAction*>("Language_0")->trigger(); // Deutsch
        QCOMPARE(lookIn(), QStringLiteral("Suchen in:"));
        w->findChild<QAction*>("Language_1")->trigger(); // English
        // English brings back Qt's untranslated texts.
        QCOMPARE(lookIn(), QStringLiteral("Look in:"));
        // Destroying the window must leave Qt's texts in English.
        w.reset();
        QCOMPARE(lookIn(), QStringLiteral("Look in:"));
    }

    void switchingLanguageChangesTextsButKeepsValues() {
        Folders folders;
        writeStandardLanguages(folders.data());
        DetvikSettings(folders.data()).setValue(DetvikSettings::Key::Language, "English-1033.lang");
        ScriptedDialogs dialogs;
        auto w = makeWindow(folders, dialogs, {"-svcdetails"});
        w->show();
        // Form state is set before the switch so the checks below can show that positions and
        // texts survive it.
        w->Document().Form.setIndex("cbbxPIR_ActiveMode", 3);
        w->Document().Form.setIndex("cbbxPIR_LedAfterAlarm", 1);
        w->Document().Form.setIndex("cbbxPIR_InactivityTimeUnits", 1);
        w->Document().Form.setText("edtPIR_UnitIdCode", "1A2B");
        // Origin Default makes the caption use the default-configuration key, so the caption shows
        // which language it came from.
        w->Document().Origin = OriginDefault;
        w->UpdateCaption();
        QCOMPARE(w->windowTitle(), QStringLiteral("EN FORM_CAPTION-DEFAULT - Detvik"));

        // Language_2 is Svenska in the sorted order.
        w->findChild<QAction*>("Language_2")->trigger();

        QVERIFY(w->findChild<QAction*>("Language_2")->isChecked());
        QVERIFY(!w->findChild<QAction*>("Language_1")->isChecked());
        QCOMPARE(w->LanguageFile(), QStringLiteral("Svenska-1053.lang"));
        // The newly chosen file is written to the settings at once.
        QCOMPARE(iniValue(folders, DetvikSettings::Key::Language), QStringLiteral("Svenska-1053.lang"));
        // The status bar reports the switch with the new language's own text.
        QCOMPARE(w->StatusText(), QStringLiteral("SV language Svenska"));
        // The caption is rebuilt in the new language without a new UpdateCaption call.
        QCOMPARE(w->windowTitle(), QStringLiteral("SV FORM_CAPTION-DEFAULT - Detvik"));
        QCOMPARE(text(*w, "lblPIR_UnitIdCode"), QStringLiteral("SV LABEL-UNIT_ID_CODE"));
        QCOMPARE(text(*w, "gbPIR_Settings"), QStringLiteral("SV GROUP-SETTINGS"));
        QCOMPARE(w->findChild<QTabWidget*>("pgcEdit")->tabText(0), QStringLiteral("SV TAB-SETTINGS"));
        QCOMPARE(w->MenuAction("mnuFile")->text(), QStringLiteral("SV FILE"));
        QCOMPARE(text(*w, "lblPIR_WatchdogReset"), QStringLiteral("SV LABEL-WATCHDOG_RESET_COUNTER"));
        // Labels keeping their design caption are untouched by the switch.
        QCOMPARE(text(*w, "lblPIR_Dip5"), QStringLiteral("DIP5"));
        // Shortcuts: a new one, an unknown text and an empty entry remove the old ones.
        QCOMPARE(w->MenuAction("mnuFileNew")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_N));
        QVERIFY(w->MenuAction("mnuFileOpen")->shortcut().isEmpty());
        QVERIFY(w->MenuAction("mnuFileSave")->shortcut().isEmpty());
        QVERIFY(w->MenuAction("mnuCommWriteToDevice")->shortcut().isEmpty());
        // This shortcut is expected to keep Ctrl+R after the switch.
        QCOMPARE(w->MenuAction("mnuCommReadFromDevice")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
        // Lists keep their positions, now with the Swedish texts.
        QCOMPARE(w->Combo("cbbxPIR_ActiveMode")->currentText(), QStringLiteral("dörr"));
        // LedAfterAlarm index 1 now shows the Swedish text of that item.
        QCOMPARE(w->Combo("cbbxPIR_LedAfterAlarm")->currentText(), QStringLiteral("Ja"));
        QCOMPARE(w->Combo("cbbxPIR_InactivityTimeUnits")->currentIndex(), 1);
        // The units list keeps index 1 while its text changes to the new language.
        QCOMPARE(w->Combo("cbbxPIR_InactivityTimeUnits")->currentText(), QStringLiteral("SV TEXT-HOURS"));
        // The band list still holds seven entries after the refill.
        QCOMPARE(w->Combo("cbbxPIR_AlarmFrequencyBand")->count(), 7);
        // Typed values of edits are not touched by a language switch.
        QCOMPARE(w->Edit("edtPIR_UnitIdCode")->text(), QStringLiteral("1A2B"));
        // The form's text for a list follows the new item text, not the old English one.
        QCOMPARE(w->Document().Form.text("cbbxPIR_LedAfterAlarm"), QStringLiteral("Ja"));
        // Visible states are untouched.
        QVERIFY(w->IsControlShown("edtPIR_RadioXtalError"));

        // Choosing the language in use again reads it again and shows the text again.
        w->SetStatusText(QString());
        // Triggering the already checked item reloads the language, so the status text cleared
        // just before appears again.
        w->findChild<QAction*>("Language_2")->trigger();
        QCOMPARE(w->StatusText(), QStringLiteral("SV language Svenska"));
    }

    void refillComboKeepsOnlyAValidPosition_data() {
        // The previous position is 3; the rows refill with 3 or 4 texts.
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("expected");
        // Three texts have indices 0 to 2, so position 3 is not kept and both widget and form fall
        // back to -1.
        QTest::newRow("three texts") << 3 << -1;
        // With four texts index 3 is still valid and is kept.
        QTest::newRow("four texts") << 4 << 3;
    }
    void refillComboKeepsOnlyAValidPosition() {
        QFETCH(int, count);
        QFETCH(int, expected);
        Folders folders;
        ScriptedDialogs dialogs;
        auto w = makeWindow(folders, dialogs);
        // Five items first, so index 3 is valid before the refill.
        w->RefillCombo("cbbxPIR_PulseCount", {"a", "b", "c", "d", "e"});
        // The position is set through the form; the widget follows it.
        w->Document().Form.setIndex("cbbxPIR_PulseCount", 3);
        QStringList texts;
        for (int i = 0; i < count; ++i)
            texts.append(QString::number(i));
        w->RefillCombo("cbbxPIR_PulseCount", texts);
        QCOMPARE(w->Combo("cbbxPIR_PulseCount")->currentIndex(), expected);
        // The form's index follows the widget after the refill, so the two never disagree.
        QCOMPARE(w->Document().Form.index("cbbxPIR_PulseCount"), expected);
        // The new items replace the old ones completely.
        QCOMPARE(items(w->Combo("cbbxPIR_PulseCount")), texts);
    }

    void captionFollowsTheOrigin_data() {
        // Origin is passed as an int since the column type is int; the caption is the expected
        // title.
        QTest::addColumn<int>("origin");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("caption");
        // No origin leaves only the separator and the program title.
        QTest::newRow("none") << int(OriginNone) << ""
                              << " - Detvik";
        QTest::newRow("default") << int(OriginDefault) << ""
                                 << "EN FORM_CAPTION-DEFAULT - Detvik";
        // A file opened or saved shows its file name without the folder.
        QTest::newRow("opened") << int(OriginOpened) << "/some/folder/unit7.pir"
                                << "unit7.pir - Detvik";
        QTest::newRow("saved") << int(OriginSaved) << "/other/unit7.pir"
                               << "unit7.pir - Detvik";
        // Read from a device: a localized caption, the file name ignored.
        QTest::newRow("device") << int(OriginDevice) << "/x/ignored.pir"
                                << "EN FORM_CAPTION-READ_FROM_DEVICE - Detvik";
    }
    void captionFollowsTheOrigin() {
        QFETCH(int, origin);
        QFETCH(QString, fileName);
        QFETCH(QString, caption);
        Folders folders;
        writeStandardLanguages(folders.data());
        ScriptedDialogs dialogs;
        auto w = makeWindow(folders, dialogs);
        // Applies English directly, without showing, so the caption keys resolve to English texts.
        w->ApplyLanguage(folders.data() + "English-1033.lang");
        w->Document().Origin = origin;
        w->Document().Data.FileName = fileName;
        // The caption is rebuilt on request from the origin and file name set above.
        w->UpdateCaption();
        QCOMPARE(w->windowTitle(), caption);
    }

    void captionBeforeAnyConfigurationIsOnlyTheTitle() {
        Folders folders;
        writeStandardLanguages(folders.data());
        ScriptedDialogs dialogs;
        auto w = makeWindow(folders, dialogs);
        // Shown with a language but no default configuration file, so the origin stays none and
        // only the title remains.
        w->show();
        QCOMPARE(w->windowTitle(), QStringLiteral(" - Detvik"));
    }

    void formStateIsMirroredIntoTheWidgets() {
        Folders folders;
        ScriptedDialogs dialogs;
        auto w = makeWindow(folders, dialogs);
        // A text set by the program is never cut to the typing limit.
        w->Document().Form.setText("edtPIR_LowBatteryThreshold", "10.0");
        QCOMPARE(w->Edit("edtPIR_LowBatteryThreshold")->text(), QStringLiteral("10.0"));
        w->Document().Form.setText("edtPIR_LowBatteryThreshold", "3.6");
        // Setting a text leaves the edit's typing limit of 3 from the table in place.
        QCOMPARE(w->Edit("edtPIR_LowBatteryThreshold")->maxLength(), 3);
        // A new limit set in the form through its Ctl index reaches the widget.
        w->Document().Form.setMaxLength(Ctl::edtPIR_InactivityTime, 4);
        QCOMPARE(w->Edit("edtPIR_InactivityTime")->maxLength(), 4);
        // The enabled state is mirrored the same way.
        w->Document().Form.setEnabled(Ctl::edtPIR_DoorOutPassageTime, false);
        QVERIFY(!w->Edit("edtPIR_DoorOutPassageTime")->isEnabled());
        // Colours: the inactive caption colour, then the normal base colour again.
        QLineEdit* edit = w->Edit("edtPIR_ExitCloseDoorTime");
        // The normal base colour is taken before any change so it can be compared after the reset.
        const QColor normal = edit->palette().color(QPalette::Base);
        w->Document().Form.setColour(Ctl::edtPIR_ExitCloseDoorTime, ColourRole::InactiveCaption);
        // Both the active and the disabled base colours take the inactive caption colour, so the
        // background shows also when the edit is disabled.
        QCOMPARE(edit->palette().color(QPalette::Base), TfrmEdit::InactiveCaptionColour());
        QCOMPARE(edit->palette().color(QPalette::Disabled, QPalette::Base),
                 TfrmEdit::InactiveCaptionColour());
        // Ensures the colour change is visible at all, not equal to the normal base.
        QVERIFY(normal != TfrmEdit::InactiveCaptionColour());
        // The Window role puts the normal base colour back.
        w->Document().Form.setColour(Ctl::edtPIR_ExitCloseDoorTime, ColourRole::Window);
        QCOMPARE(edit->palette().color(QPalette::Base), normal);
        // Combo boxes: items and position.
        w->Document().Form.refillCombo("cbbxPIR_IgnoreAck", {"no", "yes"});
        // Items refilled through the form, then index 1 selected there; the widget shows the
        // second item.
        w->Document().Form.setIndex("cbbxPIR_IgnoreAck", 1);
        QCOMPARE(w->Combo("cbbxPIR_IgnoreAck")->currentText(), QStringLiteral("yes"));
    }

    void userInputReachesTheForm() {
        Folders folders;
        ScriptedDialogs dialogs;
        auto w = makeWindow(folders, dialogs);
        w->show();
        QLineEdit* edit = w->Edit("edtPIR_MovementTimeFrame");
        // Focus first so the key events go to the edit.
        edit->setFocus();
        // Each typed character reaches the form's text for that edit.
        QTest::keyClicks(edit, "12");
        QCOMPARE(w->Document().Form.text("edtPIR_MovementTimeFrame"), QStringLiteral("12"));
        QTest::keyClick(edit, Qt::Key_Backspace);
        // Deleting a character is mirrored as well.
        QCOMPARE(w->Document().Form.text("edtPIR_MovementTimeFrame"), QStringLiteral("1"));

        // Items filled so the arrow key has something to select.
        w->Document().Form.refillCombo("cbbxPIR_IgnoreAck", {"no", "yes"});
        QComboBox* combo = w->Combo("cbbxPIR_IgnoreAck");
        combo->setFocus();
        // The arrow key changes the position in the widget; the form's index must follow it.
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(w->Document().Form.index("cbbxPIR_IgnoreAck"), combo->currentIndex());
        // A real item is selected, not -1.
        QVERIFY(combo->currentIndex() >= 0);
    }

    void rangeMessagesUseTheLocalizedErrorDialog() {
        Folders folders;
        ScriptedDialogs dialogs;
        auto w = makeWindow(folders, dialogs);
        // The scripted dialogs answer the next message with Ok.
        dialogs.answerMessage(Dialog::ResultOk);
        // The button bits passed in include 0xF000 next to ButtonOk; the answer comes back as the
        // call's result.
        QCOMPARE(w->ShowLocalizedDialog("text", Dialog::KindError, Dialog::ButtonOk | 0xF000),
                 int(Dialog::ResultOk));
        // One localized message is recorded with the error kind.
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].kind, int(Dialog::KindError));
        // Only ButtonOk is recorded: the high bits passed in do not reach the dialog.
        QCOMPARE(dialogs.messages[0].buttons, quint16(Dialog::ButtonOk));
    }

    void settingsThatCannotBeWrittenAreReportedAndStartUpGoesOn() {
        Folders folders;
        writeStandardLanguages(folders.data());
        // A folder in place of the settings file: nothing can be written to it.
        QDir(folders.data()).mkdir("Detvik.ini");
        // A folder stands where the settings file should be, so no setting can be written to it.
        ScriptedDialogs dialogs;
        auto w = makeWindow(folders, dialogs);
        w->show();
        // At least one platform message appears, and every error among them names the settings
        // file.
        QVERIFY(!dialogs.platformMessages.isEmpty());
        for (const auto& m : dialogs.platformMessages) {
            if (m.kind == UserDialogs::PlatformKind::Error)
                QVERIFY2(m.text.contains("Detvik.ini"), qPrintable(m.text));
        }
        // Start-up went on: the texts were applied and the default path fixed.
        QCOMPARE(text(*w, "lblPIR_ActiveMode"), QStringLiteral("EN LABEL-ACTIVE_MODE"));
        // Start-up went on despite the failures: texts applied and the default configuration path
        // set.
        QCOMPARE(w->DefaultConfigPath(), folders.config() + "Default_PIR.pir");
    }

    // A Detvik.ini the program must not write is reported in the language's words
    // with the reason as details, both taken from the shipped English file where
    // the language lacks them; a pipe of that name is never waited for; and
    // start-up goes on.
    void settingsProblemsAreReportedWithTheReason_data() {
        // Columns: how the settings file is made unwritable, and the reason expected in the
        // message.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder") << "folder"
                                << "Not a regular file, in English.";
        QTest::newRow("named pipe") << "pipe"
                                    << "Not a regular file, in English.";
        // A named pipe gives the same reason as a folder.
        QTest::newRow("larger than the program reads") << "large"
                                                       << "Larger than 1048576 bytes, in English.";
        // A read-only file gives its own reason.
        QTest::newRow("read-only") << "read-only"
                                   << "Read-only, the setting not saved, in English.";
    }
    void settingsProblemsAreReportedWithTheReason() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        Folders folders;
        writeStandardLanguages(folders.data());
        const QString ini = folders.data() + "Detvik.ini";
        if (kind == "folder") {
            // A directory with the settings file's name.
            QVERIFY(QDir(folders.data()).mkdir("Detvik.ini"));
        } else if (kind == "pipe") {
            // A named pipe with the settings file's name is made through FifoGuard.
            QVERIFY(FifoGuard::make(ini));
        } else if (kind == "read-only") {
            writeFile(ini, "[Detvik]\n");
            // Read permission only, for owner, group and others, so the file cannot be written.
            QVERIFY(QFile::setPermissions(ini, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        } else {
            QFile file(ini);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // QFile::resize extends the file with zero bytes to one past
            // DetvikSettings::MaxFileSize.
            QVERIFY(file.resize(DetvikSettings::MaxFileSize + 1));
        }
        // A temporary folder stands as the shipped folder; QTemporaryDir removes it when the test
        // ends.
        QTemporaryDir shipped;
        // The shipped English file holds only the reasons and the message text, in its FILE
        // section.
        writeFile(shipped.filePath("English-1033.lang"),
                  "[FILE]\nREASON-NOT_A_REGULAR_FILE=Not a regular file, in English.\n"
                  "REASON-FILE_TOO_LARGE_NN=Larger than %s bytes, in English.\n"
                  "REASON-READ_ONLY_SETTING_NOT_SAVED=Read-only, the setting not saved, in English.\n"
                  "MESSAGE-SETTING_NN_NOT_SAVED=Setting %s not saved, in English.\n");
        ScriptedDialogs dialogs;
        // Options are built directly rather than through makeWindow so that shippedFolders can
        // point at the temporary folder.
        StartOptions options;
        options.dataFolder = folders.data();
        options.configFolder = folders.config();
        options.dialogs = &dialogs;
        options.readInstallCode = noInstallCode;
        options.shippedFolders = QStringList{shipped.path()};
        // Declared outside the block so the window outlives the watchdog.
        std::unique_ptr<TfrmEdit> w;
        {
            // The watchdog spans construction and first show; its fired() is read as the settings
            // file having been waited for, per the failure message.
            const FifoWatchdog watchdog(ini);
            w = std::make_unique<TfrmEdit>(options);
            w->show();
            QVERIFY2(!watchdog.fired(), "Detvik.ini was waited for");
        }
        // Only error-kind messages are collected; information messages are ignored.
        QStringList errors;
        for (const auto& m : dialogs.platformMessages)
            if (m.kind == UserDialogs::PlatformKind::Error)
                errors.append(m.text);
        QVERIFY(!errors.isEmpty());
        // The first comes before any language is loaded: its words are the English ones.
        const QRegularExpression english(
            "^Setting [A-Za-z]+ not saved, in English.\n\n" +
            QRegularExpression::escape(QDir::toNativeSeparators(ini) + ": " + reason) + "$");
        // The first error must read exactly: the English message with a setting name, a blank
        // line, then the native path, a colon and the reason; escape() makes the path match
        // literally.
        QVERIFY2(english.match(errors.first()).hasMatch(), qPrintable(errors.first()));
        for (const QString& error : errors) {
            // Every error names the settings file in native form and none carries an
            // undefined-text marker.
            QVERIFY2(error.contains(QDir::toNativeSeparators(ini)), qPrintable(error));
            QVERIFY2(!error.contains("IS UNDEFINED"), qPrintable(error));
        }
        // Start-up went on and applied the language texts.
        QCOMPARE(text(*w, "lblPIR_ActiveMode"), QStringLiteral("EN LABEL-ACTIVE_MODE"));
        // Nothing took the place of what bears the name.
        QCOMPARE(QFileInfo(ini).isFile(), kind == "large" || kind == "read-only");
        // A large file keeps its oversize length: nothing truncated it.
        if (kind == "large")
            QCOMPARE(QFileInfo(ini).size(), DetvikSettings::MaxFileSize + 1);
    }

    void windowIsCentredAndAcceptsDrops() {
        Folders folders;
        ScriptedDialogs dialogs;
        auto w = makeWindow(folders, dialogs);
        // The primary screen's full geometry is the reference for centring.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QSize outer = w->frameGeometry().size();
        // Centred on the frame size with integer division; e.g. screen 1920x1080 at 0,0 and a
        // frame 1160x600 give position (380, 240).
        QCOMPARE(w->pos(), QPoint(screen.left() + (screen.width() - outer.width()) / 2,
                                  screen.top() + (screen.height() - outer.height()) / 2));
        // The window accepts dropped files, and with no default configuration the document has no
        // origin.
        QVERIFY(w->acceptDrops());
        QVERIFY(w->Document().Origin == OriginNone);
    }

    // The values a technician reads off disabled controls (identification, switch
    // presets, the times the active mode switches off) stay readable: text against
    // background at least 4.5:1, while the switched-off times keep a background of
    // their own.
    void disabledValuesAreReadable() {
        Folders folders;
        ScriptedDialogs dialogs;
        writeStandardLanguages(folders.data());
        // Copies the shipped default configuration into the config folder so start-up loads it.
        QFile::copy(QStringLiteral(DETVIK_DATA_DIR "/config/Default_PIR.pir"),
                    folders.config() + "Default_PIR.pir");
        // -svcdetails shows the service rows so their disabled values are checked too.
        auto w = makeWindow(folders, dialogs, {"-svcdetails"});
        w->show();
        // Waits until the window is exposed, so palettes are the ones used on screen.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // The copied default configuration was loaded at start-up.
        QCOMPARE(w->Document().Origin, qint32(OriginDefault));
        // The application's normal base colour, the background the switched-off controls must
        // differ from.
        const QColor white = QApplication::palette().color(QPalette::Active, QPalette::Base);
        int disabled = 0;
        int switchedOff = 0;
        // Each control known to the form; enabled ones are skipped.
        for (const ControlState& state : w->Document().Form.controls()) {
            const QWidget* widget = w->Control(state.name);
            if (widget->isEnabled())
                continue;
            ++disabled;
            // Edits draw text on Base, other controls on Button, so the matching disabled pair is
            // chosen per kind.
            const bool edit = qobject_cast<const QLineEdit*>(widget);
            const QPalette& p = widget->palette();
            const QColor text = p.color(QPalette::Disabled, edit ? QPalette::Text : QPalette::ButtonText);
            const QColor back = p.color(QPalette::Disabled, edit ? QPalette::Base : QPalette::Button);
            // Text against background must reach a contrast of at least 4.5; the failure message
            // carries the measured value.
            QVERIFY2(contrast(text, back) >= 4.5,
                     qPrintable(state.name + QStringLiteral(": %1").arg(contrast(text, back))));
            // Controls coloured with the inactive caption role must keep a background different
            // from the normal base.
            if (state.colour == ColourRole::InactiveCaption) {
                ++switchedOff;
                QVERIFY(back != white);
            }
        }
        // More than ten disabled controls and at least one switched off, so the loop cannot pass
        // while checking almost nothing.
        QVERIFY(disabled > 10);
        QVERIFY(switchedOff > 0);
    }
};

// QTEST_MAIN creates the application and runs every private slot; the .moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestEditWindow)
#include "test_edit_window.moc"

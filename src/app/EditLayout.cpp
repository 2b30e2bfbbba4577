// The controls of the main window: two pages of four groups each, the menu and
// the status bar. Every control carries its design name as objectName and its
// design caption; the language's texts replace most captions when it is shown.
#include "Edit.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Widths of the value controls as designed; heights follow the style.
constexpr int kValueWidth = 145;
// Width of a number edit that sits beside its units drop-down, as in the passive mode group and
// the supervision group.
constexpr int kShortWidth = 57;
// Width of the units drop-downs, and also of the lone value edits placed in the same grid column,
// so that both line up.
constexpr int kUnitsWidth = 129;
// Width of each alarm-type drop-down; only the alarm types group uses it.
constexpr int kAlarmTypeWidth = 209;

// One label and one value control on a grid row: the label's design name, the label's design
// caption and the control's design name. The info, threshold, alarm and radio tables all use it.
struct Row {
    const char* label;
    const char* caption;
    const char* control;
};

} // namespace

namespace {

// Creates the controls of a page, gives each its design name and records it in the window's
// name-to-control hash, so other code can reach any control by its objectName. It holds only a
// reference, so each page-building method makes its own Builder and drops it on return.
class Builder {
public:
    explicit Builder(QHash<QString, QWidget*>& controls) : controls_(controls) {}

    // Names the widget and stores it under that name. A second widget with the same name replaces
    // the first in the hash, as QHash::insert does, though both widgets stay on screen. The widget
    // comes back without a parent and gets one when a layout installed on a widget takes it.
    template <typename W> W* add(W* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        controls_.insert(widget->objectName(), widget);
        return widget;
    }
    QLabel* label(const char* name, const char* caption) {
        auto* l = add(new QLabel(QString::fromLatin1(caption)), name);
        // A text longer than its place (an undefined text, say) is cut at the
        // edge instead of pushing the fixed-size window's columns apart.
        l->setMinimumWidth(1);
        return l;
    }
    // A line edit of fixed width, so the value columns keep their designed widths whatever the
    // labels beside them hold.
    QLineEdit* edit(const char* name, int width) {
        auto* e = add(new QLineEdit, name);
        e->setFixedWidth(width);
        return e;
    }
    QComboBox* combo(const char* name, int width) {
        auto* c = add(new QComboBox, name);
        c->setEditable(false); // a drop-down list: the user picks, never types
        c->setFixedWidth(width);
        return c;
    }
    // A value control named by its prefix: "cbbx" gives a drop-down list.
    QWidget* value(const char* name, int width) {
        // The test on the name's start is case-sensitive: "cbbxPIR_IgnoreAck" becomes a drop-down,
        // while "edtPIR_UnitIdCode" or any other name becomes a line edit.
        if (QLatin1String(name).startsWith(QLatin1String("cbbx")))
            return combo(name, width);
        return edit(name, width);
    }
    // A group box titled with its design caption; grid() gives it its layout.
    QGroupBox* group(const char* name, const char* caption) {
        return add(new QGroupBox(QString::fromLatin1(caption)), name);
    }
    // A horizontal sunken rule two pixels tall, so the grid row it occupies stays thin even when
    // the grid has height to spare.
    QFrame* separator(const char* name) {
        auto* f = add(new QFrame, name);
        f->setFrameShape(QFrame::HLine);
        f->setFrameShadow(QFrame::Sunken);
        f->setFixedHeight(2);
        return f;
    }
    // Installs the grid on the box, so each widget added to it becomes a child of the box. Every
    // group shares these spacings and margins.
    QGridLayout* grid(QGroupBox* box) {
        auto* g = new QGridLayout(box);
        g->setHorizontalSpacing(12);
        g->setVerticalSpacing(6);
        g->setContentsMargins(16, 10, 12, 8);
        return g;
    }

private:
    // Refers to the window's hash, so the entries made here remain after the Builder is gone.
    QHash<QString, QWidget*>& controls_;
};

} // namespace

// Builds the first tab: the settings group on the left and a column of three groups on the right.
// Every named control is recorded in controls_ as it is made.
QWidget* TfrmEdit::BuildSettingsPage() {
    Builder b(controls_);
    auto* page = b.add(new QWidget, "tbsPirSettings");

    // The settings group: a label column, the DIP labels, the read-only column of
    // switch presets and the editable override column.
    QGroupBox* settings = b.group("gbPIR_Settings", "settings");
    QGridLayout* g = b.grid(settings);
    // Row 0 holds only the headings of the read column and the override column; the setting rows
    // start at row 1.
    g->addWidget(b.label("lblPIR_ReadOfSwitches", "read of switches"), 0, 2);
    g->addWidget(b.label("lblPIR_Override", "override when dip1=on"), 0, 3);

    // One setting: its label in column 0, an optional DIP label in column 1, the control that
    // shows the switch preset in column 2, the editable override in column 3, and an optional
    // separator below.
    struct SettingsRow {
        const char* label;
        const char* caption;
        const char* dip; // null: no DIP label
        const char* dipCaption;
        const char* read;
        const char* edit;
        const char* separatorAfter; // null: none
    };
    // The order of this table is the order on screen, from top to bottom.
    const SettingsRow rows[] = {
        {"lblPIR_ActiveMode", "active mode", "lblPIR_Dip2_3", "DIP2, DIP3", "cbbxPIR_ActiveMode_Read",
         "cbbxPIR_ActiveMode", "pnl_Delimiter_1"},
        {"lblPIR_StaticPowerSaveTime", "static, power save time (s)", nullptr, nullptr,
         "edtPIR_StaticPowerSaveTime_Read", "edtPIR_StaticPowerSaveTime", nullptr},
        {"lblPIR_AlarmDelay", "alam delay (s)", "lblPIR_Dip8a", "DIP8",
         "edtPIR_StaticPowerSaveAlarmDelay_Read", "edtPIR_StaticPowerSaveAlarmDelay", "pnl_Delimiter_2"},
        {"lblPIR_DoorOutPassageTime", "door out passage time (s)", "lblPIR_Dip4", "DIP4",
         "edtPIR_DoorOutPassageTime_Read", "edtPIR_DoorOutPassageTime", nullptr},
        {"lblPIR_ExitCloseDoorTime", "exit and close door time (s)", nullptr, nullptr,
         "edtPIR_ExitCloseDoorTime_Read", "edtPIR_ExitCloseDoorTime", nullptr},
        {"lblPIR_MotionTimeWindow", "motion time window (s)", nullptr, nullptr,
         "edtPIR_MotionTimeWindow_Read", "edtPIR_MotionTimeWindow", "pnl_Delimiter_3"},
        {"lblPIR_Sensitivity", "pulse count (sensitivity)", "lblPIR_Dip5", "DIP5", "cbbxPIR_PulseCount_Read",
         "cbbxPIR_PulseCount", nullptr},
        {"lblPIR_MovementTimeFrame", "movement time frame(s)", nullptr, nullptr,
         "edtPIR_MovementTimeFrame_Read", "edtPIR_MovementTimeFrame", "pnl_Delimiter_4"},
        {"lblPIR_OperationLedAfterAlarm", "operation led after alarm", "lblPIR_Dip6", "DIP6",
         "cbbxPIR_LedAfterAlarm_Read", "cbbxPIR_LedAfterAlarm", nullptr},
        {"lblPIR_DetectionLedAfterMovement", "detection led after movement", "lblPIR_Dip7", "DIP7",
         "cbbxPIR_LedAfterMovement_Read", "cbbxPIR_LedAfterMovement", "pnl_Delimiter_6"},
        {"lblPIR_DisableOffMode", "disable off button/mode", "lblPIR_Dip8", "DIP8",
         "cbbxPIR_DisableOffMode_Read", "cbbxPIR_DisableOffMode", nullptr},
    };
    // Each setting takes one row and each separator one more. Traced: active mode is at row 1,
    // pnl_Delimiter_1 at row 2, and the static power save time at row 3. Eleven settings and five
    // separators leave r at 17.
    int r = 1;
    for (const SettingsRow& row : rows) {
        g->addWidget(b.label(row.label, row.caption), r, 0);
        // A setting without a DIP label leaves column 1 of its row empty.
        if (row.dip)
            g->addWidget(b.label(row.dip, row.dipCaption), r, 1, Qt::AlignRight | Qt::AlignVCenter);
        // The name's prefix picks the type: cbbx names give drop-downs and edt names give line
        // edits, for both the preset and the override.
        g->addWidget(b.value(row.read, kValueWidth), r, 2);
        g->addWidget(b.value(row.edit, kValueWidth), r, 3);
        ++r;
        // The separator fills all four columns of a row of its own, and r++ steps past it before
        // the next setting.
        if (row.separatorAfter)
            g->addWidget(b.separator(row.separatorAfter), r++, 0, 1, 4);
    }
    // The label column takes any spare width; the value columns are fixed-width.
    g->setColumnStretch(0, 1);
    // The empty row after the last one takes the spare height, here row 17, so the rows stay
    // packed at the top instead of spreading apart.
    g->setRowStretch(r, 1);

    // The DIP switch text.
    QGroupBox* dip = b.group("gbPIR_DipSwitches", "read of dip switch");
    QGridLayout* gd = b.grid(dip);
    gd->addWidget(b.label("lblPIR_DipSwitches", "dip switches (dip1-dip8)"), 0, 0);
    // Column 2 with column 1 left empty, at the same width as the edits of the general info group
    // below.
    gd->addWidget(b.edit("edtPIR_DipSwitch", kUnitsWidth), 0, 2);
    gd->setColumnStretch(0, 1);

    // Passive mode: the inactivity time and its units.
    QGroupBox* passive = b.group("gbPIR_PassiveMode", "passive mode");
    QGridLayout* gp = b.grid(passive);
    gp->addWidget(b.label("lblPIR_InactivityAlarmTime", "inactivity alarm time (0=off)"), 0, 0);
    // The number and its units share the row: the edit goes in column 1 and the units drop-down in
    // column 2.
    gp->addWidget(b.edit("edtPIR_InactivityTime", kShortWidth), 0, 1);
    gp->addWidget(b.combo("cbbxPIR_InactivityTimeUnits", kUnitsWidth), 0, 2);
    gp->setColumnStretch(0, 1);

    // General information: values only.
    QGroupBox* info = b.group("gbPIR_GeneralInfo", "general info");
    QGridLayout* gi = b.grid(info);
    // Value-only rows: each label is paired with a line edit, whatever the control's prefix.
    const Row infoRows[] = {
        {"lblPIR_ProductionDate", "production date (yymmdd)", "edtPIR_ProductionDate"},
        {"lblPIR_FirmwareType", "firmware type", "edtPIR_Firmwaretype"},
        {"lblPIR_FirmwareVersion", "firmware version", "edtPIR_FirmwareVersion"},
        {"lblPIR_ProductName", "product Name", "edtPIR_ProductName"},
        {"lblPIR_SerialNumber", "serial number", "edtPIR_SerialNumber"},
        {"lblPIR_WatchdogReset", "Watchdog reset counter", "edtPIR_WatchdogReset"},
    };
    int ri = 0;
    // Each edit goes in column 2 with column 1 empty, as in the DIP group. Six rows leave ri at 6
    // for the stretch row.
    for (const Row& row : infoRows) {
        gi->addWidget(b.label(row.label, row.caption), ri, 0);
        gi->addWidget(b.edit(row.control, kUnitsWidth), ri, 2);
        ++ri;
    }
    gi->setColumnStretch(0, 1);
    gi->setRowStretch(ri, 1);

    // Only the general info group has a stretch factor, so the DIP and passive mode groups keep
    // their natural height and general info takes the rest.
    auto* right = new QVBoxLayout;
    right->setSpacing(3);
    right->addWidget(dip);
    right->addWidget(passive);
    right->addWidget(info, 1);

    // Installing the layout on page makes page the parent of every widget that the nested layouts
    // hold.
    auto* h = new QHBoxLayout(page);
    h->setContentsMargins(4, 4, 4, 4);
    h->setSpacing(6);
    // The settings group takes what the right-hand groups leave: its labels are
    // the longest texts of the page.
    h->addWidget(settings, 1);
    // With stretch 0, the right-hand column keeps its natural width.
    h->addLayout(right, 0);
    return page;
}

// Builds the second tab: supervision and alarm types stacked on the left, radio transmitter and
// plug-n-play stacked on the right. Every control goes into controls_.
QWidget* TfrmEdit::BuildRadioPage() {
    Builder b(controls_);
    auto* page = b.add(new QWidget, "tbsPirRadio");

    // Supervision: intervals with their units, and the service-view thresholds.
    QGroupBox* supervision = b.group("gbPIR_Supervision", "supervision");
    QGridLayout* gs = b.grid(supervision);
    // Rows 0 and 2 each hold an interval edit in column 1 and its units in column 2.
    gs->addWidget(b.label("lblPIR_RadioTestAlarmInterval", "radio test alarm interval (0=off)"), 0, 0);
    gs->addWidget(b.edit("edtPIR_RadioTestInterval", kShortWidth), 0, 1);
    gs->addWidget(b.combo("cbbxPIR_RadioTestIntervalUnits", kUnitsWidth), 0, 2);
    gs->addWidget(b.label("lblPIR_MissingAckBeforeSleep", "missing ACK before sleep"), 1, 0);
    // Row 1 has a single edit, placed in column 2 at the units width, so it sits under the units
    // drop-downs.
    gs->addWidget(b.edit("edtPIR_MissingAckBeforeSleep", kUnitsWidth), 1, 2);
    gs->addWidget(b.label("lblPIR_BatteryCheckInterval", "battery check interval (0=off)"), 2, 0);
    gs->addWidget(b.edit("edtPIR_BatteryCheckInterval", kShortWidth), 2, 1);
    gs->addWidget(b.combo("cbbxPIR_BatteryCheckIntervalUnits", kUnitsWidth), 2, 2);
    // The voltage thresholds follow the three fixed rows above them.
    const Row thresholds[] = {
        {"lblPIR_LowBatteryThreshold", "Low battery threshold (V)", "edtPIR_LowBatteryThreshold"},
        {"lblPIR_EmptyBatteryThreshold", "Empty battery threshold (V)", "edtPIR_EmptyBatteryThreshold"},
        {"lblPIR_PirDisableBatteryThreshold", "PIR disable battery threshold (V)",
         "edtPIR_PirDisableBatteryThreshold"},
    };
    // The three thresholds take rows 3 to 5, leaving rs at 6 for the stretch row.
    int rs = 3;
    for (const Row& row : thresholds) {
        gs->addWidget(b.label(row.label, row.caption), rs, 0);
        gs->addWidget(b.edit(row.control, kUnitsWidth), rs, 2);
        ++rs;
    }
    gs->setColumnStretch(0, 1);
    gs->setRowStretch(rs, 1);

    // Alarm types.
    QGroupBox* alarms = b.group("gbPIR_AlarmTypes", "alarm types");
    QGridLayout* ga = b.grid(alarms);
    const Row alarmRows[] = {
        {"lblPIR_AlarmTypeMovement", "movement", "cbbxPIR_AlarmTypeMovement"},
        {"lblPIR_AlarmTypeDoorOut", "door out", "cbbxPIR_AlarmTypeDoorOut"},
        {"lblPIR_AlarmInactivity", "inactivity", "cbbxPIR_AlarmTypeInactivity"},
        {"lblPIR_AlarmTypeButtonShort", "button short press", "cbbxPIR_AlarmTypeButtonShort"},
        {"lblPIR_AlarmTypeTest", "test alarm", "cbbxPIR_AlarmTypeTestAlarm"},
        {"lblPIR_AlarmTypeBatteryLow", "battery low", "cbbxPIR_AlarmTypeBatteryLow"},
        {"lblPIR_AlarmTypeTechnicalFailure", "Technical failure", "cbbxPIR_AlarmTypeTechnicalFailure"},
    };
    int ra = 0;
    for (const Row& row : alarmRows) {
        ga->addWidget(b.label(row.label, row.caption), ra, 0);
        // The alarm rows use two columns: the label, then a wide drop-down in column 1.
        ga->addWidget(b.combo(row.control, kAlarmTypeWidth), ra, 1);
        ++ra;
    }
    ga->setColumnStretch(0, 1);
    ga->setRowStretch(ra, 1);

    // Radio transmitter.
    QGroupBox* radio = b.group("gbPIR_RadioTransmitter", "radio transmitter");
    QGridLayout* gr = b.grid(radio);
    // A mixed table: value() makes the four cbbx names drop-downs and the rest line edits, all at
    // kValueWidth.
    const Row radioRows[] = {
        {"lblPIR_UnitIdCode", "unit id code", "edtPIR_UnitIdCode"},
        {"lblPIR_MaxShort", "max number of short transmissions", "edtPIR_MaxShort"},
        {"lblPIR_MaxLong", "max number for long transmissions", "edtPIR_MaxLong"},
        {"lblPIR_MaxBursts", "max number of bursts", "edtPIR_MaxBursts"},
        {"lblPIR_TimeBetweenBursts", "time between bursts", "edtPIR_TimeBetweenBursts"},
        {"lblPIR_IgnoreReceivedAck", "ignore received ack", "cbbxPIR_IgnoreAck"},
        {"lblPIR_RadioProtocol", "radio protocol", "edtPIR_RadioProtocol"},
        {"lblPIR_TransmitFrequency", "alarm frequency band", "cbbxPIR_AlarmFrequencyBand"},
        {"lblPIR_ConfigFrequencyBand", "Config frequency band", "cbbxPIR_ConfigFrequencyBand"},
        {"lblExternalTransmitter", "External transmitter", "cbbxPIR_ExternalTransmitter"},
        {"lblPIR_RadioXtalError", "Radio XTAL error", "edtPIR_RadioXtalError"},
        {"lblPIR_RadioTxPower", "Radio TX power (dBm)", "edtPIR_RadioTxPower"},
    };
    int rr = 0;
    for (const Row& row : radioRows) {
        gr->addWidget(b.label(row.label, row.caption), rr, 0);
        gr->addWidget(b.value(row.control, kValueWidth), rr, 1);
        ++rr;
    }
    gr->setColumnStretch(0, 1);
    gr->setRowStretch(rr, 1);

    // Plug-n-play.
    QGroupBox* plug = b.group("gbPIR_PlugNPlay", "plug-n-play");
    QGridLayout* gq = b.grid(plug);
    gq->addWidget(b.label("lblPIR_EquipmentType", "equipment type"), 0, 0);
    gq->addWidget(b.edit("edtPIR_EquipmentType", kValueWidth), 0, 1);
    gq->setColumnStretch(0, 1);

    auto* left = new QVBoxLayout;
    left->setSpacing(3);
    // The stretch factors share the left column's spare height between the two groups in the ratio
    // 225 to 262.
    left->addWidget(supervision, 225);
    left->addWidget(alarms, 262);
    auto* right = new QVBoxLayout;
    right->setSpacing(3);
    // Likewise on the right, in the ratio 415 to 71.
    right->addWidget(radio, 415);
    right->addWidget(plug, 71);

    auto* h = new QHBoxLayout(page);
    h->setContentsMargins(4, 4, 4, 4);
    h->setSpacing(6);
    // Both columns have stretch 1, so the spare width is split evenly between them.
    h->addLayout(left, 1);
    h->addLayout(right, 1);
    return page;
}

// Builds the menu bar. Each submenu, item and separator gets its design name and goes into
// actions_, and each item calls its TfrmEdit handler when it is triggered.
void TfrmEdit::BuildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("mnuEdit"));

    // Adds a menu to the bar. The menu and its menu action share the same name, and actions_ keeps
    // the action, so enabling or disabling it by name acts on the whole menu title.
    auto submenu = [&](const char* name, const char* caption) {
        QMenu* menu = bar->addMenu(QString::fromLatin1(caption));
        menu->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        actions_.insert(menu->objectName(), menu->menuAction());
        return menu;
    };
    // Adds an item whose triggered signal calls the given member handler on this window. The
    // window is the connection's context, so the connection ends when the window is destroyed. An
    // empty QKeySequence gives no shortcut.
    auto item = [&](QMenu* menu, const char* name, const char* caption, const QKeySequence& shortcut,
                    void (TfrmEdit::*handler)()) {
        QAction* action = menu->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        actions_.insert(action->objectName(), action);
        return action;
    };
    // Separators are named and stored too, so every design entry can be found in actions_.
    auto separator = [&](QMenu* menu, const char* name) {
        QAction* action = menu->addSeparator();
        action->setObjectName(QString::fromLatin1(name));
        actions_.insert(action->objectName(), action);
    };

    QMenu* file = submenu("mnuFile", "File");
    item(file, "mnuFileNew", "New", QKeySequence(Qt::CTRL | Qt::Key_N), &TfrmEdit::mnuFileNewClick);
    item(file, "mnuFileOpen", "Open...", QKeySequence(Qt::CTRL | Qt::Key_O), &TfrmEdit::mnuFileOpenClick);
    item(file, "mnuFileSave", "Save", QKeySequence(Qt::CTRL | Qt::Key_S), &TfrmEdit::mnuFileSaveClick);
    item(file, "mnuFileSaveAs", "Save as...", QKeySequence(), &TfrmEdit::mnuFileSaveAsClick);
    separator(file, "mnuDelimiter1");
    // Built by hand, not with submenu(), because it sits inside File rather than on the bar. It
    // still gets the same name on the menu and on its action, and it is stored the same way.
    languageMenu_ = file->addMenu(QStringLiteral("Language"));
    languageMenu_->setObjectName(QStringLiteral("mnuFileLanguage"));
    languageMenu_->menuAction()->setObjectName(QStringLiteral("mnuFileLanguage"));
    languageMenu_->menuAction()->setEnabled(false); // until language files are found
    actions_.insert(languageMenu_->objectName(), languageMenu_->menuAction());
    // In an exclusive group, checking one checkable action unchecks the others, so at most one
    // language is marked at a time. No actions are added to it here.
    languageGroup_ = new QActionGroup(this);
    languageGroup_->setExclusive(true);
    item(file, "mnuFileChangeDefaultConfig", "Change default config...", QKeySequence(),
         &TfrmEdit::mnuFileChangeDefaultConfigClick);
    separator(file, "mnuDelimiter2");
    item(file, "mnuFileExit", "Exit", QKeySequence(), &TfrmEdit::mnuFileExitClick);

    QMenu* comm = submenu("mnuComm", "Communication");
    item(comm, "mnuCommReadFromDevice", "Read from device", QKeySequence(Qt::CTRL | Qt::Key_R),
         &TfrmEdit::mnuCommReadFromDeviceClick);
    item(comm, "mnuCommWriteToDevice", "Write to device", QKeySequence(Qt::CTRL | Qt::Key_W),
         &TfrmEdit::mnuCommWriteToDeviceClick);

    QMenu* help = submenu("mnuHelp", "Help");
    item(help, "mnuHelpAbout", "About...", QKeySequence(), &TfrmEdit::mnuHelpAboutClick);
}

// Builds the whole window in order: the menu first, then the tabbed pages as the central widget,
// then the status bar.
void TfrmEdit::BuildWidgets() {
    BuildMenu();

    auto* central = new QWidget;
    central->setObjectName(QStringLiteral("pnlClient"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 4, 0, 0);
    pgcEdit_ = new QTabWidget;
    pgcEdit_->setObjectName(QStringLiteral("pgcEdit"));
    // The tab control is entered in controls_ by hand because no Builder makes it.
    controls_.insert(pgcEdit_->objectName(), pgcEdit_);
    // The tab order follows these calls: the settings page is tab 0 and the radio page is tab 1.
    pgcEdit_->addTab(BuildSettingsPage(), QStringLiteral("pir settings"));
    pgcEdit_->addTab(BuildRadioPage(), QStringLiteral("pir radio"));
    layout->addWidget(pgcEdit_);
    setCentralWidget(central);

    // One simple text; a label keeps it until the next text replaces it (a
    // status bar message would be cleared by the menus' status tips).
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("sbStatus"));
    bar->setSizeGripEnabled(false);
    statusText_ = new QLabel;
    statusText_->setObjectName(QStringLiteral("sbStatusText"));
    // With stretch 1, the label takes the bar's whole width for its text.
    bar->addWidget(statusText_, 1);
    // Only the bar is stored in controls_; the text label is reached through statusText_.
    controls_.insert(bar->objectName(), bar);
}

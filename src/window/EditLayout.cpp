// The controls of the main window: two pages of four groups each, the menu and
// the status bar. Every control carries its design name as objectName and its
// design caption; the language's texts replace most captions when it is shown.
#include "Edit.h"

#include "accessibility/LabelledComboBox.h"
#include "accessibility/ReadOnlyField.h"
#include "accessibility/SeparatorLine.h"
#include "accessibility/StatusNotice.h"
#include "dialogs/WindowPlacement.h"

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
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The controls sit at fixed places, as designed, rather than in layouts: laying
// out about 150 widgets would make the first show noticeably slower. Each page
// scrolls where the screen is too small for the window as designed. The places follow the design, widened
// where the toolkit's font needs more room, so that the longest texts of the shipped languages fit.

// Widths of the value controls as designed; their height is the style's.
constexpr int kValueWidth = 145;
constexpr int kShortWidth = 57;
constexpr int kUnitsWidth = 129;
constexpr int kAlarmTypeWidth = 209;

// Row tops inside a group are the designed ones moved down by this much, because
// the toolkit draws a group's title above its frame rather than on it.
constexpr int kTitleRoom = 8;
// Labels start at this left edge and end this far before their row's control.
constexpr int kLabelLeft = 16;
constexpr int kLabelGap = 8;
// The groups keep this distance from the edge of their page.
constexpr int kPageMargin = 2;

// The settings page: the settings group on the left with its columns, the three
// information groups on the right.
constexpr int kSettingsWidth = 606;
constexpr int kDipRight = 260;
constexpr int kReadLeft = 272;
constexpr int kOverrideLeft = 440;
constexpr int kInfoLeft = 610;
constexpr int kInfoWidth = 526;
constexpr int kInfoValueLeft = 384;
constexpr int kInactivityLeft = 320;

// The radio page: two columns of two groups.
constexpr int kRadioColumnWidth = 565;
constexpr int kRadioRightLeft = 568;
constexpr int kIntervalLeft = 336;
constexpr int kSupervisionValueLeft = 408;
constexpr int kAlarmTypeLeft = 328;
constexpr int kTransmitterValueLeft = 400;

// Rows follow each other this far apart.
constexpr int kRowPitch = 32;
// Both pages are this tall.
constexpr int kPageHeight = 486;

// A page of the window: its controls at their places on a panel that scrolls
// when the window is smaller than designed (a small screen, a large scale
// factor). The focus brings its control into view, whether it moved by Tab, by a
// shortcut or by the program.
class PageScrollArea : public QScrollArea {
public:
    PageScrollArea() {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        // The page itself is no stop for Tab: its controls are.
        setFocusPolicy(Qt::NoFocus);
        // The tab's own background shows through, as on a page without scrolling.
        viewport()->setAutoFillBackground(false);
        ScrollFocusIntoView(this, kRevealMargin);
    }
    // The page as designed, unscrolled: the window's designed size follows from it.
    QSize sizeHint() const override { return widget() ? widget()->minimumSize() : QScrollArea::sizeHint(); }

    // Room kept around a control scrolled into view, so that its label shows too.
    static constexpr int kRevealMargin = 24;
};

class Builder {
public:
    explicit Builder(QHash<QString, QWidget*>& controls) : controls_(controls) {
        QLineEdit probe;
        rowHeight_ = qMax(21, probe.sizeHint().height());
    }

    template <typename W> W* add(W* widget, const char* name, QWidget* parent) {
        widget->setObjectName(QString::fromLatin1(name));
        if (parent)
            widget->setParent(parent);
        controls_.insert(widget->objectName(), widget);
        return widget;
    }
    // A label of the row whose designed top is `top`, vertically centred on the
    // row's controls. A longer text than its place is cut at the place's edge.
    QLabel* label(QWidget* box, const char* name, const char* caption, int left, int top, int width) {
        auto* l = add(new QLabel(QString::fromLatin1(caption)), name, box);
        l->setGeometry(left, top + kTitleRoom, width, rowHeight_);
        return l;
    }
    // A row's label from the left edge up to the gap before the given control.
    QLabel* rowLabel(QWidget* box, const char* name, const char* caption, int top, int controlLeft) {
        return label(box, name, caption, kLabelLeft, top, controlLeft - kLabelGap - kLabelLeft);
    }
    // The label that heads a parameter control's row, as the registry names it.
    QLabel* rowLabel(QWidget* box, Ctl control, int top, int controlLeft) {
        const RowLabel& l = ParamControls::of(control).label;
        return rowLabel(box, l.name, l.caption, top, controlLeft);
    }
    // A parameter edit; one that only shows a value (disabled by design) is a
    // read-only field.
    QLineEdit* edit(QWidget* box, Ctl control, int left, int top, int width) {
        const ParamControl& c = ParamControls::of(control);
        auto* e = add(c.enabled ? new QLineEdit : new ReadOnlyField, c.name, box);
        // Only the window takes dropped files: a path dropped on an edit would
        // become its text past the key filter.
        e->setAcceptDrops(false);
        e->setGeometry(left, top + kTitleRoom, width, rowHeight_);
        return e;
    }
    // A parameter drop-down list, known to assistive technology by its row's label
    // (the window names it with the language's texts).
    QComboBox* combo(QWidget* box, Ctl control, int left, int top, int width) {
        const ParamControl& p = ParamControls::of(control);
        auto* c = add(new LabelledComboBox, p.name, box);
        c->setReadOnly(!p.enabled);
        c->setEditable(false); // a drop-down list: the user picks, never types
        c->setAcceptDrops(false);
        c->setGeometry(left, top + kTitleRoom, width, rowHeight_);
        return c;
    }
    // A parameter control of the kind the registry gives it.
    QWidget* value(QWidget* box, Ctl control, int left, int top, int width) {
        if (ParamControls::of(control).kind() == ControlKind::Combo)
            return combo(box, control, left, top, width);
        return edit(box, control, left, top, width);
    }
    // Rows of a label and one value control, a row every 32 pixels from `top`.
    void rows(QWidget* box, std::initializer_list<Ctl> controls, int top, int controlLeft, int width) {
        for (const Ctl control : controls) {
            rowLabel(box, control, top, controlLeft);
            value(box, control, controlLeft, top, width);
            top += kRowPitch;
        }
    }
    QGroupBox* group(QWidget* page, const char* name, const char* caption, const QRect& place) {
        auto* g = add(new QGroupBox(QString::fromLatin1(caption)), name, page);
        g->setGeometry(place.translated(kPageMargin, kPageMargin));
        return g;
    }
    QFrame* separator(QWidget* box, const char* name, int top, int width) {
        auto* f = add(new SeparatorLine, name, box);
        f->setGeometry(kLabelLeft, top + kTitleRoom, width, 2);
        return f;
    }
    // A page that scrolls (named as the page) and the panel its groups lie on (its widget()).
    QScrollArea* page(const char* name, const char* panelName, int width) {
        auto* area = add(new PageScrollArea, name, nullptr);
        auto* panel = add(new QWidget, panelName, nullptr);
        // Without a layout the panel tells the page its size this way.
        panel->setMinimumSize(width + 2 * kPageMargin, kPageHeight + 2 * kPageMargin);
        area->setWidget(panel);
        return area;
    }

private:
    QHash<QString, QWidget*>& controls_;
    int rowHeight_ = 21;
};

} // namespace

QWidget* TfrmEdit::BuildSettingsPage() {
    Builder b(controls_);
    QScrollArea* scrolled = b.page("tbsPirSettings", "pnlPirSettings", kInfoLeft + kInfoWidth);
    QWidget* page = scrolled->widget();

    // The settings group: a label column, the DIP labels, the read-only column of
    // switch presets and the editable override column.
    QGroupBox* settings = b.group(page, "gbPIR_Settings", "settings", {0, 0, kSettingsWidth, kPageHeight});
    b.label(settings, "lblPIR_ReadOfSwitches", "read of switches", kReadLeft, 24,
            kOverrideLeft - kLabelGap - kReadLeft);
    b.label(settings, "lblPIR_Override", "override when dip1=on", kOverrideLeft, 24,
            kSettingsWidth - kLabelGap - kOverrideLeft);

    // Each row: the switch preset on the left, the override value on the right,
    // the override's label and, where a switch selects the preset, its DIP label.
    struct SettingsRow {
        int top;
        const char* dip; // null: no DIP label
        const char* dipCaption;
        Ctl read;
        Ctl edit;
    };
    const SettingsRow rows[] = {
        {48, "lblPIR_Dip2_3", "DIP2, DIP3", Ctl::cbbxPIR_ActiveMode_Read, Ctl::cbbxPIR_ActiveMode},
        {96, nullptr, nullptr, Ctl::edtPIR_StaticPowerSaveTime_Read, Ctl::edtPIR_StaticPowerSaveTime},
        {128, "lblPIR_Dip8a", "DIP8", Ctl::edtPIR_StaticPowerSaveAlarmDelay_Read,
         Ctl::edtPIR_StaticPowerSaveAlarmDelay},
        {176, "lblPIR_Dip4", "DIP4", Ctl::edtPIR_DoorOutPassageTime_Read, Ctl::edtPIR_DoorOutPassageTime},
        {208, nullptr, nullptr, Ctl::edtPIR_ExitCloseDoorTime_Read, Ctl::edtPIR_ExitCloseDoorTime},
        {240, nullptr, nullptr, Ctl::edtPIR_MotionTimeWindow_Read, Ctl::edtPIR_MotionTimeWindow},
        {288, "lblPIR_Dip5", "DIP5", Ctl::cbbxPIR_PulseCount_Read, Ctl::cbbxPIR_PulseCount},
        {320, nullptr, nullptr, Ctl::edtPIR_MovementTimeFrame_Read, Ctl::edtPIR_MovementTimeFrame},
        {368, "lblPIR_Dip6", "DIP6", Ctl::cbbxPIR_LedAfterAlarm_Read, Ctl::cbbxPIR_LedAfterAlarm},
        {400, "lblPIR_Dip7", "DIP7", Ctl::cbbxPIR_LedAfterMovement_Read, Ctl::cbbxPIR_LedAfterMovement},
        {448, "lblPIR_Dip8", "DIP8", Ctl::cbbxPIR_DisableOffMode_Read, Ctl::cbbxPIR_DisableOffMode},
    };
    for (const SettingsRow& row : rows) {
        int labelEnd = kReadLeft;
        QLabel* dip = nullptr;
        if (row.dip) {
            // The DIP labels keep their design captions in every language, so
            // their width is known here.
            const int dipWidth =
                settings->fontMetrics().horizontalAdvance(QString::fromLatin1(row.dipCaption));
            dip = b.label(settings, row.dip, row.dipCaption, kDipRight - dipWidth, row.top, dipWidth);
            dip->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            labelEnd = kDipRight - dipWidth;
        }
        settingsRows_.append({dip, row.read, row.edit});
        b.rowLabel(settings, row.edit, row.top, labelEnd);
        b.value(settings, row.read, kReadLeft, row.top, kValueWidth);
        b.value(settings, row.edit, kOverrideLeft, row.top, kValueWidth);
    }
    const int separatorWidth = kOverrideLeft + kValueWidth - kLabelLeft;
    const struct {
        const char* name;
        int top;
    } separators[] = {{"pnl_Delimiter_1", 80},
                      {"pnl_Delimiter_2", 160},
                      {"pnl_Delimiter_3", 272},
                      {"pnl_Delimiter_4", 352},
                      {"pnl_Delimiter_6", 432}};
    for (const auto& separator : separators)
        b.separator(settings, separator.name, separator.top, separatorWidth);

    // The DIP switch text.
    QGroupBox* dip = b.group(page, "gbPIR_DipSwitches", "read of dip switch", {kInfoLeft, 0, kInfoWidth, 69});
    b.rowLabel(dip, Ctl::edtPIR_DipSwitch, 24, kInfoValueLeft);
    b.edit(dip, Ctl::edtPIR_DipSwitch, kInfoValueLeft, 24, kUnitsWidth);

    // Passive mode: the inactivity time and its units.
    QGroupBox* passive = b.group(page, "gbPIR_PassiveMode", "passive mode", {kInfoLeft, 72, kInfoWidth, 77});
    b.rowLabel(passive, Ctl::edtPIR_InactivityTime, 24, kInactivityLeft);
    b.edit(passive, Ctl::edtPIR_InactivityTime, kInactivityLeft, 24, kShortWidth);
    b.combo(passive, Ctl::cbbxPIR_InactivityTimeUnits, kInfoValueLeft, 24, kUnitsWidth);

    // General information: values only.
    QGroupBox* info =
        b.group(page, "gbPIR_GeneralInfo", "general info", {kInfoLeft, 152, kInfoWidth, kPageHeight - 152});
    b.rows(info,
           {Ctl::edtPIR_ProductionDate, Ctl::edtPIR_Firmwaretype, Ctl::edtPIR_FirmwareVersion,
            Ctl::edtPIR_ProductName, Ctl::edtPIR_SerialNumber, Ctl::edtPIR_WatchdogReset},
           24, kInfoValueLeft, kUnitsWidth);
    return scrolled;
}

QWidget* TfrmEdit::BuildRadioPage() {
    Builder b(controls_);
    QScrollArea* scrolled = b.page("tbsPirRadio", "pnlPirRadio", kRadioRightLeft + kRadioColumnWidth);
    QWidget* page = scrolled->widget();

    // Supervision: intervals with their units, and the service-view thresholds.
    QGroupBox* supervision =
        b.group(page, "gbPIR_Supervision", "supervision", {0, 0, kRadioColumnWidth, 222});
    b.rowLabel(supervision, Ctl::edtPIR_RadioTestInterval, 24, kIntervalLeft);
    b.edit(supervision, Ctl::edtPIR_RadioTestInterval, kIntervalLeft, 24, kShortWidth);
    b.combo(supervision, Ctl::cbbxPIR_RadioTestIntervalUnits, kSupervisionValueLeft, 24, kUnitsWidth);
    b.rows(supervision, {Ctl::edtPIR_MissingAckBeforeSleep}, 56, kSupervisionValueLeft, kUnitsWidth);
    b.rowLabel(supervision, Ctl::edtPIR_BatteryCheckInterval, 88, kIntervalLeft);
    b.edit(supervision, Ctl::edtPIR_BatteryCheckInterval, kIntervalLeft, 88, kShortWidth);
    b.combo(supervision, Ctl::cbbxPIR_BatteryCheckIntervalUnits, kSupervisionValueLeft, 88, kUnitsWidth);
    b.rows(supervision,
           {Ctl::edtPIR_LowBatteryThreshold, Ctl::edtPIR_EmptyBatteryThreshold,
            Ctl::edtPIR_PirDisableBatteryThreshold},
           120, kSupervisionValueLeft, kUnitsWidth);

    // Alarm types.
    QGroupBox* alarms = b.group(page, "gbPIR_AlarmTypes", "alarm types", {0, 226, kRadioColumnWidth, 260});
    b.rows(alarms,
           {Ctl::cbbxPIR_AlarmTypeMovement, Ctl::cbbxPIR_AlarmTypeDoorOut, Ctl::cbbxPIR_AlarmTypeInactivity,
            Ctl::cbbxPIR_AlarmTypeButtonShort, Ctl::cbbxPIR_AlarmTypeTestAlarm,
            Ctl::cbbxPIR_AlarmTypeBatteryLow, Ctl::cbbxPIR_AlarmTypeTechnicalFailure},
           24, kAlarmTypeLeft, kAlarmTypeWidth);

    // Radio transmitter.
    QGroupBox* radio = b.group(page, "gbPIR_RadioTransmitter", "radio transmitter",
                               {kRadioRightLeft, 0, kRadioColumnWidth, 416});
    b.rows(radio,
           {Ctl::edtPIR_UnitIdCode, Ctl::edtPIR_MaxShort, Ctl::edtPIR_MaxLong, Ctl::edtPIR_MaxBursts,
            Ctl::edtPIR_TimeBetweenBursts, Ctl::cbbxPIR_IgnoreAck, Ctl::edtPIR_RadioProtocol,
            Ctl::cbbxPIR_AlarmFrequencyBand, Ctl::cbbxPIR_ConfigFrequencyBand,
            Ctl::cbbxPIR_ExternalTransmitter, Ctl::edtPIR_RadioXtalError, Ctl::edtPIR_RadioTxPower},
           24, kTransmitterValueLeft, kValueWidth);

    // Plug-n-play.
    QGroupBox* plug = b.group(page, "gbPIR_PlugNPlay", "plug-n-play",
                              {kRadioRightLeft, 420, kRadioColumnWidth, kPageHeight - 420});
    b.rows(plug, {Ctl::edtPIR_EquipmentType}, 24, kTransmitterValueLeft, kValueWidth);
    return scrolled;
}

void TfrmEdit::BuildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("mnuEdit"));

    auto submenu = [&](const char* name, const char* caption) {
        QMenu* menu = bar->addMenu(QString::fromLatin1(caption));
        menu->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        actions_.insert(menu->objectName(), menu->menuAction());
        return menu;
    };
    auto item = [&](QMenu* menu, const char* name, const char* caption, const QKeySequence& shortcut,
                    void (TfrmEdit::*handler)()) {
        QAction* action = menu->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        actions_.insert(action->objectName(), action);
        return action;
    };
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
    separator(file, "mnuDelimiter3");
    item(file, "mnuFileCompare", "Compare with file...", QKeySequence(), &TfrmEdit::mnuFileCompareClick);
    item(file, "mnuFileHistory", "History...", QKeySequence(), &TfrmEdit::mnuFileHistoryClick);
    item(file, "mnuFileRegister", "Register...", QKeySequence(Qt::CTRL | Qt::Key_G),
         &TfrmEdit::mnuFileRegisterClick);
    separator(file, "mnuDelimiter1");
    languageMenu_ = file->addMenu(QStringLiteral("Language"));
    languageMenu_->setObjectName(QStringLiteral("mnuFileLanguage"));
    languageMenu_->menuAction()->setObjectName(QStringLiteral("mnuFileLanguage"));
    languageMenu_->menuAction()->setEnabled(false); // until language files are found
    actions_.insert(languageMenu_->objectName(), languageMenu_->menuAction());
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
    item(comm, "mnuCommSite", "Site...", QKeySequence(), &TfrmEdit::mnuCommSiteClick);
    separator(comm, "mnuDelimiter4");
    // Both on until the settings say otherwise.
    for (QAction* setting : {item(comm, "mnuCommVerifyAfterWrite", "Verify after write", QKeySequence(),
                                  &TfrmEdit::mnuCommVerifyAfterWriteClick),
                             item(comm, "mnuCommKeepHistory", "Keep history", QKeySequence(),
                                  &TfrmEdit::mnuCommKeepHistoryClick)}) {
        setting->setCheckable(true);
        setting->setChecked(true);
    }

    QMenu* help = submenu("mnuHelp", "Help");
    item(help, "mnuHelpSaveTrace", "Save communication trace...", QKeySequence(),
         &TfrmEdit::mnuHelpSaveTraceClick);
    separator(help, "mnuDelimiter5");
    item(help, "mnuHelpAbout", "About...", QKeySequence(), &TfrmEdit::mnuHelpAboutClick);
}

void TfrmEdit::BuildWidgets() {
    BuildMenu();

    auto* central = new QWidget;
    central->setObjectName(QStringLiteral("pnlClient"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 4, 0, 0);
    pgcEdit_ = new QTabWidget;
    pgcEdit_->setObjectName(QStringLiteral("pgcEdit"));
    controls_.insert(pgcEdit_->objectName(), pgcEdit_);
    pgcEdit_->addTab(BuildSettingsPage(), QStringLiteral("pir settings"));
    pgcEdit_->addTab(BuildRadioPage(), QStringLiteral("pir radio"));
    layout->addWidget(pgcEdit_);
    setCentralWidget(central);
    BuildPageShortcuts();

    // One simple text; a label keeps it until the next text replaces it (a
    // status bar message would be cleared by the menus' status tips).
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("sbStatus"));
    bar->setSizeGripEnabled(false);
    // Training mode says so for as long as it lasts, before whatever the status
    // says, where a window wider than the screen still shows it.
    trainingMode_ = new QLabel;
    trainingMode_->setObjectName(QStringLiteral("sbTrainingMode"));
    QFont bold = trainingMode_->font();
    bold.setBold(true);
    trainingMode_->setFont(bold);
    trainingMode_->hide();
    bar->addWidget(trainingMode_);
    statusText_ = new StatusNotice;
    statusText_->setObjectName(QStringLiteral("sbStatusText"));
    bar->addWidget(statusText_, 1);
    // Whether a KOB is connected, at the right for as long as the program runs;
    // the status text beside it keeps its own behaviour.
    kobPresence_ = new QLabel;
    kobPresence_->setObjectName(QStringLiteral("sbKobPresence"));
    kobPresence_->hide();
    bar->addPermanentWidget(kobPresence_);
    controls_.insert(bar->objectName(), bar);
}

void TfrmEdit::FocusFirstControlOf(QWidget* page) {
    for (QWidget* w = page->nextInFocusChain(); w != page; w = w->nextInFocusChain()) {
        if (page->isAncestorOf(w) && w->isEnabled() && w->isVisibleTo(page) &&
            (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            break;
        }
    }
}

// Ctrl+Tab and Ctrl+Shift+Tab turn the pages from any control, and the first
// control of the page shown takes the focus.
void TfrmEdit::BuildPageShortcuts() {
    const auto turn = [this](int step) {
        const int count = pgcEdit_->count();
        pgcEdit_->setCurrentIndex((pgcEdit_->currentIndex() + step + count) % count);
        FocusFirstControlOf(pgcEdit_->currentWidget());
    };
    const struct {
        QKeySequence keys;
        int step;
    } turns[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
    };
    for (const auto& t : turns) {
        auto* shortcut = new QShortcut(t.keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [turn, step = t.step] { turn(step); });
    }
}

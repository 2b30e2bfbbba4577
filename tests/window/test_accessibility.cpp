// What a screen reader is told about the main window, read through Qt's
// accessibility interfaces: every parameter control named by its row's label (and
// column) in each shipped language after a switch at run time, the descriptions,
// the read-only states, the values of disabled controls, the compare marks of the
// page tabs, the separators, the status notice and the History lists.
#include "WindowFixture.h"
#include "lang/TextFormat.h"
#include "params/ConfigCompare.h"
#include "window/History.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

using namespace fixture;

namespace {

// Folder of the language files that ship with the program, fixed at build time through
// DETVIK_DATA_DIR. ShippedWindow copies them from here into the user's data folder, and the
// expected names are worked out from the same files.
const QString LangFolder = QStringLiteral(DETVIK_DATA_DIR "/lang/");

// Sorted by name, so the list, and the language each switch test starts from, is the same on every
// run.
QStringList shippedLanguages() {
    return QDir(LangFolder).entryList({QStringLiteral("*.lang")}, QDir::Files, QDir::Name);
}

// A main window with the shipped language files, started in `start`.
struct ShippedWindow {
    // Declared before `window`, so the folders and scripted dialogs are destroyed after the
    // window, because members go in reverse order.
    Folders folders;
    ScriptedDialogs dialogs;
    std::unique_ptr<TfrmEdit> window;

    explicit ShippedWindow(const QString& start, const QStringList& arguments = {}) {
        // Copies every shipped language into the user's data folder. It then stores `start` as the
        // chosen language before the window is made, so the window opens in it.
        for (const QString& name : shippedLanguages())
            QFile::copy(LangFolder + name, folders.data() + name);
        DetvikSettings(folders.data()).setValue(DetvikSettings::Key::Language, start);
        window = makeWindow(folders, dialogs, arguments);
        window->show();
    }

    // Chooses a language from the Language menu, as the user does.
    void switchTo(const QString& file) {
        // The Language menu's actions are named Language_0, Language_1 and so on, in the order of
        // LanguageFiles(). The file's position there picks its action, and a file the window does
        // not list fails here.
        const qsizetype index = window->LanguageFiles().indexOf(file);
        QVERIFY(index >= 0);
        window->findChild<QAction*>(QStringLiteral("Language_%1").arg(index))->trigger();
        // Proves the switch took effect before any name is read.
        QCOMPARE(window->LanguageFile(), file);
    }

    QAccessibleInterface* accessible(const QString& control) const {
        // Qt's accessibility interface for the named control, which is the object a screen reader
        // asks. name() and description() read its Name and Description texts.
        return QAccessible::queryAccessibleInterface(window->Control(control));
    }
    QString name(const QString& control) const { return accessible(control)->text(QAccessible::Name); }
    QString description(const QString& control) const {
        return accessible(control)->text(QAccessible::Description);
    }
    // The name a screen reader says for a page tab, once the window has named it.
    QString tabName(int index) const {
        // Runs pending events first, so a tab name the window sets after the last change is in
        // place before the tab bar's child at `index` is read.
        QCoreApplication::processEvents();
        QTabBar* tabs = window->findChild<QTabWidget*>(QStringLiteral("pgcEdit"))->tabBar();
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(tabs);
        return bar->child(index)->text(QAccessible::Name);
    }
    // What the tab tells when a screen reader asks where the focus is.
    QString tabDescription(int index) const {
        // Runs pending events for the same reason as tabName, then reads the Description text
        // instead of the Name.
        QCoreApplication::processEvents();
        QTabBar* tabs = window->findChild<QTabWidget*>(QStringLiteral("pgcEdit"))->tabBar();
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(tabs);
        return bar->child(index)->text(QAccessible::Description);
    }
};

// The label of a control's row as the language file gives it.
QString rowLabel(const ParamControl& c, const ListIni& language) {
    // A label with a name gives the text: it is looked up in the language file when it has a
    // section, and otherwise it is its fixed caption. A control without one takes its partner's
    // row label, recursing until some partner has one.
    if (c.label.name)
        return c.label.section ? language.LookupText(c.label.section, c.label.key)
                               : QString::fromLatin1(c.label.caption);
    return rowLabel(ParamControls::of(*c.partner), language);
}

// What a screen reader should call a control, from the registry and the language
// file alone: its row's label, and in the settings group's two columns the column.
QString expectedName(const ParamControl& c, const ListIni& language) {
    const QString name = QString::fromLatin1(c.name);
    // Joins a row label and a column heading with the language's own pattern for a control in a
    // column.
    const auto inColumn = [&language](const QString& label, const char* headingKey) {
        return FormatText(language.LookupText("TAB_1", "TEXT-CONTROL_IN_COLUMN_NN_NN"),
                          {label, language.LookupText("TAB_1", headingKey)});
    };
    // A preset ("..._Read") is named after the control it belongs to, found by dropping the five
    // characters of "_Read", plus the "Read of switches" heading. For example,
    // edtPIR_StaticPowerSaveAlarmDelay_Read becomes "Alarm delay (s), Read of switches".
    if (name.endsWith(QLatin1String("_Read")))
        return inColumn(rowLabel(ParamControls::of(*ParamControls::byName(name.chopped(5))), language),
                        "LABEL-READ_OF_SWITCHES");
    // A control with a "_Read" preset beside it is in the override column, for example "Alarm
    // delay (s), Override when DIP1 = on".
    if (ParamControls::byName(name + QLatin1String("_Read")))
        return inColumn(rowLabel(c, language), "LABEL-OVERRIDE_WHEN_DIP1_IS_ON");
    // A list with a partner is named as a unit of its row, for example "Radio test alarm interval
    // (0 = off), unit".
    if (c.partner && c.kind() == ControlKind::Combo)
        return FormatText(language.LookupText("COMMON", "TEXT-UNIT_OF_NN"), {rowLabel(c, language)});
    return rowLabel(c, language);
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void everyControl_isNamedByItsRowLabel_data();
    void everyControl_isNamedByItsRowLabel();
    void names_inEnglish_data();
    void names_inEnglish();
    void descriptions_tellTheDipSwitchAndThePreset_data();
    void descriptions_tellTheDipSwitchAndThePreset();
    void readOnlyControls_sayTheyAreReadOnly();
    void disabledValues_areToldWithTheirPageTab_data();
    void disabledValues_areToldWithTheirPageTab();
    void switchedOffOverrides_areToldWhileSwitchedOff();
    void compareMarks_areToldOnTheTabAndTheControl();
    void separatorsAndStatus();
    void historyLists_areNamedByTheirLabels();
};

void TestAccessibility::everyControl_isNamedByItsRowLabel_data() {
    QTest::addColumn<QString>("file");
    for (const QString& file : shippedLanguages())
        QTest::newRow(qPrintable(file)) << file;
}

// Each language reached by a switch while the program runs, from another one.
void TestAccessibility::everyControl_isNamedByItsRowLabel() {
    QFETCH(QString, file);
    const QStringList files = shippedLanguages();
    // Starts in the language after `file` in the sorted list, wrapping at the end, so every name
    // comes from a switch at run time. With three files, the third one is reached from the first.
    ShippedWindow w(files.at((files.indexOf(file) + 1) % files.size()),
                    {"-svcdetails", "-externaltransmitter"});
    w.switchTo(file);
    ListIni language;
    // Loaded apart from the window, so the expected names come from the file itself and not from
    // what the window holds.
    language.LoadLanguageFile(LangFolder + file);

    for (const ParamControl& c : ParamControls::all()) {
        const QString control = QString::fromLatin1(c.name);
        const QString name = w.name(control);
        // An empty name fails here, with the control's name as the message, before the comparison
        // can hide which control it was.
        QVERIFY2(!name.isEmpty(), c.name);
        QCOMPARE(name, expectedName(c, language));
        // No accelerator ampersand, no leading or trailing space and no "UNDEFINED" text may reach
        // a screen reader.
        QVERIFY2(!name.contains(u'&') && name == name.trimmed(), qPrintable(control + ": " + name));
        QVERIFY2(!name.contains(QLatin1String("UNDEFINED")), qPrintable(control + ": " + name));
    }
}

void TestAccessibility::names_inEnglish_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("preset") << "edtPIR_StaticPowerSaveAlarmDelay_Read"
                            << "Alarm delay (s), Read of switches";
    QTest::newRow("override") << "edtPIR_StaticPowerSaveAlarmDelay"
                              << "Alarm delay (s), Override when DIP1 = on";
    QTest::newRow("override list") << "cbbxPIR_ActiveMode"
                                   << "Active mode, Override when DIP1 = on";
    QTest::newRow("interval") << "edtPIR_RadioTestInterval"
                              << "Radio test alarm interval (0 = off)";
    QTest::newRow("its units") << "cbbxPIR_RadioTestIntervalUnits"
                               << "Radio test alarm interval (0 = off), unit";
    QTest::newRow("alarm type") << "cbbxPIR_AlarmTypeButtonShort"
                                << "Button, short press";
    QTest::newRow("shown only") << "edtPIR_SerialNumber"
                                << "Serial number";
    QTest::newRow("design caption") << "cbbxPIR_ConfigFrequencyBand"
                                    << "Config frequency band";
}

void TestAccessibility::names_inEnglish() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    // Starts in English directly, with no switch.
    ShippedWindow w(QStringLiteral("English-1033.lang"));
    QCOMPARE(w.name(control), name);
}

void TestAccessibility::descriptions_tellTheDipSwitchAndThePreset_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("description");
    QTest::newRow("override with a DIP switch") << "edtPIR_StaticPowerSaveAlarmDelay"
                                                << "DIP8; Read of switches: 45";
    QTest::newRow("override without one") << "edtPIR_ExitCloseDoorTime"
                                          << "Read of switches: 20";
    QTest::newRow("override list") << "cbbxPIR_ActiveMode"
                                   << "DIP2, DIP3; Read of switches: Power save";
    QTest::newRow("preset with a DIP switch") << "cbbxPIR_LedAfterAlarm_Read"
                                              << "DIP6";
    QTest::newRow("preset without one") << "edtPIR_MotionTimeWindow_Read"
                                        << "";
    QTest::newRow("outside the settings group") << "edtPIR_UnitIdCode"
                                                << "";
}

void TestAccessibility::descriptions_tellTheDipSwitchAndThePreset() {
    QFETCH(QString, control);
    QFETCH(QString, description);
    ShippedWindow w(QStringLiteral("English-1033.lang"));
    // Gives the presets values for the overrides' descriptions to tell: 45, 20, and item 2 of the
    // active mode list, which is told as "Power save". They are set after the window is shown, so
    // the descriptions must follow edits.
    w.window->Document().Form.setText(Ctl::edtPIR_StaticPowerSaveAlarmDelay_Read, QStringLiteral("45"));
    w.window->Document().Form.setText(Ctl::edtPIR_ExitCloseDoorTime_Read, QStringLiteral("20"));
    w.window->Document().Form.setIndex(Ctl::cbbxPIR_ActiveMode_Read, 2);
    // An empty expected description means the control tells nothing beyond its name.
    QCOMPARE(w.description(control), description);
}

void TestAccessibility::readOnlyControls_sayTheyAreReadOnly() {
    ShippedWindow w(QStringLiteral("English-1033.lang"), {"-svcdetails", "-externaltransmitter"});
    for (const ParamControl& c : ParamControls::all()) {
        const QAccessible::State state = w.accessible(QString::fromLatin1(c.name))->state();
        // Disabled by design: they only show what the detector reports.
        QVERIFY2(bool(state.readOnly) == !c.enabled, c.name);
        // A list is never editable text and neither is a disabled control; every enabled edit is.
        if (!c.enabled || c.kind() == ControlKind::Combo)
            QVERIFY2(!state.editable, c.name);
        else
            QVERIFY2(state.editable, c.name);
    }
}

void TestAccessibility::disabledValues_areToldWithTheirPageTab_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("told"); // empty: not told with the tab
    QTest::newRow("serial number") << "edtPIR_SerialNumber"
                                   << "1900001234" << 0 << "Serial number: 1900001234";
    QTest::newRow("firmware version") << "edtPIR_FirmwareVersion"
                                      << "v1.2" << 0 << "Firmware version: v1.2";
    QTest::newRow("DIP switches") << "edtPIR_DipSwitch"
                                  << "1000 0000" << 0 << "DIP switches (DIP1-DIP8): 1000 0000";
    QTest::newRow("radio protocol") << "edtPIR_RadioProtocol"
                                    << "QARL" << 1 << "Radio protocol: QARL";
    // Told by its override value instead.
    QTest::newRow("switch preset") << "edtPIR_StaticPowerSaveAlarmDelay_Read"
                                   << "45" << 0 << "";
    // A control that takes the focus tells its own value.
    QTest::newRow("enabled") << "edtPIR_MaxBursts"
                             << "7" << 1 << "";
    // A row the window does not show.
    QTest::newRow("hidden") << "edtPIR_RadioXtalError"
                            << "0012" << 1 << "";
}

void TestAccessibility::disabledValues_areToldWithTheirPageTab() {
    QFETCH(QString, control);
    QFETCH(QString, value);
    QFETCH(int, page);
    QFETCH(QString, told);
    ShippedWindow w(QStringLiteral("English-1033.lang"));
    // Sets the value through the form by the control's name, before any tab is read.
    w.window->Document().Form.setText(control, value);
    // The tab's name is its page's title alone, however much is disabled.
    QCOMPARE(w.tabName(page), page == 0 ? QStringLiteral("PIR settings") : QStringLiteral("PIR radio"));
    const QString description = w.tabDescription(page);
    // For rows whose `told` is empty, it only checks that the value stays out of the description.
    if (told.isEmpty())
        QVERIFY2(!description.contains(value), qPrintable(description));
    else
        QVERIFY2(description.contains(told), qPrintable(description));
    // With two pages, 1 - page is the other one, and it must never tell this value.
    QVERIFY(!w.tabDescription(1 - page).contains(value));
}

// The edits the active mode switches off keep their values; while they are off
// their page's tab's description tells them, and the presets beside them.
void TestAccessibility::switchedOffOverrides_areToldWhileSwitchedOff() {
    ShippedWindow w(QStringLiteral("English-1033.lang"));
    TfrmEdit& window = *w.window;
    // The override holds 300 and its preset 45 before the mode switches it off.
    window.Document().Form.setText(Ctl::edtPIR_StaticPowerSaveTime, QStringLiteral("300"));
    const QString told = QStringLiteral("Static / power save time (s), Override when DIP1 = on: 300");
    window.Document().Form.setText(Ctl::edtPIR_StaticPowerSaveTime_Read, QStringLiteral("45"));
    // The preset beside it, which its description tells while it takes the focus.
    const QString preset = QStringLiteral("Static / power save time (s), Read of switches: 45");
    window.Document().Form.pickItem(Ctl::cbbxPIR_ActiveMode, 3); // door out: the static time is off
    // Proves the mode really disabled the edit before its tab is read.
    QVERIFY(!window.Control("edtPIR_StaticPowerSaveTime")->isEnabled());
    QVERIFY2(w.tabDescription(0).contains(told), qPrintable(w.tabDescription(0)));
    QVERIFY2(w.tabDescription(0).contains(preset), qPrintable(w.tabDescription(0)));
    // Once the edit is enabled again, it tells its own value, so neither text stays in the tab's
    // description.
    window.Document().Form.pickItem(Ctl::cbbxPIR_ActiveMode, 1); // static: on again
    QVERIFY(window.Control("edtPIR_StaticPowerSaveTime")->isEnabled());
    QVERIFY2(!w.tabDescription(0).contains(told), qPrintable(w.tabDescription(0)));
    QVERIFY2(!w.tabDescription(0).contains(preset), qPrintable(w.tabDescription(0)));
}

void TestAccessibility::compareMarks_areToldOnTheTabAndTheControl() {
    // Starts in Swedish, so the tab's words must come from the window's language.
    ShippedWindow w(QStringLiteral("Svenska-1053.lang"));
    TfrmEdit& window = *w.window;
    ConfigComparison comparison;
    // One differing parameter, edtPIR_MaxBursts, whose value in other.pir is 9, as the expected
    // description shows.
    comparison.parameters.append({Ctl::edtPIR_MaxBursts, {Ctl::edtPIR_MaxBursts}, "3", "9"});
    window.MarkDifferences(comparison, QStringLiteral("other.pir"));
    // edtPIR_MaxBursts is on page 1, so only that tab is named with differences, and page 0 stays
    // plain.
    QVERIFY2(w.tabName(1).startsWith(QLatin1String("PIR-radio, med skillnader")), qPrintable(w.tabName(1)));
    QVERIFY2(!w.tabName(0).contains(QLatin1String("skillnader")), qPrintable(w.tabName(0)));
    QCOMPARE(w.description("edtPIR_MaxBursts"), QStringLiteral("I other.pir: 9"));

    // A switch follows the language.
    w.switchTo(QStringLiteral("Deutsch-1031.lang"));
    QVERIFY2(w.tabName(1).startsWith(QLatin1String("PIR-Funk, mit Unterschieden")), qPrintable(w.tabName(1)));

    // Clearing removes the tab's words and the control's description together.
    window.ClearCompareMarks();
    QVERIFY2(!w.tabName(1).contains(QLatin1String("Unterschieden")), qPrintable(w.tabName(1)));
    QCOMPARE(w.description("edtPIR_MaxBursts"), QString());
}

void TestAccessibility::separatorsAndStatus() {
    ShippedWindow w(QStringLiteral("English-1033.lang"));
    // Each of these separators must be a Separator with no name, so a screen reader passes it
    // without words.
    for (const char* name :
         {"pnl_Delimiter_1", "pnl_Delimiter_2", "pnl_Delimiter_3", "pnl_Delimiter_4", "pnl_Delimiter_6"}) {
        QAccessibleInterface* line = w.accessible(QLatin1String(name));
        QCOMPARE(line->role(), QAccessible::Separator);
        QCOMPARE(line->text(QAccessible::Name), QString());
    }
    w.window->SetStatusText(QStringLiteral("Device 4660 read successfully."));
    QAccessibleInterface* status =
        QAccessible::queryAccessibleInterface(w.window->findChild<QWidget*>(QStringLiteral("sbStatusText")));
    // The Notification role lets a screen reader announce the status as it changes; its name is
    // the text just set.
    QCOMPARE(status->role(), QAccessible::Notification);
    QCOMPARE(status->text(QAccessible::Name), QStringLiteral("Device 4660 read successfully."));
}

void TestAccessibility::historyLists_areNamedByTheirLabels() {
    ListIni language;
    language.LoadLanguageFile(LangFolder + QStringLiteral("English-1033.lang"));
    QTemporaryDir folder;
    TfrmHistory history;
    // The history is filled from an empty temporary folder, so only the lists' names are checked.
    history.Fill(ConfigHistory(folder.path()), language);
    history.show();
    // The labels carry accelerators ("&Detectors"), which a name never says.
    QCOMPARE(QAccessible::queryAccessibleInterface(history.lvDetectors)->text(QAccessible::Name),
             QStringLiteral("Detectors"));
    QCOMPARE(QAccessible::queryAccessibleInterface(history.lvEntries)->text(QAccessible::Name),
             QStringLiteral("Configurations kept"));
}

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"

// File > Compare with file...: the controls it marks, how the marks look in every
// state a control can be in, and when they go.
#include "ShippedLanguages.h"
#include "WindowFixture.h"
#include "comm/SimulatedKob.h"
#include "params/ParamMap.h"
#include "window/Compare.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTreeWidget>

using namespace fixture;

namespace {

using Memory = std::array<quint8, 256>;
using Changes = QList<QPair<int, int>>;

// A text uses %s for its one argument, or %n:s for the argument at position n.
// STATUS-DIFFERENCES_FROM_NN_NN puts its second argument first, which is why the status reads "3
// differences from other.pir" when the file name is argument 0 and the count argument 1.
const char* const CompareTexts = "[COMPARE]\n"
                                 "LABEL-PARAMETER=Parameter\n"
                                 "LABEL-SHOWN_VALUE=Shown\n"
                                 "LABEL-VALUE_IN_NN=In %s\n"
                                 "STATUS-DIFFERENCES_FROM_NN_NN=%1:s differences from %0:s\n"
                                 "TEXT-BYTE_NN_NOT_SHOWN=Byte %s\n"
                                 "TEXT-CONFIGURATIONS_EQUAL_NN=Same as %s\n"
                                 "TEXT-DIFFERENCES_NN=%s differences\n"
                                 "TEXT-HIDDEN_DIFFERENCES_NN=(%s hidden)\n"
                                 "TEXT-NO_VALUE=(empty)\n"
                                 "TEXT-OTHER_VALUE_NN_NN=In %0:s: %1:s\n"
                                 "TEXT-SWITCH_PRESET_NN=%s (preset)\n"
                                 "TITLE-COMPARE_WITH_NN=Compare with %s\n";

// Starts from the English lists and adds the texts the compare path needs: the compare file
// dialog's title and three common texts, each inserted right after its section header, then the
// COMPARE section. If a header were absent, replace() would add nothing.
QByteArray compareLanguage() {
    QByteArray text = languageText("EN", englishLists(), {});
    text.replace("[FILE]\n", "[FILE]\nTITLE-COMPARE_WITH_FILE=Compare title\n");
    text.replace("[COMMON]\n", "[COMMON]\nMESSAGE-INVALID_PRODUCT_TYPE_NN=Unknown product type %s\n"
                               "BUTTON-CLOSE=Close\nTEXT-LABELLED_VALUE_NN_NN=%0:s: %1:s\n");
    return text + CompareTexts;
}

// All 256 bytes, as they are written to a .pir file.
QByteArray bytesOf(const Memory& memory) {
    return QByteArray(reinterpret_cast<const char*>(memory.data()), int(memory.size()));
}

// A window showing `shown.pir`, a typical detector's configuration.
struct CompareWindow {
    // Declared first, so the folders outlive the window.
    Folders folders;
    ScriptedDialogs dialogs;
    std::unique_ptr<TfrmEdit> window;
    // The image written to shown.pir; compareWith derives the other file from it byte by byte.
    Memory shown = SimulatedKob::typicalMemory(0x1234, 25);
    QString shownPath = folders.config() + "shown.pir";
    QString otherPath = folders.config() + "other.pir";
    // What the compare window showed.
    QString title;
    QString summary;
    QStringList rows;
    // What a screen reader is told: the list's name and each row's value cells.
    QString listName;
    QStringList spokenRows;
    QStringList headers;

    // Writes the compare language as the user's English file and shown.pir, then opens it. Every
    // comparison therefore starts from an opened configuration whose file is shownPath.
    CompareWindow() {
        writeFile(folders.data() + "English-1033.lang", compareLanguage());
        writeFile(shownPath, bytesOf(shown));
        window = makeWindow(folders, dialogs);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(window->OpenConfigFile(shownPath));
        // The hook receives the compare dialog when it opens modally, and its return value stands
        // as the result. Here it records what the dialog shows and accepts at once, so nothing
        // waits for a user.
        window->CompareWindow().setModalHook([this](TfrmCompare& c) {
            title = c.windowTitle();
            summary = c.lblSummary->text();
            for (int i = 0; i < c.lvDifferences->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* item = c.lvDifferences->topLevelItem(i);
                // Each row is kept as "label|shown value|other value", the form the expected rows
                // use.
                rows.append(item->text(0) + u'|' + item->text(1) + u'|' + item->text(2));
                // The accessible texts of the two value cells, which are what a screen reader says
                // for them.
                spokenRows.append(item->data(1, Qt::AccessibleTextRole).toString() + u'|' +
                                  item->data(2, Qt::AccessibleTextRole).toString());
            }
            listName = QAccessible::queryAccessibleInterface(c.lvDifferences)->text(QAccessible::Name);
            const QTreeWidgetItem* header = c.lvDifferences->headerItem();
            headers = QStringList{header->text(0), header->text(1), header->text(2)};
            return int(QDialog::Accepted);
        });
    }

    // The other file is `shown` with each (offset, value) byte replaced; {{ParamMap::MaxBursts,
    // 9}} makes it differ in that one byte. The file dialog is scripted to answer other.pir before
    // the menu command asks for a file.
    void compareWith(const Changes& changes) {
        Memory other = shown;
        for (const auto& [offset, value] : changes)
            other[size_t(offset)] = quint8(value);
        writeFile(otherPath, bytesOf(other));
        dialogs.answerFile(otherPath);
        window->mnuFileCompareClick();
    }

    // In the registry's order, so expected lists follow that order and not the order of the
    // changes.
    QStringList marked() const {
        QStringList names;
        for (const ParamControl& c : ParamControls::all())
            if (window->IsMarked(c.id))
                names.append(QString::fromLatin1(c.name));
        return names;
    }
    // The current text of every control, compared before and after to prove that comparing edits
    // nothing.
    QStringList texts() const {
        QStringList all;
        for (const ControlState& c : window->Document().Form.controls())
            all.append(c.currentText());
        return all;
    }
};

} // namespace

class TestCompare : public QObject {
    Q_OBJECT
private slots:
    void compare_marksTheDifferingControls_data();
    void compare_marksTheDifferingControls();
    void marks_stayReadableInEveryState();
    void marks_followEveryEdit_data();
    void marks_followEveryEdit();
    void marks_goWithTheConfiguration_data();
    void marks_goWithTheConfiguration();
    void hiddenRows_areCountedNotListed();
    void enterOnARow_goesToItsControl_data();
    void enterOnARow_goesToItsControl();
    void markFrame_setsTheMarkedFieldApart_data();
    void markFrame_setsTheMarkedFieldApart();
    void compare_fileItCannotCompare_data();
    void compare_fileItCannotCompare();
};

void TestCompare::compare_marksTheDifferingControls_data() {
    QTest::addColumn<QStringList>("edits"); // the user's, before comparing: "control=text" or "control#index"
    QTest::addColumn<Changes>("other");
    QTest::addColumn<QStringList>("marked");
    QTest::addColumn<QStringList>("rows");
    // An identical file marks nothing and lists no row.
    QTest::newRow("the same configuration") << QStringList{} << Changes{} << QStringList{} << QStringList{};
    // Alarm type byte set to 2: the list is marked, and its row shows burglary against technical.
    QTest::newRow("an alarm type") << QStringList{} << Changes{{ParamMap::AlarmTypeInactivity, 2}}
                                   << QStringList{"cbbxPIR_AlarmTypeInactivity"}
                                   << QStringList{"EN LABEL_INACTIVITY|burglary|technical"};
    // The file stores 60 minutes, shown as 1 hour; the user typed 60 minutes.
    QTest::newRow("the same minutes in other units")
        << QStringList{"cbbxPIR_RadioTestIntervalUnits#0", "edtPIR_RadioTestInterval=60"} << Changes{}
        << QStringList{} << QStringList{};
    // Picking minutes alone keeps the digit 1, so 1 minute differs from 1 hour. Both the edit and
    // its unit list are marked, but they make one row.
    QTest::newRow("the same digits in other units")
        << QStringList{"cbbxPIR_RadioTestIntervalUnits#0"} << Changes{}
        << QStringList{"edtPIR_RadioTestInterval", "cbbxPIR_RadioTestIntervalUnits"}
        << QStringList{"EN LABEL-RADIO_TEST_ALARM_INTERVAL|1 EN TEXT-MINUTE|1 EN TEXT-HOUR"};
    // A byte of the preset changes: its row carries "(preset)" and shows 300 against 301.
    QTest::newRow("a switch preset") << QStringList{}
                                     << Changes{{ParamMap::StaticPowerSaveTimePreset + 1, 0x2D}}
                                     << QStringList{"edtPIR_StaticPowerSaveTime_Read"}
                                     << QStringList{"EN LABEL-STATIC_POWER_SAVE_TIME (preset)|300|301"};
    // Byte 80 differs but no control shows it, so it is listed in hex and nothing is marked.
    QTest::newRow("a byte no parameter shows")
        << QStringList{} << Changes{{80, 0x5A}} << QStringList{} << QStringList{"Byte 80|0x00|0x5A"};
}

// Nothing of the configuration shown changes; the differing controls are marked
// with the other value as their tool tip, and listed.
void TestCompare::compare_marksTheDifferingControls() {
    QFETCH(QStringList, edits);
    QFETCH(Changes, other);
    QFETCH(QStringList, marked);
    QFETCH(QStringList, rows);
    CompareWindow w;
    // Edits go through the form before comparing: a "#" picks an item by index, otherwise the text
    // after "=" is set.
    for (const QString& edit : edits) {
        if (edit.contains(u'#'))
            w.window->Document().Form.pickItem(edit.section(u'#', 0, 0), edit.section(u'#', 1).toInt());
        else
            w.window->Document().Form.setText(edit.section(u'=', 0, 0), edit.section(u'=', 1));
    }
    const QStringList textsBefore = w.texts();
    // The raw 256-byte image, so a change that no control's text shows would still fail the test.
    const QByteArray imageBefore(reinterpret_cast<const char*>(w.window->Document().Data.Image), 256);
    const QString caption = w.window->windowTitle();

    w.compareWith(other);

    QCOMPARE(w.marked(), marked);
    QCOMPARE(w.rows, rows);
    QCOMPARE(w.title, QStringLiteral("Compare with other.pir"));
    // The list's accessible name is the dialog's title.
    QCOMPARE(w.listName, w.title);
    // Each value is told with whose it is.
    for (qsizetype i = 0; i < w.rows.size(); ++i) {
        const QStringList cells = w.rows.at(i).split(u'|');
        // With a header of "Shown" and a cell of "300", the cell is spoken as "Shown: 300".
        QCOMPARE(w.spokenRows.at(i), w.headers.at(1) + QStringLiteral(": ") + cells.at(1) + u'|' +
                                         w.headers.at(2) + QStringLiteral(": ") + cells.at(2));
    }
    // With no rows the summary names the file; otherwise it gives the row count, for example "1
    // differences".
    QCOMPARE(w.summary, rows.isEmpty() ? QStringLiteral("Same as other.pir")
                                       : QStringLiteral("%1 differences").arg(rows.size()));
    // The status counts rows even when there are none: "0 differences from other.pir".
    QCOMPARE(w.window->StatusText(), QStringLiteral("%1 differences from other.pir").arg(rows.size()));
    for (const QString& name : marked)
        QVERIFY2(w.window->Control(name)->toolTip().startsWith(QStringLiteral("In other.pir: ")),
                 qPrintable(name));
    QCOMPARE(w.texts(), textsBefore);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(w.window->Document().Data.Image), 256), imageBefore);
    QCOMPARE(w.window->Document().Origin, qint32(OriginOpened));
    QCOMPARE(w.window->Document().Data.FileName, w.shownPath);
    QCOMPARE(w.window->windowTitle(), caption);
    // The comparison asked for exactly one file, titled with the TITLE-COMPARE_WITH_FILE text that
    // compareLanguage inserts.
    QCOMPARE(w.dialogs.fileRequests.size(), 1);
    QCOMPARE(w.dialogs.fileRequests[0].request.title, QStringLiteral("Compare title"));
}

// A marked control reads at 4.5:1 or better whether it is enabled, disabled or
// greyed out by the active mode, edit or list, and keeps its mark when the active
// mode repaints it.
void TestCompare::marks_stayReadableInEveryState() {
    CompareWindow w;
    // Active mode static: the door group is greyed out.
    QCOMPARE(w.window->Document().Form.index(Ctl::cbbxPIR_ActiveMode), 1);
    // Five differences, one for each control in the cases below, so each state gets a marked
    // control.
    w.compareWith({{ParamMap::MaxBursts, 9},
                   {ParamMap::StaticPowerSaveTimePreset + 1, 0x2D},
                   {ParamMap::DoorOutPassageTime + 1, 45},
                   {ParamMap::AlarmTypeInactivity, 2},
                   {ParamMap::PulseCountPresetDip5Off, 3}});
    struct Case {
        const char* control;
        bool enabled;
        bool greyed;
    };
    const Case cases[] = {{"edtPIR_MaxBursts", true, false},
                          {"edtPIR_StaticPowerSaveTime_Read", false, false},
                          {"edtPIR_DoorOutPassageTime", false, true},
                          {"cbbxPIR_AlarmTypeInactivity", true, false},
                          {"cbbxPIR_PulseCount_Read", false, false}};
    for (const Case& c : cases) {
        QWidget* widget = w.window->Control(QLatin1String(c.control));
        QVERIFY2(w.window->IsMarked(ParamForm::idOf(QLatin1String(c.control))), c.control);
        QCOMPARE(widget->isEnabled(), c.enabled);
        // Lists paint Button and ButtonText, and edits paint Base and Text. The colour group is
        // Disabled for a disabled widget, so the colours checked are the ones drawn.
        const bool combo = qobject_cast<QComboBox*>(widget) != nullptr;
        const QPalette::ColorGroup group = c.enabled ? QPalette::Active : QPalette::Disabled;
        const QColor background = widget->palette().color(group, combo ? QPalette::Button : QPalette::Base);
        const QColor text = widget->palette().color(group, combo ? QPalette::ButtonText : QPalette::Text);
        // The background is exactly the mark colour for the control's greyed state, and its text
        // must reach 4.5:1 against it.
        QCOMPARE(background, TfrmEdit::CompareMarkColour(c.greyed));
        QVERIFY2(contrast(background, text) >= 4.5, c.control);
    }
    // The greyed state stays visible beside the mark, and what is painted is the mark.
    QVERIFY(TfrmEdit::CompareMarkColour(true) != TfrmEdit::CompareMarkColour(false));
    QLineEdit* greyed = w.window->Edit(QStringLiteral("edtPIR_DoorOutPassageTime"));
    // A pixel five from the right edge at mid height proves that the mark is what is painted, not
    // only what the palette holds.
    const QImage painted = greyed->grab().toImage();
    QCOMPARE(QColor(painted.pixel(painted.width() - 5, painted.height() / 2)),
             TfrmEdit::CompareMarkColour(true));

    // Door mode switches the door group on: still marked, now as an active edit.
    w.window->Document().Form.pickItem(Ctl::cbbxPIR_ActiveMode, 3);
    QVERIFY(greyed->isEnabled());
    QCOMPARE(greyed->palette().color(QPalette::Active, QPalette::Base), TfrmEdit::CompareMarkColour(false));
    QVERIFY(contrast(greyed->palette().color(QPalette::Active, QPalette::Base),
                     greyed->palette().color(QPalette::Active, QPalette::Text)) >= 4.5);
}

void TestCompare::marks_followEveryEdit_data() {
    // The user's edits, one after the other: "control=text" typed, "control#index" picked.
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("marked");
    QTest::addColumn<int>("count");
    // Changing byte RadioTestInterval + 1 marks both the interval edit and its unit list, which
    // count as one row. That is why four marked controls give a count of 3.
    const QStringList interval{"edtPIR_RadioTestInterval", "cbbxPIR_RadioTestIntervalUnits"};
    // 5 still differs from 9, so all three differences stay.
    QTest::newRow("another value that still differs")
        << QStringList{"edtPIR_MaxBursts=5"}
        << interval + QStringList{"cbbxPIR_AlarmTypeInactivity", "edtPIR_MaxBursts"} << 3;
    // Typing the other file's 9 removes that mark: 2 left.
    QTest::newRow("the other file's value")
        << QStringList{"edtPIR_MaxBursts=9"} << interval + QStringList{"cbbxPIR_AlarmTypeInactivity"} << 2;
    QTest::newRow("the other file's value, then another again")
        << QStringList{"edtPIR_MaxBursts=9", "edtPIR_MaxBursts=5"}
        << interval + QStringList{"cbbxPIR_AlarmTypeInactivity", "edtPIR_MaxBursts"} << 3;
    // edtPIR_MaxShort becomes a new difference: 4. It is listed before edtPIR_MaxBursts by
    // registry order.
    QTest::newRow("an unmarked control made to differ")
        << QStringList{"edtPIR_MaxShort=12"}
        << interval + QStringList{"cbbxPIR_AlarmTypeInactivity", "edtPIR_MaxShort", "edtPIR_MaxBursts"} << 4;
    QTest::newRow("a list's item picked as the other file has it")
        << QStringList{"cbbxPIR_AlarmTypeInactivity#2"} << interval + QStringList{"edtPIR_MaxBursts"} << 2;
}

// After every edit the marks and the count in the status bar tell the differences
// as they stand: a mark goes when the value equals the other file's, and comes
// back, or comes new, when it differs.
void TestCompare::marks_followEveryEdit() {
    QFETCH(QStringList, typed);
    QFETCH(QStringList, marked);
    QFETCH(int, count);
    CompareWindow w;
    w.compareWith(
        {{ParamMap::MaxBursts, 9}, {ParamMap::AlarmTypeInactivity, 2}, {ParamMap::RadioTestInterval + 1, 1}});
    QCOMPARE(w.window->StatusText(), QStringLiteral("3 differences from other.pir"));
    for (const QString& edit : typed) {
        if (edit.contains(u'#')) {
            // setCurrentIndex does not emit activated(), which Qt emits only for a user's choice,
            // so it is emitted by hand to reach the window as a pick.
            QComboBox* list = w.window->Combo(edit.section(u'#', 0, 0));
            const int index = edit.section(u'#', 1).toInt();
            list->setCurrentIndex(index);
            emit list->activated(index);
            continue;
        }
        QLineEdit* control = w.window->Edit(edit.section(u'=', 0, 0));
        // Selecting all and then typing replaces the text key by key, so every keystroke goes
        // through the edit's handlers.
        control->selectAll();
        QTest::keyClicks(control, edit.section(u'=', 1));
    }
    QCOMPARE(w.marked(), marked);
    QCOMPARE(w.window->StatusText(), QStringLiteral("%1 differences from other.pir").arg(count));
    // A control has a tool tip exactly when it is marked.
    for (const ParamControl& c : ParamControls::all()) {
        const QWidget* control = w.window->Control(QString::fromLatin1(c.name));
        QCOMPARE(control->toolTip().isEmpty(), !marked.contains(QString::fromLatin1(c.name)));
    }
    // Still on the radio page only, whose tab says so.
    const QTabWidget* pages = w.window->findChild<QTabWidget*>(QStringLiteral("pgcEdit"));
    // Only page 1's tab carries an icon, since every difference left is on that page.
    QVERIFY(pages->tabIcon(0).isNull());
    QVERIFY(!pages->tabIcon(1).isNull());
}

void TestCompare::marks_goWithTheConfiguration_data() {
    QTest::addColumn<QString>("event");
    QTest::newRow("loading a file") << "load";
    QTest::newRow("New") << "new";
}

// Another configuration ends the comparison: no marks, and an edit marks nothing.
void TestCompare::marks_goWithTheConfiguration() {
    QFETCH(QString, event);
    CompareWindow w;
    writeFile(w.folders.config() + "Default_PIR.pir", bytesOf(w.shown));
    w.compareWith({{ParamMap::MaxBursts, 9}, {ParamMap::AlarmTypeInactivity, 2}});
    QCOMPARE(w.marked().size(), 2);
    // Loading the same file again also ends the comparison, so the marks go with any load, not
    // with a change of content.
    if (event == "load")
        QVERIFY(w.window->LoadConfigFile(w.shownPath));
    else
        w.window->mnuFileNewClick();
    QVERIFY(w.marked().isEmpty());
    QLineEdit* bursts = w.window->Edit(QStringLiteral("edtPIR_MaxBursts"));
    bursts->selectAll();
    QTest::keyClicks(bursts, "5");
    QVERIFY(w.marked().isEmpty());
    QVERIFY(bursts->toolTip().isEmpty());
    // The edit's Base colour is back to the application's palette for it.
    QCOMPARE(bursts->palette().color(QPalette::Active, QPalette::Base),
             QApplication::palette(bursts).color(QPalette::Active, QPalette::Base));
    const QTabWidget* pages = w.window->findChild<QTabWidget*>(QStringLiteral("pgcEdit"));
    QVERIFY(pages->tabIcon(1).isNull());
}

// The rows this view hides (here the service rows) are not listed or marked, but
// counted, and the list says how many.
void TestCompare::hiddenRows_areCountedNotListed() {
    CompareWindow w;
    // No switches are given, so the technical failure row is not shown in this view.
    QVERIFY(!w.window->IsControlShown(QStringLiteral("cbbxPIR_AlarmTypeTechnicalFailure")));
    // Three differences, two of them in rows this view hides.
    w.compareWith(
        {{ParamMap::MaxBursts, 9}, {ParamMap::AlarmTypeTechnicalFailure, 3}, {ParamMap::RadioXtalError, 7}});
    QCOMPARE(w.rows.size(), 1);
    QVERIFY2(w.rows[0].startsWith(QStringLiteral("EN LABEL-MAX_NUMBER_OF_BURSTS|")), qPrintable(w.rows[0]));
    QCOMPARE(w.marked(), QStringList{"edtPIR_MaxBursts"});
    // The summary counts all three and tells how many are hidden; the status also counts all
    // three.
    QCOMPARE(w.summary, QStringLiteral("3 differences (2 hidden)"));
    QCOMPARE(w.window->StatusText(), QStringLiteral("3 differences from other.pir"));
}

void TestCompare::enterOnARow_goesToItsControl_data() {
    QTest::addColumn<QString>("row"); // the row's label
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("focus"); // empty: the list only closes
    QTest::newRow("a control on the other page")
        << "EN LABEL-MAX_NUMBER_OF_BURSTS" << 1 << "edtPIR_MaxBursts";
    // A preset takes no focus: its row's override takes it.
    QTest::newRow("a switch preset") << "EN LABEL-STATIC_POWER_SAVE_TIME (preset)" << 0
                                     << "edtPIR_StaticPowerSaveTime";
    // A byte's row is labelled "Byte 80", and Enter on it only closes the list.
    QTest::newRow("a byte no control shows") << "Byte 80" << 0 << "";
}

// Enter on a row of the list closes it and puts the focus on that row's control,
// on its page, scrolled into view; a byte's row only closes the list.
void TestCompare::enterOnARow_goesToItsControl() {
    QFETCH(QString, row);
    QFETCH(int, page);
    QFETCH(QString, focus);
    CompareWindow w;
    QTabWidget* pages = w.window->findChild<QTabWidget*>(QStringLiteral("pgcEdit"));
    // Starts on page 0, so going to edtPIR_MaxBursts must switch to page 1.
    pages->setCurrentIndex(0);
    // Shows the dialog, selects the one row whose label matches exactly, presses Return and
    // returns the dialog's own result. With no match or several, it returns -1 without touching
    // the list.
    w.window->CompareWindow().setModalHook([row](TfrmCompare& c) {
        const QList<QTreeWidgetItem*> found = c.lvDifferences->findItems(row, Qt::MatchExactly, 0);
        if (found.size() != 1)
            return -1;
        c.show();
        c.lvDifferences->setCurrentItem(found.first());
        QTest::keyClick(c.lvDifferences, Qt::Key_Return);
        return c.result();
    });
    w.compareWith({{ParamMap::MaxBursts, 9}, {ParamMap::StaticPowerSaveTimePreset + 1, 0x2D}, {80, 0x5A}});
    // Return on a row accepts the dialog.
    QCOMPARE(w.window->CompareWindow().result(), int(QDialog::Accepted));
    QCOMPARE(pages->currentIndex(), page);
    if (!focus.isEmpty()) {
        QWidget* control = w.window->Control(focus);
        QCOMPARE(w.window->focusWidget(), control);
        // Each page is a scroll area: the control's rectangle, mapped into the viewport, must lie
        // wholly inside it.
        const QWidget* viewport = qobject_cast<QScrollArea*>(pages->currentWidget())->viewport();
        QVERIFY(viewport->rect().contains(QRect(control->mapTo(viewport, QPoint()), control->size())));
    }
}

void TestCompare::markFrame_setsTheMarkedFieldApart_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("control");
    const QStringList controls{"edtPIR_MaxBursts", "cbbxPIR_AlarmTypeInactivity",
                               "edtPIR_StaticPowerSaveTime_Read", "edtPIR_DoorOutPassageTime",
                               "cbbxPIR_PulseCount_Read"};
    // One row for each shipped language and each of the five controls.
    for (const QString& language : shippedLanguageFiles())
        for (const QString& control : controls)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(control, language))) << language << control;
}

// Measured in a screenshot of the page: around a marked field, where an unmarked
// one shows the page's background, the mark's frame differs from it by 3:1 or
// more, on every side, whatever the field's own state (enabled, a switch preset,
// greyed out by the active mode, a list) and the language.
void TestCompare::markFrame_setsTheMarkedFieldApart() {
    QFETCH(QString, language);
    QFETCH(QString, control);
    Folders folders;
    ScriptedDialogs dialogs;
    useShippedLanguage(folders, language);
    const Memory shown = SimulatedKob::typicalMemory(0x1234, 25);
    writeFile(folders.config() + "shown.pir", bytesOf(shown));
    Memory other = shown;
    for (const auto& [offset, value] : Changes{{ParamMap::MaxBursts, 9},
                                               {ParamMap::AlarmTypeInactivity, 2},
                                               {ParamMap::StaticPowerSaveTimePreset + 1, 0x2D},
                                               {ParamMap::DoorOutPassageTime + 1, 45},
                                               {ParamMap::PulseCountPresetDip5Off, 3}})
        other[size_t(offset)] = quint8(value);
    writeFile(folders.config() + "other.pir", bytesOf(other));
    auto window = makeWindow(folders, dialogs);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(window->OpenConfigFile(folders.config() + "shown.pir"));
    // Accepts the compare list at once; only the marks on the page are measured.
    window->CompareWindow().setModalHook([](TfrmCompare&) { return int(QDialog::Accepted); });

    QWidget* field = window->Control(control);
    // The field's parent is grabbed so the pixels around the field are in the image. Three parents
    // up is the page, made current first so the grab is of the page being shown.
    QWidget* group = field->parentWidget();
    const auto screenshot = [&] {
        window->findChild<QTabWidget*>(QStringLiteral("pgcEdit"))
            ->setCurrentWidget(group->parentWidget()->parentWidget()->parentWidget());
        return group->grab().toImage();
    };
    // Taken before comparing, so each pixel can be set against the same pixel once marked.
    const QImage unmarked = screenshot();
    dialogs.answerFile(folders.config() + "other.pir");
    window->mnuFileCompareClick();
    QVERIFY(window->IsMarked(ParamForm::idOf(control)));
    const QImage marked = screenshot();

    // Just outside the field, in the middle of each side.
    const qreal ratio = marked.devicePixelRatio();
    const QRect r = field->geometry();
    // Two pixels outside each side, at its middle, where an unmarked field shows the page's
    // background.
    const QPoint outside[] = {{r.left() - 2, r.center().y()},
                              {r.right() + 2, r.center().y()},
                              {r.center().x(), r.top() - 2},
                              {r.center().x(), r.bottom() + 2}};
    for (const QPoint& p : outside) {
        const QPoint pixel(qRound(p.x() * ratio), qRound(p.y() * ratio));
        // Contrast between the marked and unmarked colour of the same pixel must be at least 3:1.
        const double ratioSeen = contrast(QColor(marked.pixel(pixel)), QColor(unmarked.pixel(pixel)));
        QVERIFY2(ratioSeen >= 3.0, qPrintable(QStringLiteral("%1 at %2,%3: %4:1")
                                                  .arg(control)
                                                  .arg(p.x())
                                                  .arg(p.y())
                                                  .arg(ratioSeen, 0, 'f', 2)));
    }
}

void TestCompare::compare_fileItCannotCompare_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    // A memory whose product type the window cannot show; the message ends with that type, 10.
    Memory type10 = SimulatedKob::typicalMemory(0x0A10, 10);
    QTest::newRow("a product type the program cannot show") << bytesOf(type10) << "Unknown product type 10";
    // 100 zero bytes, shorter than the 256-byte image.
    QTest::newRow("too short") << QByteArray(100, '\0') << "MESSAGE-COULD_NOT_LOAD_SELECTED_CONFIGURATION\n";
}

void TestCompare::compare_fileItCannotCompare() {
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    CompareWindow w;
    writeFile(w.otherPath, content);
    w.dialogs.answerFile(w.otherPath);
    // Scripts the OK that closes the error message.
    w.dialogs.answerMessage(Dialog::ResultOk);
    w.window->mnuFileCompareClick();
    QCOMPARE(w.dialogs.messages.size(), 1);
    QVERIFY2(w.dialogs.messages[0].text.startsWith(message), qPrintable(w.dialogs.messages[0].text));
    QCOMPARE(w.dialogs.messages[0].kind, int(Dialog::KindError));
    QVERIFY(w.marked().isEmpty());
    // The hook never ran, so no list was shown.
    QVERIFY(w.title.isEmpty()); // no list shown
}

QTEST_MAIN(TestCompare)
#include "test_compare.moc"

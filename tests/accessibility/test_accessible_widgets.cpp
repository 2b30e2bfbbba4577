// What the program's own widgets tell assistive technology, read through Qt's
// accessibility interfaces as a screen reader reads them.
#include "accessibility/AccessibleInterfaces.h"
#include "accessibility/AccessibleText.h"
#include "accessibility/CurrentItemFocus.h"
#include "accessibility/FramePanel.h"
#include "accessibility/LabelledComboBox.h"
#include "accessibility/ReadOnlyField.h"
#include "accessibility/SeparatorLine.h"
#include "accessibility/StatusNotice.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QGroupBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QAccessibleInterface* accessible(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

// The tests expect the range 0 to -1 to return the whole text. A widget with no text interface
// yields a marker string instead of a null dereference, so the gap shows up as a failed
// comparison.
QString allText(QAccessibleInterface* iface) {
    QAccessibleTextInterface* text = iface->textInterface();
    return text ? text->text(0, -1) : QStringLiteral("<no text interface>");
}

// A group box titled "Settings" (the title Qt would name its controls by) holding
// one label and the widget under test.
struct Group {
    // The box is a member, and the layout reparents the widget under test into it. The widget is
    // therefore destroyed with the Group at the end of each test, which is why the tests create
    // widgets with new and never delete them.
    QGroupBox box{QStringLiteral("Settings")};
    QLabel* label = new QLabel(&box);
    explicit Group(QWidget* widget) {
        auto* layout = new QVBoxLayout(&box);
        layout->addWidget(label);
        layout->addWidget(widget);
        box.show();
    }
};

} // namespace

class TestAccessibleWidgets : public QObject {
    Q_OBJECT

private slots:
    // Each _data slot fills a table, and QTest runs the slot of the same name once per row,
    // reading the columns with QFETCH.
    void accessibleName_data();
    void accessibleName();
    void comboName_data();
    void comboName();
    void comboValue_followsTheItemShown();
    void comboState_data();
    void comboState();
    void lineEdit_boundaryQueries_data();
    void lineEdit_boundaryQueries();
    void lineEdit_attributesCoverTheText_data();
    void lineEdit_attributesCoverTheText();
    void lineEdit_editsGoThroughTheValidator();
    void lineEdit_namedByItsLabel();
    void readOnlyField_isReadOnlyNotEditable();
    void readOnlyField_name_data();
    void readOnlyField_name();
    void separator_isALineWithoutName();
    void framePanel_isAPanelNotAWindowFrame();
    void statusNotice_isANotificationNamedByItsText();
    void statusNotice_announcesOnceItsWindowIsActive();
    void statusNotice_pacedToOneAnnouncementPerInterval();
    void itemView_tellsItsCurrentItemWhenFocused();
};

// Each row traces AccessibleName. A single ampersand marks an accelerator and is dropped, and a
// doubled one becomes one shown ampersand. Leading and trailing blanks are trimmed, a line break
// becomes a space, and empty text stays empty.
void TestAccessibleWidgets::accessibleName_data() {
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "Serial number"
                           << "Serial number";
    QTest::newRow("accelerator") << "&Detectors"
                                 << "Detectors";
    QTest::newRow("accelerator inside") << "Co&mpare with file..."
                                        << "Compare with file...";
    QTest::newRow("shown ampersand") << "Save && close"
                                     << "Save & close";
    // The lone ampersand at the end marks no letter and is dropped, and the blank it leaves at the
    // end is trimmed too.
    QTest::newRow("ampersand at the end") << "Options &"
                                          << "Options";
    QTest::newRow("padded list text") << " KOB Standard"
                                      << "KOB Standard";
    QTest::newRow("lines") << "Connect the KOB.\nEnter the serial number."
                           << "Connect the KOB. Enter the serial number.";
    QTest::newRow("empty") << ""
                           << "";
}

void TestAccessibleWidgets::accessibleName() {
    QFETCH(QString, shown);
    QFETCH(QString, name);
    QCOMPARE(AccessibleName(shown), name);
}

// Each row traces the order in which a combo box gets its name. The accessible name set on it
// wins, even over a buddy label. Without one, the buddy label's text is used with its accelerator
// dropped. Without either, the shown item with its padding trimmed is used, never the group's
// title.
void TestAccessibleWidgets::comboName_data() {
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<QString>("buddyText");
    QTest::addColumn<QString>("name");
    QTest::newRow("its accessible name") << "Alarm frequency band"
                                         << ""
                                         << "Alarm frequency band";
    QTest::newRow("the accessible name before the buddy") << "Alarm frequency band"
                                                          << "Band"
                                                          << "Alarm frequency band";
    QTest::newRow("the buddy label without its accelerator") << ""
                                                             << "&Config frequency band"
                                                             << "Config frequency band";
    // Qt's own combo box would say the group's title here, or only its item.
    QTest::newRow("nothing names it: the item, never the group") << ""
                                                                 << ""
                                                                 << "KOB Standard";
}

void TestAccessibleWidgets::comboName() {
    QFETCH(QString, accessibleName);
    QFETCH(QString, buddyText);
    QFETCH(QString, name);
    // The items carry a leading blank, so the last row also checks that the fallback item name is
    // trimmed.
    auto* combo = new LabelledComboBox;
    combo->addItems({QStringLiteral(" KOB Standard"), QStringLiteral(" 868.2 MHz")});
    combo->setAccessibleName(accessibleName);
    Group group(combo);
    group.label->setText(buddyText);
    // A buddy is set only when the row has text for it, so the first and last rows test a combo
    // box that no label points at.
    if (!buddyText.isEmpty())
        group.label->setBuddy(combo);

    QAccessibleInterface* iface = accessible(combo);
    QCOMPARE(iface->role(), QAccessible::ComboBox);
    QCOMPARE(iface->text(QAccessible::Name), name);
}

void TestAccessibleWidgets::comboValue_followsTheItemShown() {
    auto* combo = new LabelledComboBox;
    combo->addItems({QStringLiteral(" KOB Standard"), QStringLiteral(" 868.2 MHz")});
    combo->setAccessibleName(QStringLiteral("Alarm frequency band"));
    Group group(combo);
    QAccessibleInterface* iface = accessible(combo);
    // Screen readers take a combo box's value from its text.
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("KOB Standard"));
    // The text interface gives the same trimmed text as the value.
    QCOMPARE(allText(iface), QStringLiteral("KOB Standard"));
    combo->setCurrentIndex(1);
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("868.2 MHz"));
    QCOMPARE(allText(iface), QStringLiteral("868.2 MHz"));
    // Nine characters is the length of the second item without its leading blank, so offsets count
    // in the trimmed text. Asking for offsets 3 to 100 returns ".2 MHz": an end past the text is
    // cut at its length.
    QCOMPARE(iface->textInterface()->characterCount(), 9);
    QCOMPARE(iface->textInterface()->text(3, 100), QStringLiteral(".2 MHz"));
    // With index -1 no item is shown, and the text is then empty rather than the last item.
    combo->setCurrentIndex(-1);
    QCOMPARE(allText(iface), QString());
    // The name stays the label whatever the item.
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Alarm frequency band"));
}

void TestAccessibleWidgets::comboState_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("a choice") << false << true;
    QTest::newRow("a value shown only") << true << false;
}

// In both rows the combo box is never editable and always expandable. Its readOnly and disabled
// states follow the widget's own settings.
void TestAccessibleWidgets::comboState() {
    QFETCH(bool, readOnly);
    QFETCH(bool, enabled);
    auto* combo = new LabelledComboBox;
    combo->addItems({QStringLiteral("No"), QStringLiteral("Yes")});
    combo->setReadOnly(readOnly);
    combo->setEnabled(enabled);
    Group group(combo);
    QAccessibleInterface* iface = accessible(combo);
    const QAccessible::State state = iface->state();
    QCOMPARE(bool(state.readOnly), readOnly);
    QCOMPARE(bool(state.disabled), !enabled);
    QVERIFY(!state.editable);
    QVERIFY(state.expandable);
    // The list that pops up is its child, as with Qt's own combo box.
    QCOMPARE(iface->childCount(), 1);
    // The popup list is the only child, and indexOfChild must map it back to 0 so that child
    // lookups and index lookups agree.
    QCOMPARE(iface->child(0)->object(), combo->view());
    QCOMPARE(iface->indexOfChild(iface->child(0)), 0);
}

// Word, character and line queries on a field's text are answered at once from
// the text (a screen reader asks them on Ctrl+Left/Right), for an edit and for a
// read-only field alike.
void TestAccessibleWidgets::lineEdit_boundaryQueries_data() {
    // Each row gives the text, a boundary kind, a query direction and offset, then the expected
    // piece and its start and end. The loop adds every row twice, once for an editable QLineEdit
    // and once for a ReadOnlyField.
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("boundary");
    QTest::addColumn<int>("step"); // -1 before, 0 at, 1 after
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("piece");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    // The boundary types are stored as ints in the table and converted back to
    // QAccessible::TextBoundaryType in the test.
    const int word = QAccessible::WordBoundary;
    const int character = QAccessible::CharBoundary;
    const int line = QAccessible::LineBoundary;
    for (const bool readOnly : {false, true}) {
        const char* kind = readOnly ? "read-only" : "edit";
        // Offset 1 lies inside "60", so the word at that offset is both digits, from 0 to 2.
        QTest::addRow("%s: the word of a two-digit value", kind)
            << readOnly << "60" << word << 0 << 1 << "60" << 0 << 2;
        // At offset 2, the end of "60", no word starts, so the piece is empty and both bounds sit
        // at 2.
        QTest::addRow("%s: the word at the end", kind) << readOnly << "60" << word << 0 << 2 << "" << 2 << 2;
        // Before offset 2 lies the whole word "60", from 0 to 2.
        QTest::addRow("%s: the word before the end", kind)
            << readOnly << "60" << word << -1 << 2 << "60" << 0 << 2;
        // After offset 0 no further word follows in "60", so the piece is empty at 2 to 2.
        QTest::addRow("%s: no word after the last", kind)
            << readOnly << "60" << word << 1 << 0 << "" << 2 << 2;
        // Offset 1 is inside the first word, so nothing comes before it: an empty piece at 0 to 0.
        QTest::addRow("%s: no word before the first", kind)
            << readOnly << "60" << word << -1 << 1 << "" << 0 << 0;
        // In "v1.2 rc3", the piece after offset 1 (inside "v1") is the dot alone, from 2 to 3, so
        // the dot counts as a piece of its own between "v1" and "2".
        QTest::addRow("%s: the blank after a word", kind)
            << readOnly << "v1.2 rc3" << word << 1 << 1 << "." << 2 << 3;
        // Offset 2 is the blank in "12 34". The piece after it is "34", from 3 to 5; the blank is
        // not returned as a piece.
        QTest::addRow("%s: the word after the blank", kind)
            << readOnly << "12 34" << word << 1 << 2 << "34" << 3 << 5;
        // Offset 9 of a ten-digit value is its last digit, spanning 9 to 10.
        QTest::addRow("%s: a character", kind)
            << readOnly << "1900001234" << character << 0 << 9 << "4" << 9 << 10;
        // The field has one line, so the line at any offset is the whole text, from 0 to 9.
        QTest::addRow("%s: the line", kind)
            << readOnly << "1000 0001" << line << 0 << 3 << "1000 0001" << 0 << 9;
        // An empty text gives an empty piece with both bounds at 0.
        QTest::addRow("%s: an empty field", kind) << readOnly << "" << word << 0 << 0 << "" << 0 << 0;
        // Offset 7 lies past the two-character text and is answered as at its end: an empty piece
        // at 2 to 2.
        QTest::addRow("%s: an offset beyond the text", kind)
            << readOnly << "60" << word << 0 << 7 << "" << 2 << 2;
    }
}

void TestAccessibleWidgets::lineEdit_boundaryQueries() {
    QFETCH(bool, readOnly);
    QFETCH(QString, text);
    QFETCH(int, boundary);
    QFETCH(int, step);
    QFETCH(int, offset);
    QFETCH(QString, piece);
    QFETCH(int, start);
    QFETCH(int, end);
    // Installs the program's own interfaces, so the queries below reach them and not Qt's
    // defaults.
    InstallAccessibleInterfaces();
    // A ReadOnlyField is handled as a QLineEdit here, so the same queries run against both kinds.
    QLineEdit* edit = readOnly ? new ReadOnlyField : new QLineEdit;
    edit->setText(text);
    Group group(edit);
    QAccessibleTextInterface* iface = accessible(edit)->textInterface();
    QVERIFY(iface);
    const auto type = QAccessible::TextBoundaryType(boundary);
    // Both outputs start at -5, a value no row expects, so a query that never writes them fails
    // the comparison.
    int from = -5;
    int to = -5;
    // The step column chooses the query: a negative step asks before the offset, a positive step
    // after it, and zero at it.
    const QString got = step < 0   ? iface->textBeforeOffset(offset, type, &from, &to)
                        : step > 0 ? iface->textAfterOffset(offset, type, &from, &to)
                                   : iface->textAtOffset(offset, type, &from, &to);
    QCOMPARE(got, piece);
    QCOMPARE(from, start);
    QCOMPARE(to, end);
}

// The text attributes (none) cover every character: attributes that cover none
// make a screen reader leave out a value's last character.
void TestAccessibleWidgets::lineEdit_attributesCoverTheText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    // Offset 9 is the last character of a ten-character value. The reported range must still run
    // from 0 to 10.
    QTest::newRow("a value, asked at its last character") << "1900001234" << 9;
    // Offset 2 equals the length of "60", one past the last character. The range must still be 0
    // to 2.
    QTest::newRow("a value, asked at its end") << "60" << 2;
    QTest::newRow("an empty field") << "" << 0;
}

void TestAccessibleWidgets::lineEdit_attributesCoverTheText() {
    QFETCH(QString, text);
    QFETCH(int, offset);
    InstallAccessibleInterfaces();
    auto* edit = new QLineEdit(text);
    Group group(edit);
    QAccessibleInterface* iface = accessible(edit);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    int start = -1;
    int end = -1;
    // The returned attribute string is not checked, only the range written to start and end.
    iface->textInterface()->attributes(offset, &start, &end);
    QCOMPARE(start, 0);
    QCOMPARE(end, int(text.size()));
    QCOMPARE(iface->text(QAccessible::Value), text);
    QCOMPARE(allText(iface), text);
}

// Text that assistive technology puts into an edit passes the edit's validator as
// typed text does; a read-only field offers no editing at all.
void TestAccessibleWidgets::lineEdit_editsGoThroughTheValidator() {
    InstallAccessibleInterfaces();
    auto* edit = new QLineEdit(QStringLiteral("12"));
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    Group group(edit);
    QAccessibleEditableTextInterface* editing = accessible(edit)->editableTextInterface();
    QVERIFY(editing);
    // The validator accepts digits only, so inserting "x" is refused and the text stays "12".
    editing->insertText(2, QStringLiteral("x"));
    QCOMPARE(edit->text(), QStringLiteral("12"));
    // Offset 2 is the end of "12", so this insertion appends and gives "123".
    editing->insertText(2, QStringLiteral("3"));
    QCOMPARE(edit->text(), QStringLiteral("123"));
    // Replaces offsets 0 to 1, the leading "1", giving "923".
    editing->replaceText(0, 1, QStringLiteral("9"));
    QCOMPARE(edit->text(), QStringLiteral("923"));
    // Deletes offsets 1 to 3, the "23", leaving "9".
    editing->deleteText(1, 3);
    QCOMPARE(edit->text(), QStringLiteral("9"));
    // Once the edit is read-only it offers no editable text interface, and its state reports
    // readOnly.
    edit->setReadOnly(true);
    QVERIFY(!accessible(edit)->editableTextInterface());
    QVERIFY(accessible(edit)->state().readOnly);
}

void TestAccessibleWidgets::lineEdit_namedByItsLabel() {
    InstallAccessibleInterfaces();
    auto* edit = new QLineEdit;
    Group group(edit);
    group.label->setText(QStringLiteral("&Serial number"));
    // The buddy label names the edit with its accelerator dropped. An accessible name set
    // afterwards takes precedence and is kept exactly as written.
    group.label->setBuddy(edit);
    QCOMPARE(accessible(edit)->text(QAccessible::Name), QStringLiteral("Serial number"));
    edit->setAccessibleName(QStringLiteral("Alarm delay (s), Override when DIP1 = on"));
    QCOMPARE(accessible(edit)->text(QAccessible::Name),
             QStringLiteral("Alarm delay (s), Override when DIP1 = on"));
}

void TestAccessibleWidgets::readOnlyField_isReadOnlyNotEditable() {
    auto* field = new ReadOnlyField;
    field->setText(QStringLiteral("1900001234"));
    // The field is disabled so the test can check that readOnly, disabled and not-editable are
    // reported together under the EditableText role.
    field->setEnabled(false);
    Group group(field);
    QAccessibleInterface* iface = accessible(field);
    QVERIFY(field->isReadOnly());
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QVERIFY(iface->state().readOnly);
    QVERIFY(!iface->state().editable);
    QVERIFY(iface->state().disabled);
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("1900001234"));
    QCOMPARE(allText(iface), QStringLiteral("1900001234"));
    // After setText the interface returns the new text, so it does not keep the text it held when
    // it was created.
    field->setText(QStringLiteral("v1.2"));
    QCOMPARE(allText(iface), QStringLiteral("v1.2"));
}

void TestAccessibleWidgets::readOnlyField_name_data() {
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<QString>("buddyText");
    QTest::addColumn<QString>("name");
    QTest::newRow("its accessible name") << "Serial number"
                                         << ""
                                         << "Serial number";
    QTest::newRow("its buddy label") << ""
                                     << "Firmware &version"
                                     << "Firmware version";
    // With neither an accessible name nor a buddy, the name stays empty. Unlike the combo box, the
    // field has no item text to fall back on, and it does not take the group's title.
    QTest::newRow("nothing names it: not the group") << ""
                                                     << ""
                                                     << "";
}

void TestAccessibleWidgets::readOnlyField_name() {
    QFETCH(QString, accessibleName);
    QFETCH(QString, buddyText);
    QFETCH(QString, name);
    auto* field = new ReadOnlyField;
    field->setAccessibleName(accessibleName);
    Group group(field);
    group.label->setText(buddyText);
    if (!buddyText.isEmpty())
        group.label->setBuddy(field);
    QCOMPARE(accessible(field)->text(QAccessible::Name), name);
}

// The separator must report the Separator role and an empty name, and draw as a horizontal line.
void TestAccessibleWidgets::separator_isALineWithoutName() {
    auto* line = new SeparatorLine;
    Group group(line);
    QAccessibleInterface* iface = accessible(line);
    QCOMPARE(iface->role(), QAccessible::Separator);
    QCOMPARE(iface->text(QAccessible::Name), QString());
    QCOMPARE(line->frameShape(), QFrame::HLine);
}

// A raised panel must report the Pane role, and the notice inside it must be its only child.
void TestAccessibleWidgets::framePanel_isAPanelNotAWindowFrame() {
    QWidget window;
    auto* panel = new FramePanel(&window);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* inside = new StatusNotice(panel);
    inside->setText(QStringLiteral("Reading..."));
    window.show();
    QAccessibleInterface* iface = accessible(panel);
    QCOMPARE(iface->role(), QAccessible::Pane);
    QCOMPARE(iface->childCount(), 1);
    QCOMPARE(iface->child(0)->object(), inside);
}

// The notice reports the Notification role and is named by its current text. A line break in the
// text becomes a space, as in the accessibleName rows.
void TestAccessibleWidgets::statusNotice_isANotificationNamedByItsText() {
    StatusNotice notice;
    notice.setText(QStringLiteral("Device 4660 read successfully."));
    notice.show();
    QAccessibleInterface* iface = accessible(&notice);
    QCOMPARE(iface->role(), QAccessible::Notification);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Device 4660 read successfully."));
    notice.setText(QStringLiteral("Writing to the device\nwith serial number 4660..."));
    QCOMPARE(iface->text(QAccessible::Name),
             QStringLiteral("Writing to the device with serial number 4660..."));
}

void TestAccessibleWidgets::statusNotice_announcesOnceItsWindowIsActive() {
    QWidget window;
    auto* notice = new StatusNotice(&window);
    QWidget other;
    // The tests count the announced signal as speech; its first argument carries the text spoken.
    QSignalSpy announced(notice, &StatusNotice::announced);

    // An inactive window's notice waits for its window.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(!window.isActiveWindow());
    notice->setText(QStringLiteral("Device 4660 read successfully."));
    notice->announce();
    // The short wait lets a queued announcement arrive, so checking for zero signals means none
    // was sent.
    QTest::qWait(20);
    QCOMPARE(announced.count(), 0);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // QTRY_COMPARE polls until activating the window releases the held announcement.
    QTRY_COMPARE(announced.count(), 1);
    QCOMPARE(announced.at(0).at(0).toString(), QStringLiteral("Device 4660 read successfully."));

    // In the active window it is spoken at once, and a text only once.
    notice->setText(QStringLiteral("Device 4660 written successfully."));
    notice->announce();
    // The same text announced twice in a row gives only one signal.
    notice->announce();
    QTRY_COMPARE(announced.count(), 2);
    QTest::qWait(20);
    QCOMPARE(announced.count(), 2);
    QCOMPARE(announced.at(1).at(0).toString(), QStringLiteral("Device 4660 written successfully."));

    // Nothing to say, nothing said.
    notice->clear();
    // Clearing leaves an empty text, and announcing it sends nothing.
    notice->announce();
    QTest::qWait(20);
    QCOMPARE(announced.count(), 2);
}

// Quick changes are spoken at most once a second: the first at once, the latest
// of those that came sooner when the second is over, none twice.
void TestAccessibleWidgets::statusNotice_pacedToOneAnnouncementPerInterval() {
    QWidget window;
    auto* notice = new StatusNotice(&window);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The test sets the time through now, and the scheduler only records each requested delay with
    // its callback. This makes the 1000 ms interval checkable without real timers or waiting.
    qint64 now = 0;
    QList<QPair<int, std::function<void()>>> scheduled;
    notice->setPacing(
        1000, [&now] { return now; },
        [&scheduled](int delayMs, std::function<void()> due) {
            scheduled.append({delayMs, std::move(due)});
        });
    QSignalSpy announced(notice, &StatusNotice::announced);
    const auto say = [&](const char* text) {
        notice->setText(QString::fromLatin1(text));
        notice->announce();
    };

    say("Reading: step 1 of 4");
    // The first text, at time 0, is spoken at once.
    QTRY_COMPARE(announced.count(), 1);
    now = 300;
    // At 300 ms and 600 ms, both inside the interval, nothing is spoken. The later text replaces
    // the waiting one, and only one delay is scheduled.
    say("Reading: step 2 of 4");
    now = 600;
    say("Reading: step 3 of 4");
    QTest::qWait(20);
    QCOMPARE(announced.count(), 1);
    QCOMPARE(scheduled.size(), 1);
    // The delay is scheduled when the first held text comes in: 1000 - 300 = 700 ms remain of the
    // interval.
    QCOMPARE(scheduled[0].first, 700);

    now = 1000;
    // The scheduled call runs at 1000 ms and speaks only the latest held text, step 3. Step 2 is
    // never spoken.
    scheduled.takeFirst().second();
    QTRY_COMPARE(announced.count(), 2);
    QCOMPARE(announced.at(1).at(0).toString(), QStringLiteral("Reading: step 3 of 4"));
    // Something else spoken in the window starts the interval again.
    now = 2500;
    // An announcement noted at 2500 ms restarts the interval, so a text at 2600 ms waits 1000 -
    // (2600 - 2500) = 900 ms.
    notice->notePacedAnnouncement();
    now = 2600;
    say("Writing: step 1 of 2");
    QCOMPARE(scheduled.size(), 1);
    QCOMPARE(scheduled[0].first, 900);
    now = 3500;
    // At 3500 ms the interval that began at 2500 ms is over, and the held text is spoken.
    scheduled.takeFirst().second();
    QTRY_COMPARE(announced.count(), 3);
    QCOMPARE(announced.at(2).at(0).toString(), QStringLiteral("Writing: step 1 of 2"));
}

// QTEST_MAIN only defines main(). The slot defined after it is still declared in the class above,
// so its place in the file does not matter.
QTEST_MAIN(TestAccessibleWidgets)
// The item a list tells assistive technology of as it takes the focus is its
// current row (Qt tells of the list alone then). Whether a screen reader speaks it
// was heard with Orca: without an accessibility bridge Qt sends no events.
void TestAccessibleWidgets::itemView_tellsItsCurrentItemWhenFocused() {
    // Each row's first column is its name, and the accessible child for the current row must carry
    // that name.
    QTreeWidget list;
    list.setColumnCount(2);
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        new QTreeWidgetItem(&list, {QString::fromLatin1(name), QStringLiteral("12")});
    // Hooks the list so the current item is reported when the list takes the focus.
    // CurrentItemAccessibleChild then maps the current row to the index of its accessible child.
    TellCurrentItemOnFocus(&list);
    list.show();
    for (int row = 0; row < 3; ++row) {
        list.setCurrentItem(list.topLevelItem(row));
        const int child = CurrentItemAccessibleChild(&list);
        QVERIFY(child >= 0);
        QCOMPARE(accessible(&list)->child(child)->text(QAccessible::Name), list.topLevelItem(row)->text(0));
    }
    // With no current item, the mapping returns -1.
    list.setCurrentItem(nullptr);
    QCOMPARE(CurrentItemAccessibleChild(&list), -1);
}

#include "test_accessible_widgets.moc"

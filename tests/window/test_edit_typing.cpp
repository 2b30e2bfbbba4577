// Typing into the parameter edits of the window: the key filters act on typed
// characters, the change checks on every change with the range message and reset,
// and the active mode switches its edits on and off with their colours.
#include "WindowFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>

using namespace fixture;

class TestEditTyping : public QObject {
    Q_OBJECT
private:
    // Each test gets fresh folders, scripted dialogs and window from init(); cleanup() destroys
    // them with the window first.
    std::unique_ptr<Folders> folders;
    // Records the messages the window raises and answers them as scripted; the tests read messages
    // and messageTexts() to see whether a range message came and with which text.
    std::unique_ptr<ScriptedDialogs> dialogs;
    // The window under test, built in init() from the folders and dialogs above and shown before
    // each test runs.
    std::unique_ptr<TfrmEdit> w;

    // Brings a text into the edit at its cursor the way a user would.
    void arrive(QLineEdit* e, const QString& way, const QString& input) {
        // Focus goes to the edit and the cursor to the end with no selection, so every way of
        // arrival appends to the text already there instead of replacing it.
        e->setFocus();
        e->end(false);
        // Both keyboard paste chords read the clipboard, so the input is put there first.
        if (way == "ctrl+v" || way == "shift+insert") {
            QGuiApplication::clipboard()->setText(input);
            if (way == "ctrl+v")
                QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
            else
                QTest::keyClick(e, Qt::Key_Insert, Qt::ShiftModifier);
        } else if (way == "context menu") {
            // The context menu's Paste also reads the clipboard, so the input is placed there
            // before the menu is asked for.
            QGuiApplication::clipboard()->setText(input);
            // Its Paste is chosen once the menu is open.
            QTimer::singleShot(0, e, [] {
                // The open menu is the application's active popup; if there is none, QVERIFY fails
                // the test and leaves the lambda.
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                QVERIFY(menu);
                QAction* paste = nullptr;
                // The last action whose label matches Paste is kept.
                for (QAction* action : menu->actions())
                    if (action->text().section(u'\t', 0, 0) == QLineEdit::tr("&Paste"))
                        paste = action;
                QVERIFY(paste);
                paste->trigger();
                menu->close();
            });
            // A keyboard-reason request at the centre of the edit, with its global position mapped
            // from the edit, so the edit opens its standard menu.
            QContextMenuEvent request(QContextMenuEvent::Keyboard, e->rect().center(),
                                      e->mapToGlobal(e->rect().center()));
            QCoreApplication::sendEvent(e, &request);
        } else {
            // Any other way is an input method committing the whole input at once, with no key
            // events for the filters to see one by one.
            QInputMethodEvent commit;
            commit.setCommitString(input);
            QCoreApplication::sendEvent(e, &commit);
        }
    }

    // Sends each character of keys as its own key press and release, so the key filter and the
    // change check act after every key; returns the edit for further checks.
    QLineEdit* typeInto(const char* name, const QString& keys) {
        QLineEdit* edit = w->Edit(name);
        edit->setFocus();
        QTest::keyClicks(edit, keys);
        return edit;
    }
    // setCurrentIndex alone does not emit activated, which Qt keeps for user picks, so the signal
    // is emitted by hand to run the window's pick handling.
    void pick(const char* comboName, int index) {
        QComboBox* combo = w->Combo(comboName);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

private slots:
    void init() {
        folders = std::make_unique<Folders>();
        // The data folder gets the standard language files before the English one is written over
        // them and chosen in the settings below.
        writeStandardLanguages(folders->data());
        // The File menu with its menu key, Alt+F.
        writeFile(folders->data() + "/English-1033.lang",
                  languageText("EN", englishLists(), {"FILE=&File", "FILE-NEW-SHORTCUT=Ctrl+N"}));
        DetvikSettings(folders->data()).setValue(DetvikSettings::Key::Language, "English-1033.lang");
        dialogs = std::make_unique<ScriptedDialogs>();
        // The window is built on the same folders and dialogs it will use for the whole test.
        w = makeWindow(*folders, *dialogs, {"-svcdetails"});
        w->show();
        // Keys, focus and popups in the tests need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Whatever the window raised while starting is dropped, so each test sees only its own
        // messages.
        dialogs->clear();
    }
    void cleanup() {
        // The window is released before the dialogs and folders it was built with.
        w.reset();
        dialogs.reset();
        folders.reset();
    }

    // Tab walks each page's controls row by row, the left column before the right;
    // the key filters do not keep it in an edit.
    void tabMovesToTheNextControl_data() {
        // page is the tab index, 0 for the settings page and 1 for the radio page, matching the
        // order of the two lists below.
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // The settings page in tab order; each row of data pairs a control with the one after it.
        const QStringList settings = {
            "cbbxPIR_ActiveMode",         "edtPIR_StaticPowerSaveTime", "edtPIR_StaticPowerSaveAlarmDelay",
            "edtPIR_DoorOutPassageTime",  "edtPIR_ExitCloseDoorTime",   "edtPIR_MotionTimeWindow",
            "cbbxPIR_PulseCount",         "edtPIR_MovementTimeFrame",   "cbbxPIR_LedAfterAlarm",
            "cbbxPIR_LedAfterMovement",   "cbbxPIR_DisableOffMode",     "edtPIR_InactivityTime",
            "cbbxPIR_InactivityTimeUnits"};
        // The radio page in tab order.
        const QStringList radio = {"edtPIR_RadioTestInterval",
                                   "cbbxPIR_RadioTestIntervalUnits",
                                   "edtPIR_MissingAckBeforeSleep",
                                   "edtPIR_BatteryCheckInterval",
                                   "cbbxPIR_BatteryCheckIntervalUnits",
                                   "edtPIR_LowBatteryThreshold",
                                   "edtPIR_EmptyBatteryThreshold",
                                   "edtPIR_PirDisableBatteryThreshold",
                                   "cbbxPIR_AlarmTypeMovement",
                                   "cbbxPIR_AlarmTypeDoorOut",
                                   "cbbxPIR_AlarmTypeInactivity",
                                   "cbbxPIR_AlarmTypeButtonShort",
                                   "cbbxPIR_AlarmTypeTestAlarm",
                                   "cbbxPIR_AlarmTypeBatteryLow",
                                   "cbbxPIR_AlarmTypeTechnicalFailure",
                                   "edtPIR_UnitIdCode",
                                   "edtPIR_MaxShort",
                                   "edtPIR_MaxLong",
                                   "edtPIR_MaxBursts",
                                   "edtPIR_TimeBetweenBursts",
                                   "cbbxPIR_IgnoreAck",
                                   "cbbxPIR_ExternalTransmitter",
                                   "edtPIR_EquipmentType"};
        int page = 0;
        // Pages are numbered in the order the lists are walked, settings first.
        for (const QStringList* order : {&settings, &radio}) {
            // Stopping at size minus one pairs each control with its successor; the last control
            // has no row, so nothing is said about where Tab leaves a page.
            for (qsizetype i = 0; i + 1 < order->size(); ++i)
                QTest::addRow("%s", qPrintable(order->at(i))) << page << order->at(i) << order->at(i + 1);
            ++page;
        }
    }

    void tabMovesToTheNextControl() {
        QFETCH(int, page);
        QFETCH(QString, from);
        QFETCH(QString, to);
        // The page is shown first, since a control on a hidden page cannot take the focus.
        w->findChild<QTabWidget*>("pgcEdit")->setCurrentIndex(page);
        w->activateWindow();
        // Focus and key events act only once the window is really active.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QWidget* start = w->Control(from);
        // Tab-focus reason, so the control is entered as if reached by Tab.
        start->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), start);
        // Tab from the starting control must land on the next one in the list, even when the start
        // is an edit with a key filter.
        QTest::keyClick(start, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
        // Shift+Tab arrives as Key_Backtab with Shift held, and must walk back to the start.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), from);
    }

    // Ctrl+Tab and Ctrl+Shift+Tab turn the pages from any control, edits included.
    void ctrlTabTurnsThePages() {
        // The window must be active before the chords below reach the page control.
        auto* pages = w->findChild<QTabWidget*>("pgcEdit");
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        pages->setCurrentIndex(0);
        // The starting control is an edit, so its key filter must let the chord through instead of
        // swallowing it.
        QLineEdit* edit = w->Edit("edtPIR_StaticPowerSaveTime");
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(pages->currentIndex(), 1);
        // Turning the page moves the focus onto the first control of the new page.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("edtPIR_RadioTestInterval"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(pages->currentIndex(), 0);
        // With two pages, two Ctrl+Tab presses go from page 0 to 1 and round to 0 again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(pages->currentIndex(), 0);
        // The edit still empty shows no Tab character was typed into it on the way.
        QCOMPARE(edit->text(), QString()); // nothing typed on the way
    }

    // Typing key by key: the message after the last key names the bounds, and the
    // edit then holds the reset text.
    void rangeChecksWhileTyping_data() {
        // Each row names the edit, the keys typed one by one, the message expected after the last
        // key and the text left in the edit.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("message"); // empty: none
        QTest::addColumn<QString>("text");
        // Typing 2 then 5 gives 25, inside 0 to 255, so no message comes.
        QTest::newRow("255 passes") << "edtPIR_ExitCloseDoorTime"
                                    << "25"
                                    << ""
                                    << "25";
        // A refused change puts back the value before it.
        QTest::newRow("256 fails") << "edtPIR_ExitCloseDoorTime"
                                   << "256"
                                   << "EN between 0 and 255"
                                   << "25";
        // 1 passes, 16 is over 15, so the edit goes back to 1.
        QTest::newRow("max short 16") << "edtPIR_MaxShort"
                                      << "16"
                                      << "EN between 0 and 15"
                                      << "1";
        // 15 is the upper bound and is kept.
        QTest::newRow("max short 15") << "edtPIR_MaxShort"
                                      << "15"
                                      << ""
                                      << "15";
        // 2 is under the lower bound 3; the edit then holds 3, the lower bound, not the empty text
        // it had before the key.
        QTest::newRow("motion window 2") << "edtPIR_MotionTimeWindow"
                                         << "2"
                                         << "EN between 3 and 9"
                                         << "3";
        // 9, the upper bound, is accepted.
        QTest::newRow("motion window 9") << "edtPIR_MotionTimeWindow"
                                         << "9"
                                         << ""
                                         << "9";
        // Five nines reach 99999, over 65535, so the fifth key is refused and 9999 stays.
        QTest::newRow("inactivity 99999") << "edtPIR_InactivityTime"
                                          << "99999"
                                          << "EN between 0 and 65535"
                                          << "9999";
        // 30 passes, 300 is over 255, so 30 comes back.
        QTest::newRow("equipment 300") << "edtPIR_EquipmentType"
                                       << "300"
                                       << "EN between 0 and 255"
                                       << "30";
        QTest::newRow("alarm delay 300") << "edtPIR_StaticPowerSaveAlarmDelay"
                                         << "300"
                                         << "EN between 0 and 255"
                                         << "30";
        // FFF passes as a partial code, the fourth F makes FFFF, above FFFE, and FFF is put back.
        QTest::newRow("unit id FFFF") << "edtPIR_UnitIdCode"
                                      << "FFFF"
                                      << "EN between 0001 and FFFE"
                                      << "FFF";
        // Three zeros pass, the fourth makes 0000, under the lower bound 0001, so 000 comes back.
        QTest::newRow("unit id 0000") << "edtPIR_UnitIdCode"
                                      << "0000"
                                      << "EN between 0001 and FFFE"
                                      << "000";
        // Three zeros alone give no message: only the fourth digit brings the check down on the
        // code.
        QTest::newRow("unit id 000") << "edtPIR_UnitIdCode"
                                     << "000"
                                     << ""
                                     << "000";
        // 99 stays with no message, so this edit has no range check while typing.
        QTest::newRow("no check on bursts") << "edtPIR_MaxBursts"
                                            << "99"
                                            << ""
                                            << "99";
    }
    void rangeChecksWhileTyping() {
        QFETCH(QString, edit);
        QFETCH(QString, keys);
        QFETCH(QString, message);
        QFETCH(QString, text);
        // The one expected message is answered with OK ahead of time, before the keys that will
        // raise it.
        if (!message.isEmpty())
            dialogs->answerMessage(Dialog::ResultOk);
        // The keys go in one by one, so the check runs after each; only the last key of a failing
        // row breaks the range.
        QLineEdit* e = typeInto(qPrintable(edit), keys);
        if (message.isEmpty()) {
            QVERIFY(dialogs->messages.isEmpty());
        } else {
            QCOMPARE(dialogs->messageTexts(), QStringList{message});
            // The range message is an error box with OK as its only button.
            QCOMPARE(dialogs->messages[0].kind, int(Dialog::KindError));
            QCOMPARE(dialogs->messages[0].buttons, quint16(Dialog::ButtonOk));
        }
        QCOMPARE(e->text(), text);
        // The window's document holds the same text as the edit, so a refused change leaves
        // neither of them changed.
        QCOMPARE(w->Document().Form.text(edit), text);
    }

    void keyFiltersDropOrChangeTypedCharacters_data() {
        // The separator is taken from the default locale, so the rows hold whatever decimal point
        // the test machine uses.
        const QString separator = QLocale().decimalPoint();
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        // The letter is dropped and the digits on both sides of it stay.
        QTest::newRow("letter into numeric") << "edtPIR_StaticPowerSaveTime"
                                             << "1a2"
                                             << "12";
        // A minus sign is dropped, so a numeric edit never starts negative.
        QTest::newRow("minus into numeric") << "edtPIR_MissingAckBeforeSleep"
                                            << "-5"
                                            << "5";
        // A plain numeric edit drops the decimal separator.
        QTest::newRow("separator into numeric") << "edtPIR_MovementTimeFrame"
                                                << "1" + separator + "2"
                                                << "12";
        // A threshold edit takes the decimal separator, so 3, separator, 6 stays as typed.
        QTest::newRow("separator into threshold") << "edtPIR_LowBatteryThreshold"
                                                  << "3" + separator + "6"
                                                  << "3" + separator + "6";
        QTest::newRow("letter into threshold") << "edtPIR_EmptyBatteryThreshold"
                                               << "3x"
                                               << "3";
        // Hex digits typed in lower case arrive upper-cased.
        QTest::newRow("hex upper-cased") << "edtPIR_UnitIdCode"
                                         << "1a2f"
                                         << "1A2F";
        // g and z are not hex digits and are dropped; only 1 stays.
        QTest::newRow("not hex") << "edtPIR_UnitIdCode"
                                 << "g1z"
                                 << "1";
        // The third digit is dropped at the length limit with no message, unlike a whole text that
        // arrives too long.
        QTest::newRow("typing stops at the limit") << "edtPIR_MaxLong"
                                                   << "123"
                                                   << "12";
    }
    void keyFiltersDropOrChangeTypedCharacters() {
        QFETCH(QString, edit);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QLineEdit* e = typeInto(qPrintable(edit), keys);
        QCOMPARE(e->text(), text);
        QCOMPARE(w->Document().Form.text(edit), text);
        // A filtered key never raises a message; it simply goes in changed or not at all.
        QVERIFY(dialogs->messages.isEmpty());
    }

    void backspacePassesTheFilter() {
        // 12 is typed first so that one Backspace has a digit to take off.
        QLineEdit* e = typeInto("edtPIR_MaxBursts", "12");
        QTest::keyClick(e, Qt::Key_Backspace);
        // Backspace is not a character the filter drops, and the document follows the shortened
        // text.
        QCOMPARE(w->Document().Form.text("edtPIR_MaxBursts"), QStringLiteral("1"));
    }

    void deletingTheMotionWindowDigitGivesNoMessage() {
        QLineEdit* e = typeInto("edtPIR_MotionTimeWindow", "5");
        // Deleting the only digit leaves an empty edit, which is below the lower bound of 3, yet
        // no message comes and the edit is not reset.
        QTest::keyClick(e, Qt::Key_Backspace);
        QCOMPARE(e->text(), QString());
        QVERIFY(dialogs->messages.isEmpty());
    }

    // Whatever way a character reaches an edit (pasted with Ctrl+V or from the
    // context menu, committed by an input method), the edit's key filter judges
    // it: a text with a character it drops does not go in at all, an accepted one
    // goes in as the filter makes it. Typed with Alt, no character goes in: Alt
    // and a key that is no shortcut is a command that missed. The edit holds
    // `start` (typed) before.
    void everyWayIntoAnEditIsFiltered_data() {
        // The separator follows the default locale, as in the key filter rows.
        const QString separator = QLocale().decimalPoint();
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("text");
        // alt sends each character with Alt held; paste is Ctrl+V; context paste calls the edit's
        // paste slot; input method commits the whole input at once.
        const QStringList ways = {"alt", "paste", "context paste", "input method"};
        struct Case {
            const char* edit;
            const char* start;
            QString input;
            QString text;
        };
        // Each case gives the edit, the text typed before, the input brought in and the text
        // expected afterwards for every way except alt.
        const Case cases[] = {
            // "30x" would reach the detector as 0.
            {"edtPIR_RadioTestInterval", "30", "x", "30"},
            {"edtPIR_RadioTestInterval", "30", "5", "305"},
            {"edtPIR_StaticPowerSaveTime", "6", "O", "6"},
            {"edtPIR_StaticPowerSaveTime", "", "6O", ""},
            {"edtPIR_MaxBursts", "", "-", ""},
            {"edtPIR_MaxBursts", "", "-1", ""},
            {"edtPIR_LowBatteryThreshold", "3", "a", "3"},
            {"edtPIR_LowBatteryThreshold", "3", separator, "3" + separator},
            {"edtPIR_UnitIdCode", "1", "z", "1"},
            {"edtPIR_UnitIdCode", "1", "b", "1B"},
        };
        // Alt comes with one key at a time; the other ways bring a text at once.
        for (const QString& way : ways)
            for (const Case& c : cases)
                if (way != "alt" || c.input.size() == 1)
                    QTest::addRow("%s, %s %s", c.edit, qPrintable(way), qPrintable(c.input))
                        << c.edit << c.start << way << c.input
                        << (way == "alt" ? QString::fromLatin1(c.start) : c.text);
        // Pasted as a whole, a text with one refused character goes in not at all.
        QTest::newRow("paste, a letter among digits") << "edtPIR_DoorOutPassageTime"
                                                      << "1"
                                                      << "paste"
                                                      << "2a3"
                                                      << "1";
        // A tab is a control character, so 12 followed by a tab is refused whole and the edit
        // stays empty.
        QTest::newRow("paste, a control character") << "edtPIR_EquipmentType"
                                                    << ""
                                                    << "paste"
                                                    << "12\t"
                                                    << "";
        // Pasted as a whole, lower-case hex is upper-cased like typed hex.
        QTest::newRow("paste, lower-case hex") << "edtPIR_UnitIdCode"
                                               << ""
                                               << "paste"
                                               << "ab12"
                                               << "AB12";
    }

    void everyWayIntoAnEditIsFiltered() {
        QFETCH(QString, edit);
        QFETCH(QString, start);
        QFETCH(QString, way);
        QFETCH(QString, input);
        QFETCH(QString, text);
        // The start text is typed key by key first and must arrive unchanged before the way under
        // test is tried.
        QLineEdit* e = typeInto(qPrintable(edit), start);
        QCOMPARE(e->text(), start);
        // The cursor goes to the end so the input is appended to the start text.
        e->end(false);
        if (way == "alt") {
            // Alt is held for each character one by one, as a user would press them.
            for (const QChar c : input)
                QTest::keyClick(e, c.toLatin1(), Qt::AltModifier);
        } else if (way == "paste") {
            QGuiApplication::clipboard()->setText(input);
            QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        } else if (way == "context paste") {
            QGuiApplication::clipboard()->setText(input);
            // The paste slot is called directly rather than through the opened menu as arrive()
            // does.
            e->paste();
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(input);
            QCoreApplication::sendEvent(e, &commit);
        }
        QCOMPARE(e->text(), text);
        QCOMPARE(w->Document().Form.text(edit), text);
        // Filtering alone never raises a range message.
        QVERIFY(dialogs->messages.isEmpty());
    }

    // A pasted text still meets the change check: "ffff" arrives as FFFF, which the
    // unit id refuses, and the code before it comes back.
    void pastedTextMeetsTheChangeCheck() {
        // The clipboard is filled first; Ctrl+V below reads it.
        QGuiApplication::clipboard()->setText(QStringLiteral("ffff"));
        // OK is scripted for the one range message the paste will raise.
        dialogs->answerMessage(Dialog::ResultOk);
        QLineEdit* e = typeInto("edtPIR_UnitIdCode", "12AB");
        // The whole code is selected so the paste replaces it rather than adding to it.
        e->selectAll();
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(dialogs->messageTexts(), QStringList{"EN between 0001 and FFFE"});
        // After the message the edit and the document both hold 12AB again.
        QCOMPARE(e->text(), QStringLiteral("12AB"));
        QCOMPARE(w->Document().Form.text("edtPIR_UnitIdCode"), QStringLiteral("12AB"));
    }

    // A text that arrives at once and does not fit the field is refused whole with
    // the range message, however it comes: the field would otherwise keep its
    // first characters, which are another value. The field holds "7" before.
    void tooLongTextIsRefusedWhole_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("message");
        struct Case {
            const char* edit;
            const char* input;
            const char* message;
        };
        // With 7 already there each input overflows: 7123456 is over five digits, 72345 over four
        // hex digits and 710 over two digits.
        const Case cases[] = {
            {"edtPIR_StaticPowerSaveTime", "123456", "EN between 0 and 65535"},
            {"edtPIR_UnitIdCode", "2345", "EN between 0001 and FFFE"},
            {"edtPIR_MaxBursts", "10", "EN between 0 and 99"},
        };
        // Parameter fields take no drops (the window takes dropped files).
        for (const char* way : {"ctrl+v", "shift+insert", "context menu", "input method"})
            for (const Case& c : cases)
                QTest::addRow("%s, %s %s", c.edit, way, c.input) << c.edit << way << c.input << c.message;
    }
    void tooLongTextIsRefusedWhole() {
        QFETCH(QString, edit);
        QFETCH(QString, way);
        QFETCH(QString, input);
        QFETCH(QString, message);
        // The edit holds 7 before each arrival.
        QLineEdit* e = typeInto(qPrintable(edit), "7");
        // OK is scripted for the one range message the first arrival should raise.
        dialogs->answerMessage(Dialog::ResultOk);
        arrive(e, way, input);
        // QTRY lets the event loop run, which the context menu way needs before its timer pastes.
        QTRY_COMPARE(dialogs->messageTexts(), QStringList{message});
        QCOMPARE(e->text(), QStringLiteral("7"));
        QCOMPARE(w->Document().Form.text(edit), QStringLiteral("7"));
        // What fits goes in by the same way.
        arrive(e, way, QStringLiteral("1"));
        QTRY_COMPARE(e->text(), QStringLiteral("71"));
        QCOMPARE(w->Document().Form.text(edit), QStringLiteral("71"));
        // Only the first, too-long arrival raised a message; the fitting one added none.
        QCOMPARE(dialogs->messages.size(), 1);
    }

    // A chord with Alt, Ctrl or Meta that no shortcut takes types nothing into a
    // field; Ctrl+Alt, as AltGr arrives on some systems, types its character.
    void modifierChordsTypeNothing_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        // a, b and e are hex digits the filter would take, so only Alt can be what stops them.
        const int alt = Qt::AltModifier;
        QTest::newRow("Alt+A into hex") << "edtPIR_UnitIdCode" << alt << "a"
                                        << "1";
        QTest::newRow("Alt+B into hex") << "edtPIR_UnitIdCode" << alt << "b"
                                        << "1";
        QTest::newRow("Alt+E into hex") << "edtPIR_UnitIdCode" << alt << "e"
                                        << "1";
        QTest::newRow("Alt+7 into a number") << "edtPIR_MaxBursts" << alt << "7"
                                             << "1";
        // Meta and Ctrl chords that no shortcut takes also type nothing.
        QTest::newRow("Meta+7 into a number") << "edtPIR_MaxBursts" << int(Qt::MetaModifier) << "7"
                                              << "1";
        QTest::newRow("Ctrl+7 into a number") << "edtPIR_MaxBursts" << int(Qt::ControlModifier) << "7"
                                              << "1";
        // Ctrl and Alt together are let through like AltGr and type the 7.
        QTest::newRow("Ctrl+Alt+7, as AltGr")
            << "edtPIR_MaxBursts" << int(Qt::ControlModifier | Qt::AltModifier) << "7"
            << "17";
        // The plain key is the control row, showing the 7 is accepted when typed alone.
        QTest::newRow("plain 7") << "edtPIR_MaxBursts" << int(Qt::NoModifier) << "7"
                                 << "17";
    }
    void modifierChordsTypeNothing() {
        QFETCH(QString, edit);
        QFETCH(int, modifiers);
        QFETCH(QString, key);
        QFETCH(QString, text);
        // Each row starts from 1 typed into the edit, so the expected text is either 1 or 17.
        QLineEdit* e = typeInto(qPrintable(edit), "1");
        // The key is sent as its Latin-1 character with the row's modifiers.
        QTest::keyClick(e, key.at(0).toLatin1(), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(e->text(), text);
        QCOMPARE(w->Document().Form.text(edit), text);
        // Select all with Ctrl+A is the field's own command and still works.
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        // If Ctrl+A still selects the whole text, the edit kept the focus and its own commands
        // after the chord.
        QCOMPARE(e->selectedText(), text);
    }

    // Alt and a letter that is a menu key opens the menu; its letter never reaches
    // the edit that had the focus.
    void altMenuKeyOpensTheMenuAndTypesNothing() {
        // The menu key works only in an active window.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QLineEdit* e = typeInto("edtPIR_StaticPowerSaveTime", "30");
        // The File menu opened by Alt+F, its menu key from the English language file written in
        // init().
        QMenu* file = w->MenuAction("mnuFile")->menu();
        QVERIFY(!file->isVisible());
        QTest::keyClick(e, 'f', Qt::AltModifier);
        // The menu may open on a later turn of the event loop, so the check waits for it.
        QTRY_VERIFY(file->isVisible());
        // The menu is closed so it does not stay open over the checks below.
        file->hide();
        QCOMPARE(e->text(), QStringLiteral("30"));
        QCOMPARE(w->Document().Form.text("edtPIR_StaticPowerSaveTime"), QStringLiteral("30"));
    }

    // A text the program sets is shown as it is, whatever the filter would say;
    // a change the user makes must give a text the filter lets in.
    void programTextIsShownAsItIs() {
        // The document is set as while decoding, which lets -5 in past the range check; the flag
        // is cleared straight after so later changes are checked again.
        w->Document().Form.IsDecoding = true; // without the range check
        w->Document().Form.setText("edtPIR_StaticPowerSaveTime", QStringLiteral("-5"));
        w->Document().Form.IsDecoding = false;
        QLineEdit* e = w->Edit("edtPIR_StaticPowerSaveTime");
        // The program's text is shown unchanged although the filter would never let a minus in.
        QCOMPARE(e->text(), QStringLiteral("-5"));
        e->setFocus();
        e->end(false);
        // Typing 1 at the end would make -51, which still holds the minus, so the change is
        // refused and -5 stays.
        QTest::keyClick(e, '1');
        QCOMPARE(e->text(), QStringLiteral("-5"));
        // With all selected the typed 7 replaces the whole text, and 7 is a text the filter lets
        // in.
        e->selectAll();
        QTest::keyClick(e, '7');
        QCOMPARE(e->text(), QStringLiteral("7"));
        QCOMPARE(w->Document().Form.text("edtPIR_StaticPowerSaveTime"), QStringLiteral("7"));
    }

    void unitsPickChangesTheTypingLimit() {
        // The edit is cleared first so the typing below starts from empty.
        w->Document().Form.setText("edtPIR_InactivityTime", QString());
        pick("cbbxPIR_InactivityTimeUnits", 1); // hours
        // In hours the edit takes at most four characters.
        QCOMPARE(w->Edit("edtPIR_InactivityTime")->maxLength(), 4);
        QLineEdit* e = typeInto("edtPIR_InactivityTime", "99999");
        // The fifth 9 is dropped at the limit, so no range message comes, unlike typing the same
        // keys in minutes.
        QCOMPARE(e->text(), QStringLiteral("9999"));
        QVERIFY(dialogs->messages.isEmpty());
        pick("cbbxPIR_InactivityTimeUnits", 0); // minutes
        // Back in minutes the limit is five characters again.
        QCOMPARE(e->maxLength(), 5);
        // Changing the units leaves the text as it was.
        QCOMPARE(e->text(), QStringLiteral("9999")); // neither converted nor cut
    }

    void activeModeSwitchesItsEditsAndColours_data() {
        // The position picked in the active mode list, and whether each of the two groups of edits
        // should then be on.
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("groupA");
        QTest::addColumn<bool>("groupB");
        QTest::newRow("off") << 0 << false << false;
        QTest::newRow("static") << 1 << true << false;
        QTest::newRow("power save") << 2 << true << false;
        QTest::newRow("door") << 3 << false << true;
    }
    void activeModeSwitchesItsEditsAndColours() {
        QFETCH(int, position);
        QFETCH(bool, groupA);
        QFETCH(bool, groupB);
        // The colour an edit shows while switched off.
        const QColor grey = TfrmEdit::InactiveCaptionColour();
        // The application's Base colour for an edit is the colour of an edit that is switched on.
        const QColor normal = QApplication::palette(w->Edit("edtPIR_MaxShort")).color(QPalette::Base);
        pick("cbbxPIR_ActiveMode", position);
        // An edit that is on must be enabled with the normal colour; one that is off must be
        // disabled and grey.
        auto check = [&](const char* name, bool on) {
            QLineEdit* e = w->Edit(name);
            QVERIFY2(e->isEnabled() == on, name);
            QVERIFY2(e->palette().color(QPalette::Base) == (on ? normal : grey), name);
        };
        check("edtPIR_StaticPowerSaveTime", groupA);
        check("edtPIR_StaticPowerSaveAlarmDelay", groupA);
        // The door group holds three edits and is on only in the door position.
        check("edtPIR_DoorOutPassageTime", groupB);
        check("edtPIR_ExitCloseDoorTime", groupB);
        check("edtPIR_MotionTimeWindow", groupB);

        // The preset column is only painted; it stays disabled, and where the mode
        // does not grey it out it has the read-only look of the other presets
        // (the lists of the column), not the white of a field one can change.
        w->Document().Form.setIndex("cbbxPIR_ActiveMode_Read", position);
        w->Document().Form.cbbxPIR_ActiveMode_ReadChange();
        // The disabled Base colour of a preset list is the read-only look the preset edits must
        // share.
        const QColor readOnly =
            w->Combo("cbbxPIR_PulseCount_Read")->palette().color(QPalette::Disabled, QPalette::Base);
        // The two colours must differ, or the checks below could not tell a read-only preset from
        // one that looks changeable.
        QVERIFY(readOnly != normal);
        const struct {
            const char* name;
            bool on;
        } presets[] = {{"edtPIR_StaticPowerSaveTime_Read", groupA},
                       {"edtPIR_StaticPowerSaveAlarmDelay_Read", groupA},
                       {"edtPIR_DoorOutPassageTime_Read", groupB}};
        for (const auto& p : presets) {
            QLineEdit* preset = w->Edit(p.name);
            // Presets stay disabled in every position; only their colour follows the mode.
            QVERIFY2(!preset->isEnabled(), p.name);
            // A preset whose group is on has the read-only colour, one whose group is off has the
            // grey.
            QCOMPARE(preset->palette().color(QPalette::Disabled, QPalette::Base), p.on ? readOnly : grey);
        }
    }
};

// Creates the application the window and the clipboard need, then runs every private slot of the
// class as a test.
QTEST_MAIN(TestEditTyping)
#include "test_edit_typing.moc"

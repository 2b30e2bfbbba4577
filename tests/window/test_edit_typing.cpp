// Typing into the parameter edits of the window: the key filters act on typed
// characters, the change checks on every change with the range message and reset,
// and the active mode switches its edits on and off with their colours.
#include "WindowFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTabWidget>

using namespace fixture;

class TestEditTyping : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<Folders> folders;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TfrmEdit> w;

    QLineEdit* typeInto(const char* name, const QString& keys) {
        QLineEdit* edit = w->Edit(name);
        edit->setFocus();
        QTest::keyClicks(edit, keys);
        return edit;
    }
    void pick(const char* comboName, int index) {
        QComboBox* combo = w->Combo(comboName);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

private slots:
    void init() {
        folders = std::make_unique<Folders>();
        writeStandardLanguages(folders->data());
        DetvikSettings(folders->data()).Write("Language", "English-1033.lang");
        dialogs = std::make_unique<ScriptedDialogs>();
        w = makeWindow(*folders, *dialogs, {"-svcdetails"});
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        dialogs->clear();
    }
    void cleanup() {
        w.reset();
        dialogs.reset();
        folders.reset();
    }

    // Tab walks each page's controls row by row, the left column before the right;
    // the key filters do not keep it in an edit.
    void tabMovesToTheNextControl_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        const QStringList settings = {
            "cbbxPIR_ActiveMode",         "edtPIR_StaticPowerSaveTime", "edtPIR_StaticPowerSaveAlarmDelay",
            "edtPIR_DoorOutPassageTime",  "edtPIR_ExitCloseDoorTime",   "edtPIR_MotionTimeWindow",
            "cbbxPIR_PulseCount",         "edtPIR_MovementTimeFrame",   "cbbxPIR_LedAfterAlarm",
            "cbbxPIR_LedAfterMovement",   "cbbxPIR_DisableOffMode",     "edtPIR_InactivityTime",
            "cbbxPIR_InactivityTimeUnits"};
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
        for (const QStringList* order : {&settings, &radio}) {
            for (qsizetype i = 0; i + 1 < order->size(); ++i)
                QTest::addRow("%s", qPrintable(order->at(i))) << page << order->at(i) << order->at(i + 1);
            ++page;
        }
    }

    void tabMovesToTheNextControl() {
        QFETCH(int, page);
        QFETCH(QString, from);
        QFETCH(QString, to);
        w->findChild<QTabWidget*>("pgcEdit")->setCurrentIndex(page);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QWidget* start = w->Control(from);
        start->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), start);
        QTest::keyClick(start, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), from);
    }

    // Ctrl+Tab and Ctrl+Shift+Tab turn the pages from any control, edits included.
    void ctrlTabTurnsThePages() {
        auto* pages = w->findChild<QTabWidget*>("pgcEdit");
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        pages->setCurrentIndex(0);
        QLineEdit* edit = w->Edit("edtPIR_StaticPowerSaveTime");
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(pages->currentIndex(), 1);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("edtPIR_RadioTestInterval"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(pages->currentIndex(), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(pages->currentIndex(), 0);
        QCOMPARE(edit->text(), QString()); // nothing typed on the way
    }

    // Typing key by key: the message after the last key names the bounds, and the
    // edit then holds the reset text.
    void rangeChecksWhileTyping_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("message"); // empty: none
        QTest::addColumn<QString>("text");
        QTest::newRow("255 passes") << "edtPIR_ExitCloseDoorTime"
                                    << "25"
                                    << ""
                                    << "25";
        QTest::newRow("256 fails") << "edtPIR_ExitCloseDoorTime"
                                   << "256"
                                   << "EN between 0 and 255"
                                   << "";
        QTest::newRow("max short 16") << "edtPIR_MaxShort"
                                      << "16"
                                      << "EN between 0 and 15"
                                      << "";
        QTest::newRow("max short 15") << "edtPIR_MaxShort"
                                      << "15"
                                      << ""
                                      << "15";
        QTest::newRow("motion window 2") << "edtPIR_MotionTimeWindow"
                                         << "2"
                                         << "EN between 3 and 9"
                                         << "3";
        QTest::newRow("motion window 9") << "edtPIR_MotionTimeWindow"
                                         << "9"
                                         << ""
                                         << "9";
        QTest::newRow("inactivity 99999") << "edtPIR_InactivityTime"
                                          << "99999"
                                          << "EN between 0 and 65535"
                                          << "";
        QTest::newRow("equipment 300") << "edtPIR_EquipmentType"
                                       << "300"
                                       << "EN between 0 and 255"
                                       << "";
        QTest::newRow("unit id FFFF") << "edtPIR_UnitIdCode"
                                      << "FFFF"
                                      << "EN between 0001 and FFFE"
                                      << "";
        QTest::newRow("unit id 0000") << "edtPIR_UnitIdCode"
                                      << "0000"
                                      << "EN between 0001 and FFFE"
                                      << "";
        QTest::newRow("unit id 000") << "edtPIR_UnitIdCode"
                                     << "000"
                                     << ""
                                     << "000";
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
        if (!message.isEmpty())
            dialogs->answerMessage(Dialog::ResultOk);
        QLineEdit* e = typeInto(qPrintable(edit), keys);
        if (message.isEmpty()) {
            QVERIFY(dialogs->messages.isEmpty());
        } else {
            QCOMPARE(dialogs->messageTexts(), QStringList{message});
            QCOMPARE(dialogs->messages[0].kind, int(Dialog::KindError));
            QCOMPARE(dialogs->messages[0].buttons, quint16(Dialog::ButtonOk));
        }
        QCOMPARE(e->text(), text);
        QCOMPARE(w->Form.text(edit), text);
    }

    void keyFiltersDropOrChangeTypedCharacters_data() {
        const QString separator = QLocale().decimalPoint();
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::newRow("letter into numeric") << "edtPIR_StaticPowerSaveTime"
                                             << "1a2"
                                             << "12";
        QTest::newRow("minus into numeric") << "edtPIR_MissingAckBeforeSleep"
                                            << "-5"
                                            << "5";
        QTest::newRow("separator into numeric") << "edtPIR_MovementTimeFrame"
                                                << "1" + separator + "2"
                                                << "12";
        QTest::newRow("separator into threshold") << "edtPIR_LowBatteryThreshold"
                                                  << "3" + separator + "6"
                                                  << "3" + separator + "6";
        QTest::newRow("letter into threshold") << "edtPIR_EmptyBatteryThreshold"
                                               << "3x"
                                               << "3";
        QTest::newRow("hex upper-cased") << "edtPIR_UnitIdCode"
                                         << "1a2f"
                                         << "1A2F";
        QTest::newRow("not hex") << "edtPIR_UnitIdCode"
                                 << "g1z"
                                 << "1";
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
        QCOMPARE(w->Form.text(edit), text);
        QVERIFY(dialogs->messages.isEmpty());
    }

    void backspacePassesTheFilter() {
        QLineEdit* e = typeInto("edtPIR_MaxBursts", "12");
        QTest::keyClick(e, Qt::Key_Backspace);
        QCOMPARE(w->Form.text("edtPIR_MaxBursts"), QStringLiteral("1"));
    }

    void deletingTheMotionWindowDigitGivesNoMessage() {
        QLineEdit* e = typeInto("edtPIR_MotionTimeWindow", "5");
        QTest::keyClick(e, Qt::Key_Backspace);
        QCOMPARE(e->text(), QString());
        QVERIFY(dialogs->messages.isEmpty());
    }

    void pastedTextIsNotFiltered() {
        QGuiApplication::clipboard()->setText(QStringLiteral("ffff"));
        QLineEdit* e = w->Edit("edtPIR_UnitIdCode");
        e->setFocus();
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        // The check is case-sensitive, so the pasted lower-case text passes.
        QCOMPARE(e->text(), QStringLiteral("ffff"));
        QCOMPARE(w->Form.text("edtPIR_UnitIdCode"), QStringLiteral("ffff"));
        QVERIFY(dialogs->messages.isEmpty());
    }

    void unitsPickChangesTheTypingLimit() {
        w->Form.setText("edtPIR_InactivityTime", QString());
        pick("cbbxPIR_InactivityTimeUnits", 1); // hours
        QCOMPARE(w->Edit("edtPIR_InactivityTime")->maxLength(), 4);
        QLineEdit* e = typeInto("edtPIR_InactivityTime", "99999");
        QCOMPARE(e->text(), QStringLiteral("9999"));
        QVERIFY(dialogs->messages.isEmpty());
        pick("cbbxPIR_InactivityTimeUnits", 0); // minutes
        QCOMPARE(e->maxLength(), 5);
        QCOMPARE(e->text(), QStringLiteral("9999")); // neither converted nor cut
    }

    void activeModeSwitchesItsEditsAndColours_data() {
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
        const QColor grey = TfrmEdit::InactiveCaptionColour();
        const QColor normal = QApplication::palette(w->Edit("edtPIR_MaxShort")).color(QPalette::Base);
        pick("cbbxPIR_ActiveMode", position);
        auto check = [&](const char* name, bool on) {
            QLineEdit* e = w->Edit(name);
            QVERIFY2(e->isEnabled() == on, name);
            QVERIFY2(e->palette().color(QPalette::Base) == (on ? normal : grey), name);
        };
        check("edtPIR_StaticPowerSaveTime", groupA);
        check("edtPIR_StaticPowerSaveAlarmDelay", groupA);
        check("edtPIR_DoorOutPassageTime", groupB);
        check("edtPIR_ExitCloseDoorTime", groupB);
        check("edtPIR_MotionTimeWindow", groupB);

        // The preset column is only painted; it stays disabled.
        w->Form.setIndex("cbbxPIR_ActiveMode_Read", position);
        w->Form.cbbxPIR_ActiveMode_ReadChange();
        QLineEdit* preset = w->Edit("edtPIR_DoorOutPassageTime_Read");
        QVERIFY(!preset->isEnabled());
        QCOMPARE(preset->palette().color(QPalette::Disabled, QPalette::Base), groupB ? normal : grey);
    }
};

QTEST_MAIN(TestEditTyping)
#include "test_edit_typing.moc"

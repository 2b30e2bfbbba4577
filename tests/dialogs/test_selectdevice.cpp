/*
 * Qt Test cases that drive the select-device dialog and the wait window with real key, mouse,
 * clipboard, drag and accessibility queries, then check the visible result. Before every test,
 * init builds and shows a fresh TfrmSelectDevice, and cleanup deletes it afterwards, so each case
 * starts from the designed state. Cases ending in _data supply rows to the case of the same name
 * without that suffix. Refusals are counted by pointing the dialog's EntryRefused callback at a
 * lambda that increments a local counter. The wait window is built on the stack inside its own
 * cases.
 */
#include "dialogs/ComWait.h"
#include "dialogs/SelectDevice.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// QTest runs each private slot in declaration order, calling init before it and cleanup after it;
// the single field is the only state the cases share.
class TestSelectDevice : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void designState_matchesTheForm();
    void typedKeys_areFilteredAndUpperCased_data();
    void typedKeys_areFilteredAndUpperCased();
    void pastedText_isTakenWholeOrNotAtAll_data();
    void pastedText_isTakenWholeOrNotAtAll();
    void droppedText_isTakenWholeOrNotAtAll_data();
    void droppedText_isTakenWholeOrNotAtAll();
    void keyChords_editOrTypeNothing();
    void entryText_enablesTheButton();
    void confirm_closesOnlyForAValidEntry_data();
    void confirm_closesOnlyForAValidEntry();
    void enterInTheEntry_appliesTheRuleEvenWhileTheButtonIsDisabled();
    void escape_cancelsFromEveryControl_data();
    void escape_cancelsFromEveryControl();
    void cancelButton_cancels();
    void show_focusesTheEntry();
    void showModal_letsTheHookAnswer();

    void waitWindow_hasItsFixedLookAndIgnoresKeys();

    void screenReader_namesTheEntryAndTheBandByTheirLabels();
    void screenReader_readsTheInstructionsAsAWhole();
    void waitWindow_isNamedByItsInformationAndSpeaksIt();

private:
    // The dialog shown without a modal loop, so the test can type into it.
    TfrmSelectDevice* dialog = nullptr;
};

// The dialog is shown and the case waits until it is exposed, so synthetic key and mouse events
// reach a visible, mapped window.
void TestSelectDevice::init() {
    dialog = new TfrmSelectDevice;
    dialog->show();
    // A failed QVERIFY here ends the case before its body runs.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
}

void TestSelectDevice::cleanup() {
    // Nulling the pointer after delete means no case can reach a dialog freed by an earlier one.
    delete dialog;
    dialog = nullptr;
}

void TestSelectDevice::designState_matchesTheForm() {
    QCOMPARE(dialog->objectName(), QStringLiteral("frmSelectDevice"));
    QCOMPARE(dialog->size(), QSize(571, 234));
    QCOMPARE(dialog->font().pixelSize(), 11);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("select device"));
    // findChild looks controls up by object name; QVERIFY2 reports the missing name as the failure
    // message.
    for (const char* name : {"btnWriteOrRead", "btnCancel", "gbSelectDeviceInfo", "mmoInstructions",
                             "lblSerialNumber", "edtSerialNumber", "lblFrequencyBand", "cbbxFrequencyBand"})
        QVERIFY2(dialog->findChild<QWidget*>(QLatin1String(name)), name);
    // The confirm button starts disabled because the entry starts empty.
    QVERIFY(!dialog->btnWriteOrRead->isEnabled());
    QCOMPARE(dialog->btnWriteOrRead->geometry(), QRect(352, 199, 97, 25));
    QCOMPARE(dialog->edtSerialNumber->maxLength(), 10);
    QCOMPARE(dialog->edtSerialNumber->parentWidget(), dialog->gbSelectDeviceInfo);
    QVERIFY(dialog->mmoInstructions->isReadOnly());
    // The read-only memo's background is painted in the button colour.
    QCOMPARE(dialog->mmoInstructions->palette().color(QPalette::Base),
             dialog->mmoInstructions->palette().color(QPalette::Button));
    QCOMPARE(dialog->lblFrequencyBand->text(), QStringLiteral("Config frequency band"));
    // isHidden checks the widget's own hidden flag, so the band label and selector count as hidden
    // even though the dialog itself is shown.
    QVERIFY(dialog->lblFrequencyBand->isHidden());
    QVERIFY(dialog->cbbxFrequencyBand->isHidden());
    QVERIFY(!dialog->cbbxFrequencyBand->isEditable());
}

// Every row pairs a string typed key by key with the entry expected afterwards; for example,
// "1x2-f" keeps 1, 2 and f, upper-cases the f and gives "12F".
void TestSelectDevice::typedKeys_areFilteredAndUpperCased_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("entry");
    QTest::newRow("lower-case hex digit") << "a"
                                          << "A";
    QTest::newRow("letter beyond F") << "x"
                                     << "";
    QTest::newRow("minus") << "-"
                           << "";
    QTest::newRow("blank") << " "
                           << "";
    QTest::newRow("mixed") << "1x2-f"
                           << "12F";
    QTest::newRow("ten hex digits") << "abcdef0123"
                                    << "ABCDEF0123";
    // The eleventh key is lost to the entry's maximum length of 10, not to the filter.
    QTest::newRow("eleventh character dropped") << "12345678901"
                                                << "1234567890";
}

void TestSelectDevice::typedKeys_areFilteredAndUpperCased() {
    QFETCH(QString, typed);
    QFETCH(QString, entry);
    // keyClicks sends one key event per character, so each character is filtered on its own; a
    // paste is judged as a whole.
    QTest::keyClicks(dialog->edtSerialNumber, typed);
    QCOMPARE(dialog->edtSerialNumber->text(), entry);
}

// A pasted serial number is taken whole, blanks around it dropped, or not at all:
// cut to ten characters " 1900001234" would address detector 190000123. Every
// refusal is told, so the dialog can say which entries it takes.
void TestSelectDevice::pastedText_isTakenWholeOrNotAtAll_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("refused");
    QTest::newRow("a letter beyond F") << ""
                                       << "7x"
                                       << "" << true;
    QTest::newRow("a minus sign") << ""
                                  << "-1"
                                  << "" << true;
    // The row is refused twice over: 'x' is not a hex digit, and the text is 12 characters long.
    QTest::newRow("hex after 0x, too long as well") << ""
                                                    << "0x1900001234"
                                                    << "" << true;
    QTest::newRow("eleven digits") << ""
                                   << "19000012345"
                                   << "" << true;
    // After trimming, " 1900001234" is exactly ten characters and is taken.
    QTest::newRow("a blank in front") << ""
                                      << " 1900001234"
                                      << "1900001234" << false;
    QTest::newRow("blanks and a line end around") << ""
                                                  << "\t1900001234 \n"
                                                  << "1900001234" << false;
    QTest::newRow("lower-case hex") << ""
                                    << "abcdef0123"
                                    << "ABCDEF0123" << false;
    QTest::newRow("decimal") << ""
                             << "4660"
                             << "4660" << false;
    // "12" plus nine pasted digits makes 11 characters, over the limit of 10, so the paste is
    // refused and the existing "12" stays untouched.
    QTest::newRow("too long with what is there") << "12"
                                                 << "345678901"
                                                 << "12" << true;
    // Trimming removes blanks only at the ends, so the inner blank still causes a refusal.
    QTest::newRow("a blank inside") << ""
                                    << "1900 01234"
                                    << "" << true;
}

void TestSelectDevice::pastedText_isTakenWholeOrNotAtAll() {
    QFETCH(QString, before);
    QFETCH(QString, pasted);
    QFETCH(QString, entry);
    QFETCH(bool, refused);
    int told = 0;
    // Each refusal the dialog reports adds one, so refused rows must produce exactly one call and
    // accepted rows none.
    dialog->EntryRefused = [&told] { ++told; };
    QTest::keyClicks(dialog->edtSerialNumber, before);
    // The system clipboard is shared, and each row overwrites it before pasting.
    QApplication::clipboard()->setText(pasted);
    dialog->edtSerialNumber->setFocus();
    // keySequence sends the platform's paste chord, so the paste goes through the line edit's own
    // paste path.
    QTest::keySequence(dialog->edtSerialNumber, QKeySequence::Paste);
    QCOMPARE(dialog->edtSerialNumber->text(), entry);
    QCOMPARE(told, refused ? 1 : 0);
}

// A text dropped on the entry is judged as a paste: whole, blanks around it
// dropped, or not at all (told once the drop is over).
void TestSelectDevice::droppedText_isTakenWholeOrNotAtAll_data() {
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("refused");
    QTest::newRow("a serial number with a blank") << " 1900001234"
                                                  << "1900001234" << false;
    QTest::newRow("a letter beyond F") << "7x"
                                       << "" << true;
    QTest::newRow("too long") << "0x1900001234"
                              << "" << true;
}

void TestSelectDevice::droppedText_isTakenWholeOrNotAtAll() {
    QFETCH(QString, dropped);
    QFETCH(QString, entry);
    QFETCH(bool, refused);
    int told = 0;
    dialog->EntryRefused = [&told] { ++told; };
    QLineEdit* e = dialog->edtSerialNumber;
    QMimeData data;
    data.setText(dropped);
    // The drop point lies inside the edit, two pixels from its right end and halfway down.
    const QPoint at(e->width() - 2, e->height() / 2);
    // The drag-enter event is sent before the drop, because a widget receives drops only after a
    // drag has entered it.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(e, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(e, &drop);
    // The refusal is reported once the drop is over, so QTRY_COMPARE keeps processing events until
    // the count matches or it times out.
    QTRY_COMPARE(told, refused ? 1 : 0);
    QCOMPARE(e->text(), entry);
}

// Ctrl+A selects the entry, to be typed over; Alt with a digit or a hex letter
// types nothing.
void TestSelectDevice::keyChords_editOrTypeNothing() {
    QTest::keyClicks(dialog->edtSerialNumber, QStringLiteral("12"));
    // Alt with a digit and Alt with a hex letter must both leave "12" as it is.
    QTest::keyClick(dialog->edtSerialNumber, '7', Qt::AltModifier);
    QTest::keyClick(dialog->edtSerialNumber, 'a', Qt::AltModifier);
    QCOMPARE(dialog->edtSerialNumber->text(), QStringLiteral("12"));
    // Ctrl+A selects the whole entry, so the following keys replace "12" with "4660" instead of
    // appending to it.
    QTest::keyClick(dialog->edtSerialNumber, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(dialog->edtSerialNumber->selectedText(), QStringLiteral("12"));
    QTest::keyClicks(dialog->edtSerialNumber, QStringLiteral("4660"));
    QCOMPARE(dialog->edtSerialNumber->text(), QStringLiteral("4660"));
}

void TestSelectDevice::entryText_enablesTheButton() {
    QTest::keyClicks(dialog->edtSerialNumber, QStringLiteral("a"));
    QVERIFY(dialog->btnWriteOrRead->isEnabled());
    QTest::keyClick(dialog->edtSerialNumber, Qt::Key_Backspace);
    QCOMPARE(dialog->edtSerialNumber->text(), QString());
    QVERIFY(!dialog->btnWriteOrRead->isEnabled());
    // A text set by the program counts as well.
    dialog->edtSerialNumber->setText(QStringLiteral("12"));
    QVERIFY(dialog->btnWriteOrRead->isEnabled());
}

// The rows expect acceptance for ten characters of any content, or a positive decimal number; "0",
// hex letters and "-5" are refused, and "70000" shows there is no 16-bit limit.
void TestSelectDevice::confirm_closesOnlyForAValidEntry_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("decimal number") << "123" << true;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("hex letters, not decimal") << "ABC" << false;
    QTest::newRow("ten characters") << "ABCDEF0123" << true;
    QTest::newRow("ten characters of anything") << "x-x-x-x-x-" << true;
    QTest::newRow("negative (pasted)") << "-5" << false;
    QTest::newRow("beyond 16 bits") << "70000" << true;
}

void TestSelectDevice::confirm_closesOnlyForAValidEntry() {
    QFETCH(QString, entry);
    QFETCH(bool, accepted);
    QSignalSpy finished(dialog, &QDialog::finished);
    // setText bypasses the key filter, so entries such as "-5" or "x-x-x-x-x-" reach the confirm
    // rule; any non-empty text also enables the button.
    dialog->edtSerialNumber->setText(entry);
    QTest::mouseClick(dialog->btnWriteOrRead, Qt::LeftButton);
    if (accepted) {
        QCOMPARE(finished.count(), 1);
        // result() returns an int, hence the cast of the enum value.
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(!dialog->isVisible());
    } else {
        // A refused entry emits no finished signal and leaves the dialog shown.
        QCOMPARE(finished.count(), 0);
        QVERIFY(dialog->isVisible());
    }
}

void TestSelectDevice::enterInTheEntry_appliesTheRuleEvenWhileTheButtonIsDisabled() {
    QSignalSpy finished(dialog, &QDialog::finished);
    int told = 0;
    dialog->EntryRefused = [&told] { ++told; };
    // Return on the empty entry reaches the rule even though the button is disabled.
    QTest::keyClick(dialog->edtSerialNumber, Qt::Key_Return);
    QCOMPARE(finished.count(), 0);
    QVERIFY(dialog->isVisible());
    // An entry that is no serial number is not passed over in silence.
    QCOMPARE(told, 1);
    QTest::keyClicks(dialog->edtSerialNumber, QStringLiteral("ABC"));
    QTest::keyClick(dialog->edtSerialNumber, Qt::Key_Return);
    // "ABC" is a hex entry but not a decimal one, so it is refused and the counter rises to 2.
    QCOMPARE(told, 2);
    QCOMPARE(finished.count(), 0);

    // Pasted ten characters: the rule accepts them, also with the button switched off.
    dialog->edtSerialNumber->setText(QStringLiteral("0000001234"));
    // The button is turned off explicitly to show that the keypad Enter key applies the rule
    // regardless of the button's state.
    dialog->btnWriteOrRead->setEnabled(false);
    QTest::keyClick(dialog->edtSerialNumber, Qt::Key_Enter);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
}

// The last row names the dialog itself by its object name, since findChild searches only its
// children.
void TestSelectDevice::escape_cancelsFromEveryControl_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("entry") << "edtSerialNumber";
    QTest::newRow("memo") << "mmoInstructions";
    QTest::newRow("band selector") << "cbbxFrequencyBand";
    QTest::newRow("dialog") << "frmSelectDevice";
}

void TestSelectDevice::escape_cancelsFromEveryControl() {
    QFETCH(QString, control);
    // The band selector is hidden by design and must be made visible before it can take keys.
    dialog->cbbxFrequencyBand->setVisible(true);
    // With a valid entry in place, Escape must still reject and never accept.
    dialog->edtSerialNumber->setText(QStringLiteral("123"));
    QWidget* target = control == dialog->objectName() ? dialog : dialog->findChild<QWidget*>(control);
    QVERIFY(target);
    QSignalSpy accepted(dialog, &QDialog::accepted);
    QSignalSpy rejected(dialog, &QDialog::rejected);
    // Escape sent to any of the four targets must emit rejected exactly once and hide the dialog.
    QTest::keyClick(target, Qt::Key_Escape);
    QCOMPARE(rejected.count(), 1);
    QCOMPARE(accepted.count(), 0);
    QVERIFY(!dialog->isVisible());
}

void TestSelectDevice::cancelButton_cancels() {
    dialog->edtSerialNumber->setText(QStringLiteral("123"));
    QSignalSpy rejected(dialog, &QDialog::rejected);
    QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
    QCOMPARE(rejected.count(), 1);
}

void TestSelectDevice::show_focusesTheEntry() {
    // The dialog is hidden and focus is moved to Cancel first, so the check shows that showing the
    // dialog moves focus to the entry.
    dialog->hide();
    dialog->btnCancel->setFocus();
    dialog->show();
    QCOMPARE(dialog->focusWidget(), dialog->edtSerialNumber);
}

void TestSelectDevice::showModal_letsTheHookAnswer() {
    dialog->hide();
    // The hook types a number and clicks confirm, then returns the resulting dialog result;
    // ShowModal is expected to yield Accepted through it.
    dialog->setModalHook([](TfrmSelectDevice& d) {
        QTest::keyClicks(d.edtSerialNumber, QStringLiteral("4660"));
        d.btnWriteOrReadClick();
        return d.result();
    });
    QCOMPARE(dialog->ShowModal(), int(QDialog::Accepted));
    QCOMPARE(dialog->edtSerialNumber->text(), QStringLiteral("4660"));
}

void TestSelectDevice::waitWindow_hasItsFixedLookAndIgnoresKeys() {
    // The wait window is a local object, so it is destroyed at the end of the case.
    TfrmWait wait;
    QCOMPARE(wait.objectName(), QStringLiteral("frmWait"));
    QVERIFY(wait.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(wait.size(), QSize(700, 189));
    QCOMPARE(wait.lblInformation->font().pixelSize(), 24);
    QCOMPARE(wait.lblInformation->alignment(), Qt::Alignment(Qt::AlignCenter));
    QVERIFY(wait.lblInformation->wordWrap());
    QCOMPARE(wait.lblInformation->parentWidget(), wait.Panel1);
    QVERIFY(wait.pbWait->isHidden());

    wait.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wait));
    // Neither Escape nor Return closes the window or reveals its progress bar.
    QTest::keyClick(&wait, Qt::Key_Escape);
    QTest::keyClick(&wait, Qt::Key_Return);
    QVERIFY(wait.isVisible());
    QVERIFY(wait.pbWait->isHidden());
}

void TestSelectDevice::screenReader_namesTheEntryAndTheBandByTheirLabels() {
    dialog->lblSerialNumber->setText(QStringLiteral("Serial number"));
    // The band texts carry a leading blank, as the band list pads them.
    dialog->cbbxFrequencyBand->addItems({QStringLiteral(" KOB Standard"), QStringLiteral(" 868.2 MHz")});
    dialog->cbbxFrequencyBand->setVisible(true);
    QAccessibleInterface* entry = QAccessible::queryAccessibleInterface(dialog->edtSerialNumber);
    // The entry's accessible name comes from the serial-number label's text.
    QCOMPARE(entry->text(QAccessible::Name), QStringLiteral("Serial number"));
    // Not the item shown, with the blank the band list pads its texts with.
    QAccessibleInterface* band = QAccessible::queryAccessibleInterface(dialog->cbbxFrequencyBand);
    QCOMPARE(band->text(QAccessible::Name), QStringLiteral("Config frequency band"));
    // The value is the shown item with its leading blank removed.
    QCOMPARE(band->text(QAccessible::Value), QStringLiteral("KOB Standard"));
    // A language's label is taken as it changes.
    dialog->lblSerialNumber->setText(QStringLiteral("Serienummer"));
    // The same interface reports the new label text, so the name is read at each query rather than
    // kept from its first reading.
    QCOMPARE(entry->text(QAccessible::Name), QStringLiteral("Serienummer"));
}

// A screen reader reads only the line a memo's caret is on; the memo and the
// dialog are described by the whole instructions, which it speaks when the dialog opens.
void TestSelectDevice::screenReader_readsTheInstructionsAsAWhole() {
    for (const char* line :
         {"Connect the KOB to a USB port.", "Enter the serial number.", "Click 'Read' to start."})
        dialog->mmoInstructions->appendPlainText(QString::fromLatin1(line));
    // The three appended lines are joined by single spaces where the line breaks were.
    const QString whole =
        QStringLiteral("Connect the KOB to a USB port. Enter the serial number. Click 'Read' to start.");
    QCOMPARE(QAccessible::queryAccessibleInterface(dialog->mmoInstructions)->text(QAccessible::Description),
             whole);
    // The dialog's accessible description is the same whole text as the memo's.
    QCOMPARE(QAccessible::queryAccessibleInterface(dialog)->text(QAccessible::Description), whole);
    // The next use's texts replace them.
    dialog->mmoInstructions->clear();
    dialog->mmoInstructions->appendPlainText(QStringLiteral("Click 'Write' to start."));
    // After clear and one new line, only that line remains in the description.
    QCOMPARE(QAccessible::queryAccessibleInterface(dialog)->text(QAccessible::Description),
             QStringLiteral("Click 'Write' to start."));
}

void TestSelectDevice::waitWindow_isNamedByItsInformationAndSpeaksIt() {
    TfrmWait wait;
    QSignalSpy announced(wait.lblInformation, &StatusNotice::announced);
    wait.show();
    // The window is activated and the case waits until it is active before announcing.
    wait.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&wait));
    for (const QString& text : {QStringLiteral("Reading from the device with serial number 4660..."),
                                QStringLiteral("Writing to the device with serial number 4660...")}) {
        wait.lblInformation->setText(text);
        wait.AnnounceInformation();
        QCOMPARE(QAccessible::queryAccessibleInterface(&wait)->text(QAccessible::Name), text);
        // The ternary avoids calling last() on an empty spy while QTRY_COMPARE polls.
        QTRY_COMPARE(announced.count() > 0 ? announced.last().at(0).toString() : QString(), text);
    }
    // Two AnnounceInformation calls give exactly two announcements, one per text.
    QCOMPARE(announced.count(), 2);
    // A dialog to assistive technology, not a filler.
    QCOMPARE(QAccessible::queryAccessibleInterface(&wait)->role(), QAccessible::Dialog);

    // The bar is named by its phase and step; a new step is spoken, the same one not again.
    QSignalSpy progressSpoken(wait.lblProgress, &StatusNotice::announced);
    wait.lblProgress->setPacing(0);
    wait.ShowProgress(QStringLiteral("Writing the configuration: step 1 of 2"), 1, 2);
    // Showing the same progress text twice must be spoken only once, as the count of 1 below
    // shows.
    wait.ShowProgress(QStringLiteral("Writing the configuration: step 1 of 2"), 1, 2);
    QCOMPARE(QAccessible::queryAccessibleInterface(wait.pbWait)->text(QAccessible::Name),
             QStringLiteral("Writing the configuration: step 1 of 2"));
    // The progress bar's accessible name is the phase-and-step text passed to ShowProgress.
    QTRY_COMPARE(progressSpoken.count(), 1);
    wait.ShowProgress(QStringLiteral("Writing the configuration: step 2 of 2"), 2, 2);
    QTRY_COMPARE(progressSpoken.count(), 2);
    QCOMPARE(progressSpoken.last().at(0).toString(),
             QStringLiteral("Writing the configuration: step 2 of 2"));
    // After a short wait, the count is checked again to confirm that no late repeat of step 2
    // arrived.
    QTest::qWait(20);
    QCOMPARE(progressSpoken.count(), 2);
}

// QTEST_MAIN generates a main that creates the application object and runs every slot. The moc
// include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestSelectDevice)
#include "test_selectdevice.moc"

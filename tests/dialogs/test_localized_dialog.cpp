// The localized message dialog: kinds, titles, buttons, default and Escape
// buttons, results and placement.
#include "dialogs/DialogCodes.h"
#include "dialogs/LocalizedDialog.h"
#include "lang/Listini.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

using namespace Dialog;

namespace {

// Twelve low bits set, one for each button the box offers, so every button is shown.
const quint16 kAllButtons = 0x0FFF;

// A language whose COMMON texts are recognisable: "<key> text".
QByteArray commonSection() {
    QByteArray text = "[COMMON]\n";
    // Sixteen keys: twelve button captions and the window titles of the four kinds that have an
    // icon.
    for (const char* key :
         {"BUTTON-YES", "BUTTON-NO", "BUTTON-OK", "BUTTON-CANCEL", "BUTTON-ABORT", "BUTTON-RETRY",
          "BUTTON-IGNORE", "BUTTON-ALL", "BUTTON-NO_TO_ALL", "BUTTON-YES_TO_ALL", "BUTTON-HELP",
          "BUTTON-CLOSE", "CAPTION-WARNING", "CAPTION-ERROR", "CAPTION-INFORMATION", "CAPTION-CONFIRMATION"})
        text += QByteArray(key) + "=" + QByteArray(key) + " text\n";
    return text;
}

// The button captions from left to right as the box lays them out.
QStringList buttonTexts(QMessageBox& box) {
    // The box is shown so its layout places the buttons; their screen positions give the
    // left-to-right order, and the box is hidden again before the captions are read.
    box.show();
    QList<QAbstractButton*> buttons = box.buttons();
    std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) {
        return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
    });
    box.hide();
    QStringList texts;
    for (QAbstractButton* b : buttons)
        texts.append(b->text());
    return texts;
}

} // namespace

class TestLocalizedDialog : public QObject {
    Q_OBJECT
private:
    // Loaded once in initTestCase and shared by every test that does not build its own language.
    ListIni language;

    // Runs the box modally and lets `act` close it once it is shown.
    int runAndClose(LocalizedMessageBox& box, std::function<void(LocalizedMessageBox&)> act) {
        // A zero timer fires only once exec is running the box's event loop, so act works on a
        // shown, modal box. Capturing the box by reference holds because exec does not return
        // until the box is closed.
        QTimer::singleShot(0, &box, [&box, act] { act(box); });
        box.exec();
        return box.resultNumber();
    }

private slots:
    void initTestCase() { language.LoadFromBytes(commonSection()); }

    void kindGivesIconAndTitle_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        // Kinds are numbered 0 to 4. The first four take their icon and title from the language;
        // the custom kind has no icon and gets the test program's name as its title.
        QTest::newRow("warning") << 0 << int(QMessageBox::Warning) << "CAPTION-WARNING text";
        QTest::newRow("error") << 1 << int(QMessageBox::Critical) << "CAPTION-ERROR text";
        QTest::newRow("information") << 2 << int(QMessageBox::Information) << "CAPTION-INFORMATION text";
        QTest::newRow("confirmation") << 3 << int(QMessageBox::Question) << "CAPTION-CONFIRMATION text";
        QTest::newRow("custom") << 4 << int(QMessageBox::NoIcon) << "test_localized_dialog";
    }
    void kindGivesIconAndTitle() {
        QFETCH(int, kind);
        QFETCH(int, icon);
        QFETCH(QString, title);
        LocalizedMessageBox box(language, QStringLiteral("message"), kind, ButtonOk);
        QCOMPARE(int(box.icon()), icon);
        QCOMPARE(box.windowTitle(), title);
        QCOMPARE(box.text(), QStringLiteral("message"));
    }

    void everyButtonShowsItsOwnCaptionInTableOrder() {
        // With every bit set, the test expects the captions left to right in the order of the
        // box's own button table.
        LocalizedMessageBox box(language, QStringLiteral("m"), KindCustom, kAllButtons);
        QCOMPARE(buttonTexts(box),
                 QStringList({"BUTTON-YES text", "BUTTON-NO text", "BUTTON-OK text", "BUTTON-CANCEL text",
                              "BUTTON-ABORT text", "BUTTON-RETRY text", "BUTTON-IGNORE text",
                              "BUTTON-ALL text", "BUTTON-NO_TO_ALL text", "BUTTON-YES_TO_ALL text",
                              "BUTTON-HELP text", "BUTTON-CLOSE text"}));
    }

    void bitsBeyondTheTableShowNoButton() {
        // 0xF000 lies above the twelve button bits, so OK is the only button shown.
        LocalizedMessageBox box(language, QStringLiteral("m"), KindError, 0xF000 | ButtonOk);
        QCOMPARE(box.buttons().size(), 1);
    }

    // No caller passes an empty set, but the box must not make up a button of
    // its own, with a caption the language does not give.
    void emptyButtonSetShowsNoButton() {
        LocalizedMessageBox box(language, QStringLiteral("m"), KindError, 0xF000);
        QCOMPARE(buttonTexts(box), QStringList());
    }

    void missingKeyShowsUndefinedText() {
        ListIni empty;
        LocalizedMessageBox box(empty, QStringLiteral("m"), KindError, ButtonOk);
        // A key the language lacks shows as its section and key followed by IS UNDEFINED, both in
        // the title and on the button.
        QCOMPARE(box.windowTitle(), QStringLiteral("[COMMON] 'CAPTION-ERROR' IS UNDEFINED"));
        QCOMPARE(buttonTexts(box), QStringList{QStringLiteral("[COMMON] 'BUTTON-OK' IS UNDEFINED")});
    }

    void eachButtonReturnsItsResult_data() {
        QTest::addColumn<int>("result");
        for (int r : {ResultOk, ResultCancel, ResultAbort, ResultRetry, ResultIgnore, ResultYes, ResultNo,
                      ResultAll, ResultNoToAll, ResultYesToAll, ResultClose})
            QTest::newRow(qPrintable(QString::number(r))) << r;
    }
    void eachButtonReturnsItsResult() {
        QFETCH(int, result);
        LocalizedMessageBox box(language, QStringLiteral("m"), KindCustom, kAllButtons);
        // buttonFor finds the button that gives this result; clicking it ends exec with that
        // number.
        QPushButton* button = box.buttonFor(result);
        QVERIFY(button);
        QCOMPARE(runAndClose(box, [button](LocalizedMessageBox&) { button->click(); }), result);
    }

    // Enter presses the default button, Escape the escape button, and the close
    // box always gives Cancel's result.
    void keysAndCloseBox_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("asked");         // the default the caller asks for; 0: none
        QTest::addColumn<int>("defaultResult"); // -1: no default button
        QTest::addColumn<int>("enter");         // -1: not checked
        QTest::addColumn<int>("escape");
        QTest::addColumn<int>("closeBox");
        // With Yes, No and Cancel, Yes is the default and Cancel takes Escape. With Yes and No
        // alone, No takes Escape; OK alone is both the default and the Escape button.
        QTest::newRow("information yes/no/cancel")
            << 2 << int(ButtonYes | ButtonNo | ButtonCancel) << 0 << int(ResultYes) << int(ResultYes)
            << int(ResultCancel) << int(ResultCancel);
        QTest::newRow("error ok") << 1 << int(ButtonOk) << 0 << int(ResultOk) << int(ResultOk)
                                  << int(ResultOk) << int(ResultCancel);
        QTest::newRow("information yes/no") << 2 << int(ButtonYes | ButtonNo) << 0 << int(ResultYes)
                                            << int(ResultYes) << int(ResultNo) << int(ResultCancel);
        // An overwrite question: Enter keeps the file.
        QTest::newRow("yes/no with No asked for")
            << 2 << int(ButtonYes | ButtonNo) << int(ResultNo) << int(ResultNo) << int(ResultNo)
            << int(ResultNo) << int(ResultCancel);
        // A default that is not among the shown buttons falls back to OK, as if no default had
        // been asked for.
        QTest::newRow("a default asked for that is not shown")
            << 1 << int(ButtonOk) << int(ResultNo) << int(ResultOk) << int(ResultOk) << int(ResultOk)
            << int(ResultCancel);
        QTest::newRow("error yes/cancel") << 1 << int(ButtonYes | ButtonCancel) << 0 << int(ResultYes)
                                          << int(ResultYes) << int(ResultCancel) << int(ResultCancel);
        // Abort, Retry and Ignore make Retry the default and leave no Escape button, so the escape
        // check takes the else branch.
        QTest::newRow("abort/retry/ignore")
            << 0 << int(ButtonAbort | ButtonRetry | ButtonIgnore) << 0 << int(ResultRetry) << int(ResultRetry)
            << -1 << int(ResultCancel);
        // Without buttons there is no default, Enter and Escape are not checked, and only the
        // close box ends the box, with Cancel's result.
        QTest::newRow("no buttons") << 4 << 0 << 0 << -1 << -1 << -1 << int(ResultCancel);
    }
    void keysAndCloseBox() {
        QFETCH(int, kind);
        QFETCH(int, buttons);
        QFETCH(int, asked);
        QFETCH(int, defaultResult);
        QFETCH(int, enter);
        QFETCH(int, escape);
        QFETCH(int, closeBox);
        {
            // This first box is only inspected, never run; every run below builds a fresh box with
            // the same arguments.
            LocalizedMessageBox box(language, QStringLiteral("m"), kind, quint16(buttons), nullptr, asked);
            // Compared with the button for the expected result, or with nullptr where no default
            // is expected.
            QCOMPARE(box.defaultButton(), defaultResult < 0 ? nullptr : box.buttonFor(defaultResult));
            QCOMPARE(box.localizedEscapeButton(), escape < 0 ? nullptr : box.buttonFor(escape));
        }
        if (enter >= 0) {
            LocalizedMessageBox box(language, QStringLiteral("m"), kind, quint16(buttons), nullptr, asked);
            QCOMPARE(runAndClose(box, [](LocalizedMessageBox& b) { QTest::keyClick(&b, Qt::Key_Return); }),
                     enter);
        }
        if (escape >= 0) {
            LocalizedMessageBox box(language, QStringLiteral("m"), kind, quint16(buttons), nullptr, asked);
            QCOMPARE(runAndClose(box, [](LocalizedMessageBox& b) { QTest::keyClick(&b, Qt::Key_Escape); }),
                     escape);
        } else {
            // Without Cancel, No or OK, Escape does nothing; the close box ends the box.
            LocalizedMessageBox box(language, QStringLiteral("m"), kind, quint16(buttons), nullptr, asked);
            bool stillOpen = false;
            QCOMPARE(runAndClose(box,
                                 [&stillOpen](LocalizedMessageBox& b) {
                                     QTest::keyClick(&b, Qt::Key_Escape);
                                     // Read right after the key and before close, which ends exec
                                     // with Cancel's result.
                                     stillOpen = b.isVisible();
                                     b.close();
                                 }),
                     int(ResultCancel));
            QVERIFY(stillOpen);
        }
        LocalizedMessageBox box(language, QStringLiteral("m"), kind, quint16(buttons), nullptr, asked);
        QCOMPARE(runAndClose(box, [](LocalizedMessageBox& b) { b.close(); }), closeBox);
    }

    void helpLeavesTheBoxOpen() {
        LocalizedMessageBox box(language, QStringLiteral("m"), KindInformation, ButtonHelp | ButtonOk);
        bool openAfterHelp = false;
        const int result = runAndClose(box, [&openAfterHelp](LocalizedMessageBox& b) {
            // buttonFor(ResultNone) is the Help button here; clicking it gives no result and
            // leaves the box shown, then OK ends it.
            QTest::mouseClick(b.buttonFor(ResultNone), Qt::LeftButton);
            openAfterHelp = b.isVisible();
            b.buttonFor(ResultOk)->click();
        });
        QVERIFY(openAfterHelp);
        QCOMPARE(result, int(ResultOk));
    }

    void placement_data() {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QPoint>("expected");
        // 100 + (1000 - 300) / 2 = 450, and 50 + (600 - 151) / 2 = 50 + 224 = 274.
        QTest::newRow("narrower") << QRect(100, 50, 1000, 600) << QSize(300, 151) << QPoint(450, 274);
        // A box wider than the window starts left of it; integer division truncates toward zero.
        QTest::newRow("wider") << QRect(10, 20, 200, 100) << QSize(301, 80) << QPoint(10 - 50, 30);
    }
    void placement() {
        QFETCH(QRect, anchor);
        QFETCH(QSize, box);
        QFETCH(QPoint, expected);
        QCOMPARE(LocalizedMessageBox::centredOver(anchor, box), expected);
    }

    // A box over a window that reaches beyond the screen opens inside the screen's
    // available area, where its buttons can be reached.
    void shownBoxStaysInsideTheScreen() {
        QWidget window;
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // The window starts 100 by 80 pixels inside the bottom-right corner of the available area
        // and reaches far past it, so a box centred on it would fall off the screen.
        window.setGeometry(area.right() - 100, area.bottom() - 80, 900, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        LocalizedMessageBox box(language, QStringLiteral("m"), KindError, ButtonOk, &window);
        QRect where;
        // The frame is read inside act, while the box is shown and placed.
        runAndClose(box, [&where](LocalizedMessageBox& b) {
            where = b.frameGeometry();
            b.buttonFor(ResultOk)->click();
        });
        QVERIFY(area.contains(where));
    }

    void shownBoxIsCentredOverTheWindow() {
        QWidget window;
        window.setGeometry(200, 150, 900, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        LocalizedMessageBox box(language, QStringLiteral("m"), KindError, ButtonOk, &window);
        QPoint where;
        runAndClose(box, [&where](LocalizedMessageBox& b) {
            where = b.frameGeometry().topLeft();
            b.buttonFor(ResultOk)->click();
        });
        // The expected spot uses centredOver with the window's frame and the box's frame size, so
        // the two agree only if the shown box was placed that way.
        QCOMPARE(where, LocalizedMessageBox::centredOver(window.frameGeometry(), box.frameGeometry().size()));
    }
};

QTEST_MAIN(TestLocalizedDialog)
#include "test_localized_dialog.moc"

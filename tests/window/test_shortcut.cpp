// The shortcut notation of the language files.
#include "window/Shortcut.h"

#include <QTest>

class TestShortcut : public QObject {
    Q_OBJECT
private slots:
    void notation_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QKeySequence>("expected");
        const QKeySequence none;
        QTest::newRow("ctrl letter") << "Ctrl+N" << QKeySequence(Qt::CTRL | Qt::Key_N);
        QTest::newRow("caret") << "^O" << QKeySequence(Qt::CTRL | Qt::Key_O);
        QTest::newRow("case ignored") << "cTRL+s" << QKeySequence(Qt::CTRL | Qt::Key_S);
        QTest::newRow("digit") << "Alt+7" << QKeySequence(Qt::ALT | Qt::Key_7);
        QTest::newRow("all modifiers")
            << "Shift+Ctrl+Alt+F12" << QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::ALT | Qt::Key_F12);
        QTest::newRow("modifier order free")
            << "Alt+Shift+A" << QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_A);
        QTest::newRow("function key alone") << "F1" << QKeySequence(Qt::Key_F1);
        QTest::newRow("F10") << "f10" << QKeySequence(Qt::Key_F10);
        QTest::newRow("BkSp") << "Shift+BkSp" << QKeySequence(Qt::SHIFT | Qt::Key_Backspace);
        QTest::newRow("Tab") << "Tab" << QKeySequence(Qt::Key_Tab);
        QTest::newRow("Esc") << "Esc" << QKeySequence(Qt::Key_Escape);
        QTest::newRow("Enter") << "Ctrl+Enter" << QKeySequence(Qt::CTRL | Qt::Key_Return);
        QTest::newRow("Space") << "SPACE" << QKeySequence(Qt::Key_Space);
        QTest::newRow("PgUp") << "PgUp" << QKeySequence(Qt::Key_PageUp);
        QTest::newRow("PgDn") << "PgDn" << QKeySequence(Qt::Key_PageDown);
        QTest::newRow("End") << "End" << QKeySequence(Qt::Key_End);
        QTest::newRow("Home") << "Home" << QKeySequence(Qt::Key_Home);
        QTest::newRow("Left") << "Left" << QKeySequence(Qt::Key_Left);
        QTest::newRow("Up") << "Up" << QKeySequence(Qt::Key_Up);
        QTest::newRow("Right") << "Right" << QKeySequence(Qt::Key_Right);
        QTest::newRow("Down") << "Down" << QKeySequence(Qt::Key_Down);
        QTest::newRow("Ins") << "Ins" << QKeySequence(Qt::Key_Insert);
        QTest::newRow("Del") << "Ctrl+Del" << QKeySequence(Qt::CTRL | Qt::Key_Delete);
        QTest::newRow("empty") << "" << none;
        QTest::newRow("modifier only") << "Ctrl+" << none;
        QTest::newRow("F13") << "F13" << none;
        QTest::newRow("F0") << "F0" << none;
        QTest::newRow("F01") << "F01" << none;
        QTest::newRow("two letters") << "Ctrl+NN" << none;
        QTest::newRow("unknown name") << "Ctrl+Escape" << none;
        QTest::newRow("blank") << "Ctrl+ N" << none;
        QTest::newRow("undefined text") << "[MENU] 'FILE-NEW-SHORTCUT' IS UNDEFINED" << none;
        QTest::newRow("non-ascii letter") << QString::fromUtf8("Ctrl+Ö") << none;
    }
    void notation() {
        QFETCH(QString, text);
        QFETCH(QKeySequence, expected);
        QCOMPARE(ShortcutFromText(text), expected);
    }
};

QTEST_GUILESS_MAIN(TestShortcut)
#include "test_shortcut.moc"

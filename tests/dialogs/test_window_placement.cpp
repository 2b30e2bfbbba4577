// Where a window goes: centred over the window that opens it, moved inside the
// screen's available area, and the top-left corner kept on screen when the window
// is larger than the area.
#include "dialogs/WindowPlacement.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

class TestWindowPlacement : public QObject {
    Q_OBJECT
private slots:
    void centredInside_data() {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("expected");
        const QRect area(0, 30, 1024, 738); // a panel above
        QTest::newRow("over the middle, inside")
            << QRect(100, 80, 800, 600) << QSize(300, 200) << area << QPoint(350, 280);
        // Divisions truncate toward zero, as before.
        QTest::newRow("odd sizes") << QRect(100, 80, 801, 601) << QSize(300, 200) << area << QPoint(350, 280);
        QTest::newRow("anchor beyond the right and bottom edges")
            << QRect(700, 500, 800, 600) << QSize(400, 300) << area << QPoint(624, 468);
        QTest::newRow("anchor beyond the left and top edges")
            << QRect(-600, -400, 800, 600) << QSize(400, 300) << area << QPoint(0, 30);
        QTest::newRow("larger than the area: the top-left corner stays in it")
            << QRect(0, 30, 1024, 738) << QSize(1200, 800) << area << QPoint(0, 30);
        QTest::newRow("no area known: centred only")
            << QRect(-600, -400, 800, 600) << QSize(400, 300) << QRect() << QPoint(-400, -250);
    }
    void centredInside() {
        QFETCH(QRect, anchor);
        QFETCH(QSize, frame);
        QFETCH(QRect, area);
        QFETCH(QPoint, expected);
        QCOMPARE(CentredInside(anchor, frame, area), expected);
    }

    void fittedSize_data() {
        QTest::addColumn<QSize>("room");
        QTest::addColumn<QSize>("fitted");
        // Designed 1144 x 570, scroll bars 15 wide.
        QTest::newRow("room for it all") << QSize(1920, 1150) << QSize(1144, 570);
        QTest::newRow("exactly the room") << QSize(1144, 570) << QSize(1144, 570);
        QTest::newRow("too narrow: taller by a scroll bar") << QSize(1018, 700) << QSize(1018, 585);
        QTest::newRow("too narrow, no room for the scroll bar") << QSize(1018, 575) << QSize(1018, 575);
        QTest::newRow("too low: wider by a scroll bar") << QSize(1300, 500) << QSize(1159, 500);
        QTest::newRow("too small both ways") << QSize(683, 460) << QSize(683, 460);
    }
    void fittedSize() {
        QFETCH(QSize, room);
        QFETCH(QSize, fitted);
        QCOMPARE(FittedSize(QSize(1144, 570), room, 15), fitted);
    }

    void roomInside_data() {
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QSize>("room");
        QTest::newRow("no frame") << QMargins() << QSize(683, 482);
        QTest::newRow("title bar and borders") << QMargins(4, 28, 4, 4) << QSize(675, 450);
    }
    void roomInside() {
        QFETCH(QMargins, frame);
        QFETCH(QSize, room);
        QCOMPARE(RoomInside(QRect(0, 30, 683, 482), frame), room);
    }

    // A hidden window's own frame is never trusted, also once it has been shown
    // (the window manager took the frame away; what the window reports then placed
    // the select-device dialog far from the middle): a window on screen stands for it.
    void windowFrame_ofAHiddenWindowIsTheOnScreenWindows() {
        QWidget framed;
        framed.setGeometry(100, 100, 200, 100);
        QWidget unframed(nullptr, Qt::Window | Qt::FramelessWindowHint);
        unframed.setGeometry(400, 100, 200, 100);
        unframed.show();
        QVERIFY(QTest::qWaitForWindowExposed(&unframed));
        QCOMPARE(WindowFrame(&unframed), QMargins());

        QCOMPARE(WindowFrame(&framed, &unframed), QMargins()); // never shown
        framed.show();
        QVERIFY(QTest::qWaitForWindowExposed(&framed));
        const QMargins own = WindowFrame(&framed, &unframed);
        QVERIFY(!own.isNull()); // on screen: its own
        framed.hide();
        QCOMPARE(WindowFrame(&framed, &unframed), QMargins()); // hidden again: the other's
        QCOMPARE(WindowFrame(&unframed, &framed), QMargins());
        QCOMPARE(WindowFrame(&framed), QMargins()); // hidden, nothing to stand for it
    }

    // The whole of a control comes into view (an edit's cursor alone is not
    // enough), and the start of a control longer than the view wins; its group's
    // left part, where its label is, comes along where the view is wide enough.
    void revealInScrollArea_data() {
        QTest::addColumn<QRect>("group"); // in the panel; the control lies in it
        QTest::addColumn<QRect>("child"); // in the group
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<QPoint>("scrolled");
        const QRect whole(0, 0, 1000, 1000);
        QTest::newRow("already in view") << whole << QRect(10, 10, 50, 20) << QPoint(0, 0) << QPoint(0, 0);
        QTest::newRow("beyond the right edge")
            << whole << QRect(350, 10, 100, 20) << QPoint(0, 0) << QPoint(250, 0);
        QTest::newRow("below") << whole << QRect(10, 500, 50, 20) << QPoint(0, 0) << QPoint(0, 320);
        QTest::newRow("wider than the view")
            << whole << QRect(300, 10, 400, 20) << QPoint(0, 0) << QPoint(300, 0);
        QTest::newRow("left of the view, with its group's left part")
            << QRect(300, 0, 400, 100) << QRect(50, 10, 100, 20) << QPoint(600, 0) << QPoint(300, 0);
        QTest::newRow("left of the view, its group too wide to come along")
            << QRect(300, 0, 400, 100) << QRect(250, 10, 100, 20) << QPoint(800, 0) << QPoint(550, 0);
    }
    void revealInScrollArea() {
        QFETCH(QRect, group);
        QFETCH(QRect, child);
        QFETCH(QPoint, start);
        QFETCH(QPoint, scrolled);
        QScrollArea area;
        area.setFrameShape(QFrame::NoFrame);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* panel = new QWidget;
        panel->setFixedSize(1000, 1000);
        auto* box = new QWidget(panel);
        box->setGeometry(group);
        auto* control = new QLabel(box);
        control->setGeometry(child);
        area.setWidget(panel);
        area.resize(200, 200);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        area.horizontalScrollBar()->setValue(start.x());
        area.verticalScrollBar()->setValue(start.y());
        RevealInScrollArea(&area, control, 0);
        QCOMPARE(QPoint(area.horizontalScrollBar()->value(), area.verticalScrollBar()->value()), scrolled);
    }
};

QTEST_MAIN(TestWindowPlacement)
#include "test_window_placement.moc"

#include "WindowPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

QRect AvailableArea(const QWidget* widget) {
    const QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QMargins WindowFrame(const QWidget* window, const QWidget* like) {
    if (window->windowFlags() & Qt::FramelessWindowHint)
        return {};
    // Only a window on screen has a frame: the window manager takes it away when
    // the window is hidden, and the frame a hidden window reports, once it has
    // been shown, is nonsense (a select-device dialog placed by it came up far
    // from the middle of the main window).
    if (window->isVisible()) {
        const QRect outer = window->frameGeometry();
        const QRect inner = window->geometry();
        const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                             outer.right() - inner.right(), outer.bottom() - inner.bottom());
        const bool sound = frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 && frame.bottom() >= 0;
        if (sound && !frame.isNull())
            return frame;
    }
    if (like && like != window)
        return WindowFrame(like);
    return {};
}

QSize RoomInside(const QRect& area, const QMargins& frame) {
    return area.marginsRemoved(frame).size().expandedTo(QSize(0, 0));
}

QSize FittedSize(const QSize& designed, const QSize& room, int scrollBar) {
    if (designed.width() <= room.width() && designed.height() <= room.height())
        return designed;
    QSize size = designed;
    if (designed.width() > room.width())
        size.rheight() += scrollBar;
    if (designed.height() > room.height())
        size.rwidth() += scrollBar;
    return size.boundedTo(room);
}

QPoint KeptInside(const QPoint& corner, const QSize& frame, const QRect& area) {
    if (area.isEmpty())
        return corner;
    // The right and bottom edges first, so that the top-left corner wins.
    return {qMax(qMin(corner.x(), area.left() + area.width() - frame.width()), area.left()),
            qMax(qMin(corner.y(), area.top() + area.height() - frame.height()), area.top())};
}

QPoint CentredInside(const QRect& anchorFrame, const QSize& frame, const QRect& area) {
    const QPoint corner(anchorFrame.left() + (anchorFrame.width() - frame.width()) / 2,
                        anchorFrame.top() + (anchorFrame.height() - frame.height()) / 2);
    return KeptInside(corner, frame, area);
}

void PlaceCentredInside(QWidget* window, const QWidget* anchor) {
    const QWidget* anchorWindow = anchor->window();
    const QRect area = AvailableArea(anchorWindow);
    const QMargins frame = WindowFrame(window, anchorWindow);
    if (window->minimumSize() != window->maximumSize() && !area.isEmpty())
        window->resize(window->size().boundedTo(RoomInside(area, frame)).expandedTo(window->minimumSize()));
    window->move(CentredInside(anchorWindow->frameGeometry(), window->size().grownBy(frame), area));
}

namespace {

// The scroll value that brings [first, last] into a view `size` long now
// starting at `value`: the start wins when the range is longer than the view.
int revealed(int value, int size, int first, int last) {
    if (last >= value + size)
        value = last - size + 1;
    if (first < value)
        value = first;
    return value;
}

} // namespace

void RevealInScrollArea(QScrollArea* area, const QWidget* child, int margin) {
    const QWidget* panel = area->widget();
    if (!panel || !panel->isAncestorOf(child))
        return;
    QRect wanted =
        QRect(child->mapTo(panel, QPoint(0, 0)), child->size()).adjusted(-margin, -margin, margin, margin);
    const QSize view = area->viewport()->size();
    // A control's label lies left of it in its group: the group's left part comes
    // into view too, where the view is wide enough for both.
    if (const QWidget* group = child->parentWidget(); group && group != panel) {
        const int groupLeft = group->mapTo(panel, QPoint(0, 0)).x();
        if (wanted.right() - groupLeft < view.width())
            wanted.setLeft(qMin(wanted.left(), groupLeft));
    }
    QScrollBar* horizontal = area->horizontalScrollBar();
    QScrollBar* vertical = area->verticalScrollBar();
    horizontal->setValue(revealed(horizontal->value(), view.width(), wanted.left(), wanted.right()));
    vertical->setValue(revealed(vertical->value(), view.height(), wanted.top(), wanted.bottom()));
}

void ScrollFocusIntoView(QScrollArea* area, int margin) {
    QObject::connect(qApp, &QApplication::focusChanged, area, [area, margin](QWidget*, QWidget* now) {
        if (now && area->widget() && area->widget()->isAncestorOf(now))
            RevealInScrollArea(area, now, margin);
    });
}

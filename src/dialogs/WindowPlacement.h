#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QScrollArea;
class QWidget;

// Where the program's windows go: centred over the window that opens them and
// wholly inside the available area of its screen (the screen without panels and
// docks), so that on a small screen or with a large scale factor no control is
// ever out of reach.

// The available area of the screen `widget` is on (the primary screen before it
// has one); empty without any screen.
QRect AvailableArea(const QWidget* widget);

// The frame the window manager puts around `window`. Only a window on screen has
// one; for a hidden window (also one shown before) the frame of `like`, a window
// on screen with the same decorations, stands for it. A window without a border
// has none.
QMargins WindowFrame(const QWidget* window, const QWidget* like = nullptr);

// The largest client size a window with that frame can have inside `area`.
QSize RoomInside(const QRect& area, const QMargins& frame);

// The client size of a window whose content scrolls, designed `designed`, in the
// client size `room` the screen leaves: the designed size where the room holds it;
// else as large as the room allows, and one way larger by `scrollBar` (the extent
// of a scroll bar) where the other way scrolls, so that the content need not
// scroll both ways.
QSize FittedSize(const QSize& designed, const QSize& room, int scrollBar);

// The top-left corner of an outer frame of size `frame` at `corner`, moved as
// little as needed to lie inside `area`; a frame larger than the area keeps its
// top-left corner inside it (the title bar and the menu stay reachable).
QPoint KeptInside(const QPoint& corner, const QSize& frame, const QRect& area);

// The top-left corner of an outer frame of size `frame` centred over `anchorFrame`
// (divisions truncated toward zero), then moved as little as needed to lie inside
// `area`; a frame larger than the area keeps its top-left corner inside it.
QPoint CentredInside(const QRect& anchorFrame, const QSize& frame, const QRect& area);

// Sizes a resizable window down to fit inside the area of `anchor`'s screen (a
// fixed-size window is left as it is) and places it centred over `anchor`, inside
// that area. Done before the window is shown, so it never appears elsewhere first.
void PlaceCentredInside(QWidget* window, const QWidget* anchor);

// Scrolls `area` so that all of `child`, and `margin` around it where there is
// room, is in view, with its group from the group's left edge (where its label
// is) where the view is wide enough. (The scroll area's own ensureWidgetVisible() shows only an
// edit's text cursor, which leaves most of a field beyond the edge.)
void RevealInScrollArea(QScrollArea* area, const QWidget* child, int margin);

// Makes `area` scroll each control that takes the focus into view, whether the
// focus moved by Tab, by a shortcut or by the program.
void ScrollFocusIntoView(QScrollArea* area, int margin);

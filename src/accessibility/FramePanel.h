#pragma once

#include <QFrame>

// A framed panel that holds other controls. Qt tells assistive technology that a
// plain frame is a "frame", the role of a top-level window, and a screen reader
// then takes what the panel holds for a window of its own (and ignores it while
// another window is active); this one is a panel.
class FramePanel : public QFrame {
    Q_OBJECT
public:
    explicit FramePanel(QWidget* parent = nullptr);
};

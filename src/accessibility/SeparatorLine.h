#pragma once

#include <QFrame>

// A thin sunken line between rows. Qt tells assistive technology that a plain
// frame is a "frame", the role of a top-level window, and a screen reader then
// treats a line between two rows as a window of its own; this one is a separator.
class SeparatorLine : public QFrame {
    Q_OBJECT
public:
    explicit SeparatorLine(QWidget* parent = nullptr);
};

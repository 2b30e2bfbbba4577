#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

// The frame around a control whose value differs from the compared file's. A pale
// fill alone hardly tells a marked field from an unmarked one (white, grey or
// greyed out); the dark frame does, at 3:1 or better against the window and
// against any field's own border. It lies beside the control, under it, so it
// never covers the value, and lets every click through.
class CompareMarkFrame : public QWidget {
    Q_OBJECT
public:
    // A frame for `control`, a child of the control's parent, hidden until shown.
    explicit CompareMarkFrame(QWidget* control);

    // The width of the frame around the control.
    static constexpr int Width = 3;
    static QColor Colour();

    // Follows the control: its place, and shown only while the control is.
    void Follow();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> control_;
};

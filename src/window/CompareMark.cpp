#include "CompareMark.h"

#include <QPainter>

CompareMarkFrame::CompareMarkFrame(QWidget* control) : QWidget(control->parentWidget()), control_(control) {
    setObjectName(control->objectName() + QStringLiteral("_Mark"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

QColor CompareMarkFrame::Colour() {
    // A dark amber, of a kind with the mark's pale fill: 6:1 against the window's
    // grey and more against white.
    return QColor(0x8A, 0x4B, 0x00);
}

void CompareMarkFrame::Follow() {
    if (!control_)
        return;
    setGeometry(control_->geometry().adjusted(-Width, -Width, Width, Width));
    stackUnder(control_);
    setVisible(!control_->isHidden());
}

void CompareMarkFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QPen pen(Colour());
    pen.setWidth(Width);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.drawRect(QRectF(rect()).adjusted(Width / 2.0, Width / 2.0, -Width / 2.0, -Width / 2.0));
}

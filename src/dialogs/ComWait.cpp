#include "ComWait.h"

#include "accessibility/AccessibleText.h"
#include "accessibility/FramePanel.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>

namespace {

QFont tahoma(int pixelSize) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

TfrmWait::TfrmWait(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmWait"));
    setFont(tahoma(11));
    setFixedSize(700, 189);

    Panel1 = new FramePanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, 684, 174);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);

    lblInformation = new StatusNotice(Panel1);
    lblInformation->setText(QStringLiteral("Information to user during communication"));
    lblInformation->setObjectName(QStringLiteral("lblInformation"));
    lblInformation->setGeometry(16, 20, 649, 110);
    lblInformation->setAlignment(Qt::AlignCenter);
    lblInformation->setWordWrap(true);
    lblInformation->setFont(tahoma(24));

    pbWait = new QProgressBar(Panel1);
    pbWait->setObjectName(QStringLiteral("pbWait"));
    pbWait->setGeometry(16, 136, 649, 17);
    pbWait->setVisible(false);
}

void TfrmWait::AnnounceInformation() {
    setAccessibleName(AccessibleName(lblInformation->text()));
    lblInformation->announce();
}

void TfrmWait::FormKeyPress(QKeyEvent* event) {
    event->ignore();
}

void TfrmWait::keyPressEvent(QKeyEvent* event) {
    FormKeyPress(event);
}

void TfrmWait::closeEvent(QCloseEvent* event) {
    if (event->spontaneous())
        event->ignore();
    else
        QWidget::closeEvent(event);
}

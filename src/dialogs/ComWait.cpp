/*
 * Builds the transfer wait window in code at a designed size of 700 by 189. LayOut places the
 * raised panel, the information label, the phase label and the bar from a width. ShowProgress and
 * ClearProgress show and hide the phase line and bar together. AnnounceInformation, together with
 * the pacing set on the phase label, decides what a screen reader hears. Key presses are passed on
 * unhandled, and closes that come from the window system are refused.
 */
#include "ComWait.h"

#include "accessibility/AccessibleText.h"
#include "accessibility/FramePanel.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>

namespace {

constexpr int DesignedWidth = 700;
constexpr int DesignedHeight = 189;

QFont tahoma(int pixelSize) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixelSize);
    return font;
}

// The pace of the announcements of phases and steps.
constexpr int ProgressAnnouncementMs = 1000;

} // namespace

TfrmWait::TfrmWait(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmWait"));
    setFont(tahoma(11));

    Panel1 = new FramePanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);

    lblInformation = new StatusNotice(Panel1);
    lblInformation->setText(QStringLiteral("Information to user during communication"));
    lblInformation->setObjectName(QStringLiteral("lblInformation"));
    lblInformation->setAlignment(Qt::AlignCenter);
    lblInformation->setWordWrap(true);
    lblInformation->setFont(tahoma(24));

    lblProgress = new StatusNotice(Panel1);
    lblProgress->setPacing(ProgressAnnouncementMs);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->setAlignment(Qt::AlignCenter);
    lblProgress->setFont(tahoma(15));

    pbWait = new QProgressBar(Panel1);
    pbWait->setObjectName(QStringLiteral("pbWait"));
    // The phase's text above tells the numbers.
    pbWait->setTextVisible(false);

    LayOut(DesignedWidth);
    // The phase line and the bar stay hidden until the first ShowProgress.
    ClearProgress();
}

void TfrmWait::LayOut(int width) {
    setFixedSize(width, DesignedHeight);
    // The labels and bar are children of the panel, so these coordinates are inside it. At the
    // designed width of 700 the panel is 684 wide, and the labels and bar are 649 wide starting at
    // 16.
    const int inner = width - 51;
    Panel1->setGeometry(8, 8, width - 16, 174);
    lblInformation->setGeometry(16, 12, inner, 88);
    lblProgress->setGeometry(16, 104, inner, 26);
    pbWait->setGeometry(16, 136, inner, 17);
}

void TfrmWait::FitWidth(int width) {
    // The window never grows past the designed width; a narrower screen width shrinks it, and the
    // labels wrap.
    LayOut(qMin(width, DesignedWidth));
}

void TfrmWait::ShowProgress(const QString& text, int done, int planned) {
    // The comparison must come before setText, because after it the texts would always be equal
    // and nothing would be announced.
    const bool changed = text != lblProgress->text();
    lblProgress->setText(text);
    pbWait->setAccessibleName(text);
    // qMax keeps the range from being 0 to 0, which a QProgressBar shows as a busy indicator. With
    // planned 0 and done 3, the range is 0 to 1 and the value 1.
    pbWait->setRange(0, qMax(planned, 1));
    pbWait->setValue(qBound(0, done, qMax(planned, 1)));
    lblProgress->setVisible(true);
    pbWait->setVisible(true);
    if (changed)
        lblProgress->announce();
}

void TfrmWait::ClearProgress() {
    lblProgress->clear();
    lblProgress->setVisible(false);
    pbWait->setVisible(false);
    pbWait->reset();
}

void TfrmWait::AnnounceInformation() {
    setAccessibleName(AccessibleName(lblInformation->text()));
    lblInformation->announce();
    // The first step follows at once; the information is heard out first.
    lblProgress->notePacedAnnouncement();
}

void TfrmWait::FormKeyPress(QKeyEvent* event) {
    // QDialog::keyPressEvent is never called, so Escape does not reject the window during a
    // transfer.
    event->ignore();
}

void TfrmWait::keyPressEvent(QKeyEvent* event) {
    FormKeyPress(event);
}

void TfrmWait::closeEvent(QCloseEvent* event) {
    // A close from the window system is spontaneous and is ignored; a close() called by the
    // program is not spontaneous and goes through.
    if (event->spontaneous())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

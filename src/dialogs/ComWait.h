#pragma once

#include "accessibility/StatusNotice.h"

#include <QDialog>

class QFrame;
class QKeyEvent;
class QProgressBar;

// A borderless window that tells what a transfer is doing while it runs: one line
// of information, and under it the phase of the transfer with a progress bar over
// the whole transfer. It has nothing to operate and offers no way to cancel the
// transfer.
//
// It is a window of its own rather than a child of the main window: the main
// window is disabled during a transfer, and a disabled parent would grey the text.
// Assistive technology knows it as a dialog named by what the transfer is doing,
// with a progress bar named by its phase and step; each new phase or step is
// spoken, at most once a second.
class TfrmWait : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWait(QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    StatusNotice* lblInformation = nullptr;
    StatusNotice* lblProgress = nullptr;
    QProgressBar* pbWait = nullptr;

    // Shows the phase's text and the bar at `done` of `planned`.
    // A text other than the one shown is announced.
    void ShowProgress(const QString& text, int done, int planned);
    // Hides the phase and the bar until a transfer tells its progress.
    void ClearProgress();
    // The designed width where the screen holds it, else `width`; the texts wrap.
    void FitWidth(int width);

    void FormKeyPress(QKeyEvent* event);
    // Has a screen reader speak the information shown, which also names the window:
    // a blind user hears what the transfer is doing rather than silence.
    void AnnounceInformation();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The window manager's close request (Alt+F4) is refused: the window goes when
    // the transfer it tells of has ended.
    void closeEvent(QCloseEvent* event) override;

private:
    void LayOut(int width);
};

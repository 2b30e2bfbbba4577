#pragma once

#include <QWidget>

class QFrame;
class QKeyEvent;
class QLabel;
class QProgressBar;

// A borderless window that shows one line of information while a transfer runs.
// It has nothing to operate and offers no way to cancel the transfer.
//
// It is a window of its own rather than a child of the main window: the main
// window is disabled during a transfer, and a disabled parent would grey the text.
class TfrmWait : public QWidget {
    Q_OBJECT
public:
    explicit TfrmWait(QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    QLabel* lblInformation = nullptr;
    QProgressBar* pbWait = nullptr;

    void FormKeyPress(QKeyEvent* event);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The window manager's close request (Alt+F4) is refused: the window goes when
    // the transfer it tells of has ended.
    void closeEvent(QCloseEvent* event) override;
};

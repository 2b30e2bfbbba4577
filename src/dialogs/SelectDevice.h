#pragma once

#include "ModalDialog.h"

#include <functional>

class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Asks for the serial number of the detector to talk to and, in the service view,
// for the radio band of the KOB. The main window sets its texts before every use
// and reads the entry and the band choice after it has closed; the entry keeps
// its text from one use to the next.
class TfrmSelectDevice : public ModalDialog<TfrmSelectDevice> {
    Q_OBJECT
public:
    explicit TfrmSelectDevice(QWidget* parent = nullptr);

    QPushButton* btnWriteOrRead = nullptr;
    QPushButton* btnCancel = nullptr;
    QGroupBox* gbSelectDeviceInfo = nullptr;
    QPlainTextEdit* mmoInstructions = nullptr;
    QLabel* lblSerialNumber = nullptr;
    QLineEdit* edtSerialNumber = nullptr;
    QLabel* lblFrequencyBand = nullptr;
    QComboBox* cbbxFrequencyBand = nullptr;
    // Shown while no KOB is connected, so that the user plugs it in before typing
    // a serial number; hidden otherwise.
    QLabel* lblNoKob = nullptr;

    // The designed size where `room` (the client size the screen leaves) holds it;
    // else the dialog takes that room and its controls scroll.
    void FitInto(const QSize& room);

    // Told when the entry is confirmed but is no serial number, and when a paste
    // or drop into it is refused: the window says which entries are taken.
    std::function<void()> EntryRefused;

    void FormShow();
    void edtSerialNumberChange();
    // Returns true when the key was dealt with here and must not reach the entry.
    bool edtSerialNumberKeyPress(QKeyEvent* event);
    void btnWriteOrReadClick();
    // Returns true for Esc, which cancels the dialog.
    bool checkEscKeyPress(QKeyEvent* event);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

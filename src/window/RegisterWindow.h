#pragma once

#include "dialogs/ModalDialog.h"
#include "register/Register.h"

#include <QByteArray>
#include <QString>

class ListIni;
class QLabel;
class StatusNotice;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The register: search the detectors by serial number (its start), site, location,
// product type and firmware; the chosen detector's timeline of events beside them,
// in the order they happened. Open accepts the dialog with the chosen event's
// configuration for the main window to open; Compare with shown accepts it to
// compare that configuration with the one the main window shows (which may be one
// opened from here before). Everything is reached by the keyboard: the search
// fields and Search (Enter in a field searches), the two lists, the buttons.
class TfrmRegister : public ModalDialog<TfrmRegister> {
    Q_OBJECT
public:
    explicit TfrmRegister(QWidget* parent = nullptr);

    QLabel* lblSerial = nullptr;
    QLineEdit* edtSerial = nullptr;
    QLabel* lblSite = nullptr;
    QLineEdit* edtSite = nullptr;
    QLabel* lblLocation = nullptr;
    QLineEdit* edtLocation = nullptr;
    QLabel* lblProductType = nullptr;
    QLineEdit* edtProductType = nullptr;
    QLabel* lblFirmware = nullptr;
    QLineEdit* edtFirmware = nullptr;
    QPushButton* btnSearch = nullptr;
    QLabel* lblDetectors = nullptr;
    QTreeWidget* lvDetectors = nullptr;
    QLabel* lblEvents = nullptr;
    QTreeWidget* lvEvents = nullptr;
    StatusNotice* lblStatus = nullptr; // what a search found, spoken by screen readers
    QPushButton* btnOpen = nullptr;
    QPushButton* btnCompare = nullptr;
    QPushButton* btnClose = nullptr;

    enum class Choice { None, Open, Compare };

    // Sets every text and searches with the fields as they are; `reg` stays in use
    // while the dialog is shown.
    void Fill(Register& reg, const ListIni& language);
    // Searches the register with the fields' values.
    void Search();

    // What the user chose, and the configuration of the chosen event.
    Choice ChosenAction() const { return choice_; }
    QByteArray ChosenConfiguration() const { return chosen_; }
    // What names the chosen configuration: the detector, the event's time and kind.
    QString ChosenName() const { return chosenName_; }
    // The chosen event's history entry, when the configuration is one kept there.
    QString ChosenEntry() const { return chosenEntry_; }

protected:
    void PrepareModal() override;

private:
    // Shows and has a screen reader speak what a search or a choice came to.
    void showStatus(const QString& status);
    QString text(const char* key) const;
    void showEventsOfCurrentDetector();
    void showCurrentEvent();
    void choose(Choice choice);

    Register* register_ = nullptr;
    const ListIni* language_ = nullptr;
    Choice choice_ = Choice::None;
    QByteArray chosen_;
    QString chosenName_;
    QString chosenEntry_;
};

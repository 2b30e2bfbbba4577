#pragma once

#include "dialogs/ModalDialog.h"
#include "site/SiteList.h"

#include <QUrl>
#include <functional>

class ListIni;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTableWidget;
class StatusNotice;

// The site window: the detectors of a site in a table (serial number, location,
// configuration, product type, firmware, result, time, history entry), the buttons
// that edit the list and run it, and the progress of a run. It shows what the main
// window's site commands (SiteCommands) give it and holds nothing of its own;
// while a run goes it cannot be closed.
class TfrmSite : public ModalDialog<TfrmSite> {
    Q_OBJECT
public:
    explicit TfrmSite(QWidget* parent = nullptr);

    enum Column {
        ColSerial,
        ColLocation,
        ColConfiguration,
        ColProductType,
        ColFirmware,
        ColResult,
        ColTime,
        ColHistoryEntry,
        ColumnCount
    };

    QLabel* lblDetectors = nullptr;
    QTableWidget* tblSite = nullptr;
    QLabel* lblMessage = nullptr; // the chosen row's result in full
    QPushButton* btnAdd = nullptr;
    QPushButton* btnRemove = nullptr;
    QPushButton* btnConfiguration = nullptr;
    QPushButton* btnShownConfiguration = nullptr;
    QPushButton* btnOpenList = nullptr;
    QPushButton* btnSaveList = nullptr;
    QPushButton* btnLoadFromRegister = nullptr;
    QPushButton* btnSaveToRegister = nullptr;
    StatusNotice* lblDetector = nullptr; // "Detector 3 of 12: ..."
    QProgressBar* pbSite = nullptr;
    QLabel* lblPhase = nullptr; // what the current detector's transfer does
    QProgressBar* pbDetector = nullptr;
    QLabel* lblTimes = nullptr;
    // During a run the last detector's result; then how the run ended, where its report is.
    StatusNotice* lblStatus = nullptr;
    QPushButton* btnReadAll = nullptr;
    QPushButton* btnWriteAll = nullptr;
    QPushButton* btnStop = nullptr;
    QPushButton* btnRetryFailed = nullptr;
    QPushButton* btnSaveReport = nullptr;
    QPushButton* btnOpenReport = nullptr;
    QPushButton* btnClose = nullptr;
    QScrollArea* scrButtons = nullptr; // the column of buttons, which scrolls when the window is small

    // Every text of the window in the language.
    void ApplyTexts(const ListIni& language);
    // The progress bars' names while no run tells its own.
    void NameIdleProgress(const ListIni& language);
    // The table as the rows stand; the chosen row stays chosen where it still exists.
    void ShowRows(const QList<SiteRow>& rows, const ListIni& language);
    // One row's cells.
    void ShowRow(int index, const SiteRow& row, const ListIni& language);
    // The rows chosen in the table, in list order.
    QList<int> SelectedRows() const;
    // Chooses a row and brings it into view.
    void ChooseRow(int index);

    // While a run goes only Stop works and the window cannot be closed.
    void SetRunning(bool running);
    // Outside a run: whether Retry failed, Save report and Open report have
    // something to work on.
    void SetAvailable(bool retry, bool saveReport, bool openReport);
    bool IsRunning() const { return running_; }

    // Opens a report in the desktop's browser; tests put their own in its place.
    std::function<bool(const QUrl&)> openUrl;

signals:
    // The user changed a row's location in the table.
    void locationEdited(int row, const QString& location);

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Every showing starts in the table.
    void PrepareModal() override;

private:
    void showChosenRowMessage();

    bool running_ = false;
    int filling_ = 0;
    QString shownConfiguration_;
    QList<QString> messages_;
};

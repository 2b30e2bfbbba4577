#pragma once

#include "dialogs/ModalDialog.h"
#include "transfer/ConfigHistory.h"

#include <optional>

class ListIni;
class QLabel;
class QPushButton;
class QTreeWidget;

// The history of configurations kept: the detectors on the left (serial number,
// time of the last entry), the chosen detector's entries on the right (time,
// kind), the newest first. Open (the button, Enter or a double-click) accepts the
// dialog with an entry chosen; the main window then loads it as File Open would.
class TfrmHistory : public ModalDialog<TfrmHistory> {
    Q_OBJECT
public:
    explicit TfrmHistory(QWidget* parent = nullptr);

    QLabel* lblDetectors = nullptr;
    QTreeWidget* lvDetectors = nullptr;
    QLabel* lblEntries = nullptr;
    QTreeWidget* lvEntries = nullptr;
    QLabel* lblPath = nullptr;
    QPushButton* btnOpen = nullptr;
    QPushButton* btnClose = nullptr;

    // Sets every text and lists the history anew, with the most recently kept
    // detector and its newest entry chosen.
    void Fill(const ConfigHistory& history, const ListIni& language);
    // The file of the chosen entry; empty when none is chosen.
    QString SelectedPath() const;

protected:
    // The entries have the focus: arrows choose, Enter opens at once.
    void PrepareModal() override;

private:
    void showEntriesOfCurrentDetector();
    QString kindText(HistoryKind kind) const;
    void showCurrentEntry();
    void openCurrentEntry();

    std::optional<ConfigHistory> history_;
    QString readText_;
    QString beforeWriteText_;
    QString readBackText_;
    QString fileText_;
};

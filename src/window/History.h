#pragma once

#include "transfer/ConfigHistory.h"

#include <QDialog>
#include <functional>
#include <optional>

class ListIni;
class QLabel;
class QPushButton;
class QTreeWidget;

// The history of configurations kept: the detectors on the left (serial number,
// time of the last entry), the chosen detector's entries on the right (time,
// kind), the newest first. Open (the button, Enter or a double-click) accepts the
// dialog with an entry chosen; the main window then loads it as File Open would.
class TfrmHistory : public QDialog {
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

    // Shows the dialog modally and returns its result. With a hook set, the hook
    // stands in for the user (tests), as in the select-device dialog.
    int ShowModal();
    using ModalHook = std::function<int(TfrmHistory&)>;
    void setModalHook(ModalHook hook) { modalHook_ = std::move(hook); }

private:
    void showEntriesOfCurrentDetector();
    void showCurrentEntry();
    void openCurrentEntry();

    std::optional<ConfigHistory> history_;
    QString readText_;
    QString beforeWriteText_;
    QString fileText_;
    ModalHook modalHook_;
};

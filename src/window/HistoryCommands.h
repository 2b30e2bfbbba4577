#pragma once

#include "transfer/ConfigHistory.h"

#include <QDateTime>
#include <QString>
#include <functional>

class FileCommands;
class TfrmHistory;
class WindowMessages;

// The history of configurations as the window uses it: where it is kept, whether a
// file is one of its entries, and File > History..., which opens an entry as any
// file is opened.
class HistoryCommands {
public:
    // `clock`: the time entries are named by; null: the local time.
    HistoryCommands(WindowMessages& messages, FileCommands& files, std::function<QDateTime()> clock);

    // The configuration folder and training mode, known once the window has read
    // its folders and command line.
    void SetPlace(const QString& configFolder, bool training);
    // The history in "History/" of the configuration folder; in training mode in
    // "Training/History/", apart from what real detectors held.
    ConfigHistory History() const;
    bool IsHistoryEntry(const QString& path) const;

    // The history window, made at its first use as a child of the main window.
    TfrmHistory& HistoryWindow();
    // File > History...
    void ShowHistory();

private:
    WindowMessages& messages_;
    FileCommands& files_;
    std::function<QDateTime()> clock_;
    QString configFolder_;
    bool training_ = false;
    TfrmHistory* window_ = nullptr;
};

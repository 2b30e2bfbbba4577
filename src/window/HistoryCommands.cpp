#include "HistoryCommands.h"
#include "FileCommands.h"
#include "History.h"
#include "WindowMessages.h"

#include "lang/TextFormat.h"
#include "params/ParamMap.h"

#include <QDir>
#include <QFileInfo>

HistoryCommands::HistoryCommands(WindowMessages& messages, FileCommands& files,
                                 std::function<QDateTime()> clock)
    : messages_(messages), files_(files), clock_(std::move(clock)) {
}

void HistoryCommands::SetPlace(const QString& configFolder, bool training) {
    configFolder_ = configFolder;
    training_ = training;
}

ConfigHistory HistoryCommands::History() const {
    return ConfigHistory(ConfigHistory::folderIn(configFolder_, training_), clock_);
}

bool HistoryCommands::IsHistoryEntry(const QString& path) const {
    if (path.isEmpty())
        return false;
    const QString folder = QDir(History().folder()).absolutePath() + u'/';
    return QFileInfo(path).absoluteFilePath().startsWith(folder);
}

TfrmHistory& HistoryCommands::HistoryWindow() {
    if (!window_)
        window_ = new TfrmHistory(messages_.DialogParent());
    return *window_;
}

void HistoryCommands::ShowHistory() {
    TfrmHistory& window = HistoryWindow();
    window.Fill(History(), messages_.Language());
    messages_.PlaceCentred(&window);
    if (window.ShowModal() != QDialog::Accepted)
        return;
    const QString path = window.SelectedPath();
    // A detector of a product type the window cannot show was kept all the same; its
    // entry is not loaded over what the window shows, and the user learns why.
    quint8 image[ProgData::ImageSize];
    if (ProgData::ReadConfigFile(path, image) &&
        !ParamMap::IsKnownProductType(image[ParamMap::ProductType])) {
        messages_.ShowLocalizedDialog(
            FormatText(messages_.LookupText(QStringLiteral("HISTORY"),
                                            QStringLiteral("MESSAGE-CANNOT_SHOW_NN_OF_PRODUCT_TYPE_NN")),
                       {QFileInfo(path).fileName(), QString::number(image[ParamMap::ProductType])}),
            Dialog::KindError, Dialog::ButtonOk);
        return;
    }
    // An entry is opened as any file is; a write from there puts it back.
    files_.OpenConfigFile(path);
}

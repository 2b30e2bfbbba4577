#include "FileCommands.h"
#include "WindowMessages.h"

#include "dialogs/LocalizedDialog.h"
#include "dialogs/UserDialogs.h"
#include "files/FileAccess.h"
#include "lang/TextFormat.h"
#include "params/ConversionReport.h"
#include "params/ParamCodec.h"
#include "params/ParamMap.h"
#include "startup/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace {

const QString kFile = QStringLiteral("FILE");

QString namePart(const QString& path) {
    return QFileInfo(path).fileName();
}

// The folder of a path without a trailing separator.
QString folderPart(const QString& path) {
    return QFileInfo(path).absolutePath();
}

bool hasValidProductType(const quint8* image) {
    return ParamMap::IsKnownProductType(image[ParamMap::ProductType]);
}

bool isFile(const QString& path) {
    return QFileInfo(path).isFile();
}

bool hasWildcard(const QString& name) {
    return name.contains(u'*') || name.contains(u'?');
}

bool hasConfigSuffix(const QString& path) {
    return QFileInfo(path).suffix().compare(QLatin1String("pir"), Qt::CaseInsensitive) == 0;
}

// The file a name chosen for saving means: a name whose suffix is not .pir gets
// it appended ("site 3.unit8" becomes "site 3.unit8.pir"), so that Open lists it.
QString saveTarget(const QString& chosen) {
    return hasConfigSuffix(chosen) ? chosen : chosen + QStringLiteral(".pir");
}

// The name a configuration read from a detector is proposed under: its serial
// number as the window shows it, as a file of its own (never the file that was
// open before the read).
QString deviceFileName(const QString& serialNumber) {
    constexpr int SerialNumberLength = 10;
    const bool usable =
        serialNumber.size() == SerialNumberLength &&
        std::all_of(serialNumber.begin(), serialNumber.end(), [](QChar c) { return c.isLetterOrNumber(); });
    return usable ? serialNumber + QStringLiteral(".pir") : QString();
}

// A file longer than a configuration (a 1024-byte .pir file) is shown and taken as a
// source, but a save over it would silently cut it to 256 bytes.
bool holdsMoreThanConfiguration(const QString& path) {
    return QueryFileSize(path) > quint32(ProgData::ImageSize);
}

} // namespace

// ---------------------------------------------------------------------------
// Shared rules

bool FileCommands::ReadIntoImage(const QString& path, FileProblem* problem) {
    quint8 buffer[ProgData::ImageSize];
    if (!ProgData::ReadConfigFile(path, buffer, problem))
        return false;
    std::memcpy(document_.Data.Image, buffer, sizeof buffer);
    return true;
}

void FileCommands::ShowLoadFailure(const QString& path, const FileProblem& problem) {
    ShowFileProblem("MESSAGE-COULD_NOT_LOAD_SELECTED_CONFIGURATION", path, problem);
}

void FileCommands::ShowSaveFailure(const QString& path, const FileProblem& problem) {
    ShowFileProblem("MESSAGE-COULD_NOT_SAVE_CONFIGURATION", path, problem);
}

// The fixed message says what failed; the file and the reason follow as its
// details, so the user learns what to mend.
void FileCommands::ShowFileProblem(const char* messageKey, const QString& path, const FileProblem& problem) {
    messages_.ShowLocalizedDialog(
        WithDetails(FileText(messageKey), QDir::toNativeSeparators(path) + QStringLiteral(": ") +
                                              problem.reason().text(messages_.Language())),
        Dialog::KindError, Dialog::ButtonOk);
}

void FileCommands::ShowDecodeReport(int result, const quint8* image) {
    if (const auto report = ConversionReport(result, image, Conversion::Decoding))
        messages_.ShowLocalizedDialog(report->text(messages_.Language()), Dialog::KindError,
                                      Dialog::ButtonOk);
}

void FileCommands::ReportDecodeResult(int result, const quint8* image, const QString& fileName) {
    if (result == ConvertSuccess)
        messages_.SetStatusText(FileText("STATUS-CONFIGURATION_NN_LOADED", {fileName}));
    else
        ShowDecodeReport(result, image);
}

void FileCommands::ReportConversionResult(int result) {
    if (const auto report = ConversionReport(result, document_.Data.Image, Conversion::Encoding))
        messages_.ShowLocalizedDialog(report->text(messages_.Language()), Dialog::KindError,
                                      Dialog::ButtonOk);
}

QString FileCommands::FileText(const char* key, const QStringList& values) const {
    return FormatText(messages_.LookupText(kFile, QString::fromLatin1(key)), values);
}

FileDialogRequest FileCommands::FileDialog(const char* titleKey) const {
    FileDialogRequest request;
    request.title = messages_.LookupText(kFile, QString::fromLatin1(titleKey));
    request.filterName = messages_.LookupText(kFile, QStringLiteral("FILTER-PIR_CONFIGURATION_FILE"));
    request.filterPattern = QStringLiteral("*.pir");
    request.locale = messages_.DialogLocale();
    return request;
}

QString FileCommands::ChosenConfigFile(const QString& chosen) {
    if (isFile(chosen))
        return chosen;
    // As Save as names a file: "unit8" and "site 3.unit8" mean the .pir files of those names.
    const QString withSuffix = chosen + QStringLiteral(".pir");
    return !hasConfigSuffix(chosen) && isFile(withSuffix) ? withSuffix : QString();
}

bool FileCommands::EntriesAccepted() {
    // An image of unknown product type is refused by the encoder first, with its
    // own message; its fields show nothing that could be judged.
    if (!document_.HasKnownProductType())
        return true;
    const std::optional<Ctl> refused = document_.Form.firstRefusedEdit();
    if (!refused)
        return true;
    window_.ShowRefusedEntry(*refused);
    return false;
}

void FileCommands::WriteOpenSaveDirectory() {
    window_.WriteSetting(DetvikSettings::Key::OpenSaveDirectory, openSaveDirectory_);
}

// Before a command replaces the configuration shown, changes that were never
// saved are offered for saving. Yes, which keeps them, is what Enter presses;
// false when the command must not go on (Cancel, or a Yes whose save did not
// happen, which keeps the unsaved configuration).
bool FileCommands::UnsavedChangesSettled() {
    if (document_.Origin == OriginNone || !document_.IsChanged())
        return true;
    return OfferToSave("MESSAGE-CONFIG_NOT_SAVED_SAVE_IT_BEFORE_LOADING_NEW");
}

// The question with Yes, No and Cancel whose Yes saves the configuration first;
// Yes, which keeps the changes, is what Enter presses. True when the command may
// go on: No, or a Yes whose save happened.
bool FileCommands::OfferToSave(const char* questionKey) {
    const int answer = messages_.ShowLocalizedDialog(
        FileText(questionKey), Dialog::KindInformation,
        Dialog::ButtonYes | Dialog::ButtonNo | Dialog::ButtonCancel, Dialog::ResultYes);
    if (answer == Dialog::ResultYes)
        return SaveAs();
    return answer == Dialog::ResultNo;
}

// ---------------------------------------------------------------------------
// New

FileCommands::FileCommands(ConfigDocument& document, WindowMessages& messages, Window& window)
    : document_(document), messages_(messages), window_(window) {
}

void FileCommands::New() {
    NewFrom(false);
}

void FileCommands::NewAtStartUp() {
    NewFrom(true);
}

void FileCommands::NewFrom(bool atStartUp) {
    if (document_.IsDecoding())
        return;
    if (!UnsavedChangesSettled())
        return;
    if (!atStartUp && !isFile(defaultConfigPath_))
        ChangeDefaultConfig();
    FileProblem problem;
    if (!ReadIntoImage(defaultConfigPath_, &problem)) {
        if (QFileInfo::exists(defaultConfigPath_))
            ShowLoadFailure(defaultConfigPath_, problem);
        return;
    }
    document_.Data.TakeSnapshot();
    window_.ClearCompareMarks();
    const int result = document_.ShowImage();
    document_.Form.runActiveModeHandlers();
    ShowDecodeReport(result, document_.Data.Image);
    document_.Data.FileName.clear();
    document_.Origin = OriginDefault;
    window_.UpdateCaption();
    messages_.SetStatusText(FileText("STATUS-CONFIGURATION_NN_LOADED", {namePart(defaultConfigPath_)}));
}

// ---------------------------------------------------------------------------
// Open and loading a file

void FileCommands::Open() {
    FileDialogRequest request = FileDialog("TITLE-OPEN");
    if (document_.Data.FileName.isEmpty()) {
        request.folder = openSaveDirectory_;
    } else {
        request.fileName = namePart(document_.Data.FileName);
        request.folder = folderPart(document_.Data.FileName);
    }
    QString path;
    for (;;) {
        const QString chosen = messages_.Dialogs().getOpenFileName(request, messages_.DialogParent());
        if (chosen.isEmpty())
            return;
        openSaveDirectory_ = folderPart(chosen) + u'/';
        path = ChosenConfigFile(chosen);
        if (!path.isEmpty())
            break;
        request.fileName = namePart(chosen);
        request.folder = folderPart(chosen);
    }
    OpenConfigFile(path);
}

bool FileCommands::OpenConfigFile(const QString& path) {
    const bool loaded = LoadConfigFile(path);
    document_.Form.runActiveModeHandlers();
    return loaded;
}

bool FileCommands::LoadConfigFile(const QString& path, bool repaintBeforeDecoding) {
    FileProblem problem;
    if (!ReadIntoImage(path, &problem)) {
        ShowLoadFailure(path, problem);
        return false;
    }
    document_.Data.TakeSnapshot();
    window_.ClearCompareMarks();
    document_.Data.FileName = path;
    document_.Origin = OriginOpened;
    window_.UpdateCaption();
    // After a drop the window repaints before the controls are filled; no user input meanwhile.
    if (repaintBeforeDecoding)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const int result = document_.ShowImage();
    ReportDecodeResult(result, document_.Data.Image, namePart(path));
    return true;
}

// ---------------------------------------------------------------------------
// Save and Save as

bool FileCommands::Save() {
    // A history entry is never saved over: what was kept stays as it was.
    if ((document_.Origin != OriginOpened && document_.Origin != OriginSaved) ||
        window_.IsHistoryEntry(document_.Data.FileName))
        return SaveAs();
    if (holdsMoreThanConfiguration(document_.Data.FileName)) {
        ShowLongFileMessage(document_.Data.FileName);
        return SaveAs();
    }
    if (!EntriesAccepted())
        return false;
    bool saved = false;
    const int result = document_.StoreForm(document_.Data.Image);
    if (result == ConvertSuccess) {
        FileProblem problem;
        if (ProgData::WriteConfigFile(document_.Data.FileName, document_.Data.Image, &problem)) {
            // The snapshot follows the write: a failed save still counts as unsaved.
            document_.Data.TakeSnapshot();
            messages_.SetStatusText(
                FileText("STATUS-CONFIGURATION_NN_SAVED", {namePart(document_.Data.FileName)}));
            document_.Origin = OriginSaved;
            saved = true;
        } else {
            ShowSaveFailure(document_.Data.FileName, problem);
        }
    } else {
        ReportConversionResult(result);
    }
    window_.UpdateCaption();
    return saved;
}

bool FileCommands::SaveAs() {
    if (!EntriesAccepted())
        return false;
    const int result = document_.StoreForm(document_.Data.Image);
    if (result != ConvertSuccess) {
        ReportConversionResult(result);
        window_.UpdateCaption();
        return false;
    }
    bool saved = false;
    const QString chosen = ChooseSaveTarget();
    if (!chosen.isEmpty()) {
        openSaveDirectory_ = folderPart(chosen) + u'/';
        const QString target = saveTarget(chosen);
        bool write = true;
        if (QFileInfo::exists(target)) {
            if (holdsMoreThanConfiguration(target)) {
                ShowLongFileMessage(target);
                write = false;
            } else if (IsReadOnlyFile(target)) {
                messages_.ShowLocalizedDialog(FileText("MESSAGE-FILE_IS_READ_ONLY_COULD_NOT_SAVE"),
                                              Dialog::KindInformation, Dialog::ButtonOk);
                write = false;
            } else {
                write = messages_.ConfirmReplaceFile(namePart(target));
            }
        }
        if (write) {
            FileProblem problem;
            if (ProgData::WriteConfigFile(target, document_.Data.Image, &problem)) {
                document_.Data.FileName = target;
                document_.Data.TakeSnapshot();
                messages_.SetStatusText(FileText("STATUS-CONFIGURATION_NN_SAVED", {namePart(target)}));
                document_.Origin = OriginSaved;
                saved = true;
            } else {
                ShowSaveFailure(target, problem);
            }
        }
    }
    window_.UpdateCaption();
    return saved;
}

QString FileCommands::ChooseSaveTarget() {
    // The chooser proposes the open file's name, or none: a proposed "*.pir" would
    // be taken as the name itself.
    FileDialogRequest request = FileDialog("TITLE-SAVE_AS");
    if (document_.Origin == OriginDevice) {
        // A detector's configuration is its own: proposing the file open before the
        // read would let Enter overwrite another detector's file.
        request.fileName = deviceFileName(document_.Form.text(Ctl::edtPIR_SerialNumber));
        request.folder = openSaveDirectory_;
    } else if (window_.IsHistoryEntry(document_.Data.FileName)) {
        request.fileName = namePart(document_.Data.FileName);
        request.folder = openSaveDirectory_;
    } else if (holdsMoreThanConfiguration(document_.Data.FileName)) {
        // Its own name would be refused: the chooser proposes its folder only.
        request.folder = folderPart(document_.Data.FileName);
    } else if (document_.Data.FileName.isEmpty()) {
        request.folder = openSaveDirectory_;
    } else {
        request.fileName = namePart(document_.Data.FileName);
        request.folder = folderPart(document_.Data.FileName);
    }
    QString chosen = messages_.Dialogs().getSaveFileName(request, messages_.DialogParent());
    // A name with a wildcard is a pattern, not a file to write: the user is told
    // so, and the chooser comes again with the name as typed, to be corrected.
    while (hasWildcard(namePart(chosen))) {
        messages_.ShowLocalizedDialog(FileText("MESSAGE-NAME_NN_HAS_WILDCARD", {namePart(chosen)}),
                                      Dialog::KindInformation, Dialog::ButtonOk);
        request.fileName = namePart(chosen);
        request.folder = folderPart(chosen);
        chosen = messages_.Dialogs().getSaveFileName(request, messages_.DialogParent());
    }
    return chosen;
}

void FileCommands::ShowLongFileMessage(const QString& path) {
    messages_.ShowLocalizedDialog(FileText("MESSAGE-FILE_NN_HOLDS_NN_BYTES_SAVE_AS",
                                           {namePart(path), QString::number(QueryFileSize(path))}),
                                  Dialog::KindInformation, Dialog::ButtonOk);
}

// ---------------------------------------------------------------------------
// Change default config

void FileCommands::ChangeDefaultConfig() {
    if (!document_.HasKnownProductType())
        return;
    QString candidate = defaultConfigPath_;
    if (!isFile(candidate))
        messages_.ShowLocalizedDialog(FileText("MESSAGE-CONFIG_NN_NOT_FOUND_SELECT_NEW_CONFIG", {candidate}),
                                      Dialog::KindError, Dialog::ButtonOk);
    bool found = false;
    quint8 scratch[ProgData::ImageSize];
    for (;;) {
        FileDialogRequest request = FileDialog("TITLE-SELECT_NEW_DEFAULT_CONFIG");
        request.fileName = namePart(candidate);
        request.folder = folderPart(candidate);
        const QString chosen = messages_.Dialogs().getOpenFileName(request, messages_.DialogParent());
        if (chosen.isEmpty())
            break;
        candidate = chosen;
        found = isFile(candidate);
        if (!found && QFileInfo(candidate).suffix().isEmpty()) {
            candidate += QStringLiteral(".pir");
            found = isFile(candidate);
        }
        if (!found)
            continue;
        if (!ProgData::ReadConfigFile(candidate, scratch)) {
            found = false;
            continue;
        }
        if (hasValidProductType(scratch))
            break;
        found = false;
        const int answer = messages_.ShowLocalizedDialog(
            FileText("MESSAGE-ERROR_SELECTED_CONFIG_FILE_NN_IS_INCORRECT_TYPE", {namePart(candidate)}),
            Dialog::KindError, Dialog::ButtonYes | Dialog::ButtonCancel);
        if (answer != Dialog::ResultYes)
            break;
    }
    if (found) {
        defaultConfigPath_ = candidate;
        window_.WriteSetting(DetvikSettings::Key::DefaultPirConfig, candidate);
        messages_.SetStatusText(FileText("STATUS-NEW_DEFAULT_CONFIG_IS_NOW_NN", {namePart(candidate)}));
    } else {
        messages_.SetStatusText(QString());
    }
}

// ---------------------------------------------------------------------------
// The default configuration and closing the window

void FileCommands::ResetDefaultConfig(const QString& configFolder, const QStringList& shippedFolders) {
    defaultConfigPath_ = configFolder + QLatin1String(DefaultConfigFileName);
    window_.WriteSetting(DetvikSettings::Key::DefaultPirConfig, defaultConfigPath_);
    // The first start puts the shipped default where the user keeps it, so that
    // New shows a real configuration; a default already there is the user's.
    const ShippedDefaultCopy copy = CopyShippedDefault(configFolder, shippedFolders);
    if (copy.outcome == ShippedDefaultCopy::Outcome::Failed)
        messages_.ShowLocalizedDialog(FileText("MESSAGE-COULD_NOT_COPY_DEFAULT_CONFIG_NN_NN",
                                               {QDir::toNativeSeparators(copy.target), copy.reason}),
                                      Dialog::KindError, Dialog::ButtonOk);
}

bool FileCommands::SettledBeforeClose() {
    // A Yes whose save did not happen keeps the window open: nothing is discarded.
    if (document_.IsChanged() && !OfferToSave("MESSAGE-DO_YOU_WANT_TO_SAVE_CHANGES"))
        return false;
    WriteOpenSaveDirectory();
    return true;
}

// ---------------------------------------------------------------------------
// Files dropped on the window

void FileCommands::HandleDroppedFiles(const QStringList& paths) {
    if (paths.size() != 1) {
        messages_.ShowLocalizedDialog(FileText("MESSAGE-CANNOT_DRAG_DROP_MORE_THAN_ONE_CONFIG_FILE"),
                                      Dialog::KindError, Dialog::ButtonOk);
        return;
    }
    const QString path = paths.first();
    const quint32 size = QueryFileSize(path);
    if (QFileInfo(path).suffix().toLower() != QLatin1String("pir") || (size != 256 && size != 1024)) {
        messages_.ShowLocalizedDialog(FileText("MESSAGE-DROPPED_FILE_IS_NOT_A_PIR_CONFIG_FILE"),
                                      Dialog::KindError, Dialog::ButtonOk);
        return;
    }
    if (LoadConfigFile(path, true))
        document_.Form.runActiveModeHandlers();
}

void FileCommands::OpenStartFiles(const QStringList& paths) {
    if (paths.size() != 1) {
        messages_.ShowLocalizedDialog(FileText("MESSAGE-CANNOT_DRAG_DROP_MORE_THAN_ONE_CONFIG_FILE"),
                                      Dialog::KindError, Dialog::ButtonOk);
        return;
    }
    // Opened as File Open opens a file: any name, and a file that cannot be read is
    // named with the reason (a dropped file is judged by its name and size first).
    OpenConfigFile(paths.first());
}

// The File menu's configuration commands, closing the window and dropped files.
//
// Every load reads the file into a buffer of its own first, so a failed read never
// touches the image. Saving never loses work: the snapshot follows a completed
// write only, and a save question answered Yes whose save does not happen stops
// the command that asked.
#include "Edit.h"

#include "dialogs/LocalizedDialog.h"
#include "dialogs/UserDialogs.h"
#include "files/FileAccess.h"
#include "lang/TextFormat.h"
#include "params/ConversionReport.h"
#include "params/ParamCodec.h"
#include "params/ParamMap.h"

#include <QCloseEvent>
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

bool TfrmEdit::ReadIntoImage(const QString& path, FileProblem* problem) {
    quint8 buffer[ProgData::ImageSize];
    if (!ProgData::ReadConfigFile(path, buffer, problem))
        return false;
    std::memcpy(document_.Data.Image, buffer, sizeof buffer);
    return true;
}

void TfrmEdit::ShowLoadFailure(const QString& path, const FileProblem& problem) {
    ShowFileProblem("MESSAGE-COULD_NOT_LOAD_SELECTED_CONFIGURATION", path, problem);
}

void TfrmEdit::ShowSaveFailure(const QString& path, const FileProblem& problem) {
    ShowFileProblem("MESSAGE-COULD_NOT_SAVE_CONFIGURATION", path, problem);
}

// The fixed message says what failed; the file and the reason follow as its
// details, so the user learns what to mend.
void TfrmEdit::ShowFileProblem(const char* messageKey, const QString& path, const FileProblem& problem) {
    ShowLocalizedDialog(
        WithDetails(FileText(messageKey),
                    QDir::toNativeSeparators(path) + QStringLiteral(": ") + problem.reason().text(language_)),
        Dialog::KindError, Dialog::ButtonOk);
}

bool TfrmEdit::IsConfigChanged() {
    // The encoder writes into the copy taken at the last snapshot; only bytes it
    // writes can differ, and it writes nothing into an image of invalid type.
    ConvertFormToMemory(document_.Data.EditedImage, document_.Form, document_.Lists);
    return !document_.Data.IsUnchanged();
}

void TfrmEdit::ShowDecodeReport(int result, const quint8* image) {
    if (const auto report = ConversionReport(result, image, Conversion::Decoding))
        ShowLocalizedDialog(report->text(language_), Dialog::KindError, Dialog::ButtonOk);
}

void TfrmEdit::ReportDecodeResult(int result, const quint8* image, const QString& fileName) {
    if (result == ConvertSuccess)
        SetStatusText(FileText("STATUS-CONFIGURATION_NN_LOADED", {fileName}));
    else
        ShowDecodeReport(result, image);
}

void TfrmEdit::ReportConversionResult(int result) {
    if (const auto report = ConversionReport(result, document_.Data.Image, Conversion::Encoding))
        ShowLocalizedDialog(report->text(language_), Dialog::KindError, Dialog::ButtonOk);
}

QString TfrmEdit::FileText(const char* key, const QStringList& values) const {
    return FormatText(LookupText(kFile, QString::fromLatin1(key)), values);
}

FileDialogRequest TfrmEdit::FileDialog(const char* titleKey) const {
    FileDialogRequest request;
    request.title = LookupText(kFile, QString::fromLatin1(titleKey));
    request.filterName = LookupText(kFile, QStringLiteral("FILTER-PIR_CONFIGURATION_FILE"));
    request.filterPattern = QStringLiteral("*.pir");
    request.locale = qtTranslations_.locale();
    return request;
}

QString TfrmEdit::ChosenConfigFile(const QString& chosen) {
    if (isFile(chosen))
        return chosen;
    // As Save as names a file: "unit8" and "site 3.unit8" mean the .pir files of those names.
    const QString withSuffix = chosen + QStringLiteral(".pir");
    return !hasConfigSuffix(chosen) && isFile(withSuffix) ? withSuffix : QString();
}

bool TfrmEdit::EntriesAccepted() {
    // An image of unknown product type is refused by the encoder first, with its
    // own message; its fields show nothing that could be judged.
    if (!ParamMap::IsKnownProductType(document_.Data.Image[ParamMap::ProductType]))
        return true;
    const std::optional<Ctl> refused = document_.Form.firstRefusedEdit();
    if (!refused)
        return true;
    QWidget* edit = Control(ParamControls::nameOf(*refused));
    for (QWidget* page = edit; page; page = page->parentWidget())
        if (pgcEdit_->indexOf(page) >= 0)
            pgcEdit_->setCurrentWidget(page);
    ShowLocalizedDialog(ParamForm::rangeMessage(*refused).text(language_), Dialog::KindError,
                        Dialog::ButtonOk);
    edit->setFocus();
    return false;
}

void TfrmEdit::RunActiveModeHandlers() {
    document_.Form.runActiveModeHandlers();
}

void TfrmEdit::WriteOpenSaveDirectory() {
    WriteSetting(DetvikSettings::Key::OpenSaveDirectory, openSaveDirectory_);
}

// Before a command replaces the configuration shown, changes that were never
// saved are offered for saving. Yes, which keeps them, is what Enter presses;
// false when the command must not go on (Cancel, or a Yes whose save did not
// happen, which keeps the unsaved configuration).
bool TfrmEdit::UnsavedChangesSettled() {
    if (document_.Origin == OriginNone || !IsConfigChanged())
        return true;
    return OfferToSave("MESSAGE-CONFIG_NOT_SAVED_SAVE_IT_BEFORE_LOADING_NEW");
}

// The question with Yes, No and Cancel whose Yes saves the configuration first;
// Yes, which keeps the changes, is what Enter presses. True when the command may
// go on: No, or a Yes whose save happened.
bool TfrmEdit::OfferToSave(const char* questionKey) {
    const int answer =
        ShowLocalizedDialog(FileText(questionKey), Dialog::KindInformation,
                            Dialog::ButtonYes | Dialog::ButtonNo | Dialog::ButtonCancel, Dialog::ResultYes);
    if (answer == Dialog::ResultYes)
        return SaveAs();
    return answer == Dialog::ResultNo;
}

// Another file's name, when it exists, is replaced only on a Yes; No is what
// Enter presses, so Enter, Enter never writes over a file.
bool TfrmEdit::ConfirmReplaceFile(const QString& shownName) {
    return ShowLocalizedDialog(FileText("MESSAGE-FILE_NN_EXISTS_DO_YOU_WANT_TO_OVERWRITE", {shownName}),
                               Dialog::KindConfirmation, Dialog::ButtonYes | Dialog::ButtonNo,
                               Dialog::ResultNo) == Dialog::ResultYes;
}

// ---------------------------------------------------------------------------
// New

void TfrmEdit::mnuFileNewClick() {
    FileNew(false);
}

void TfrmEdit::FileNewAtStartUp() {
    FileNew(true);
}

void TfrmEdit::FileNew(bool atStartUp) {
    if (IsDecoding())
        return;
    if (!UnsavedChangesSettled())
        return;
    if (!atStartUp && !isFile(defaultConfigPath_))
        mnuFileChangeDefaultConfigClick();
    FileProblem problem;
    if (!ReadIntoImage(defaultConfigPath_, &problem)) {
        if (QFileInfo::exists(defaultConfigPath_))
            ShowLoadFailure(defaultConfigPath_, problem);
        return;
    }
    document_.Data.TakeSnapshot();
    ClearCompareMarks();
    const int result = ConvertMemoryToForm(document_.Data.Image, document_.Form, document_.Lists);
    RunActiveModeHandlers();
    ShowDecodeReport(result, document_.Data.Image);
    document_.Data.FileName.clear();
    document_.Origin = OriginDefault;
    UpdateCaption();
    SetStatusText(FileText("STATUS-CONFIGURATION_NN_LOADED", {namePart(defaultConfigPath_)}));
}

// ---------------------------------------------------------------------------
// Open and loading a file

void TfrmEdit::mnuFileOpenClick() {
    FileDialogRequest request = FileDialog("TITLE-OPEN");
    if (document_.Data.FileName.isEmpty()) {
        request.folder = openSaveDirectory_;
    } else {
        request.fileName = namePart(document_.Data.FileName);
        request.folder = folderPart(document_.Data.FileName);
    }
    QString path;
    for (;;) {
        const QString chosen = dialogs_->getOpenFileName(request, this);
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

bool TfrmEdit::OpenConfigFile(const QString& path) {
    const bool loaded = LoadConfigFile(path);
    RunActiveModeHandlers();
    return loaded;
}

bool TfrmEdit::LoadConfigFile(const QString& path, bool repaintBeforeDecoding) {
    FileProblem problem;
    if (!ReadIntoImage(path, &problem)) {
        ShowLoadFailure(path, problem);
        return false;
    }
    document_.Data.TakeSnapshot();
    ClearCompareMarks();
    document_.Data.FileName = path;
    document_.Origin = OriginOpened;
    UpdateCaption();
    // After a drop the window repaints before the controls are filled; no user input meanwhile.
    if (repaintBeforeDecoding)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const int result = ConvertMemoryToForm(document_.Data.Image, document_.Form, document_.Lists);
    ReportDecodeResult(result, document_.Data.Image, namePart(path));
    return true;
}

// ---------------------------------------------------------------------------
// Save and Save as

void TfrmEdit::mnuFileSaveClick() {
    Save();
}

void TfrmEdit::mnuFileSaveAsClick() {
    SaveAs();
}

bool TfrmEdit::Save() {
    // A history entry is never saved over: what was kept stays as it was.
    if ((document_.Origin != OriginOpened && document_.Origin != OriginSaved) ||
        IsHistoryEntry(document_.Data.FileName))
        return SaveAs();
    if (holdsMoreThanConfiguration(document_.Data.FileName)) {
        ShowLongFileMessage(document_.Data.FileName);
        return SaveAs();
    }
    if (!EntriesAccepted())
        return false;
    bool saved = false;
    const int result = ConvertFormToMemory(document_.Data.Image, document_.Form, document_.Lists);
    if (result == ConvertSuccess) {
        FileProblem problem;
        if (ProgData::WriteConfigFile(document_.Data.FileName, document_.Data.Image, &problem)) {
            // The snapshot follows the write: a failed save still counts as unsaved.
            document_.Data.TakeSnapshot();
            SetStatusText(FileText("STATUS-CONFIGURATION_NN_SAVED", {namePart(document_.Data.FileName)}));
            document_.Origin = OriginSaved;
            saved = true;
        } else {
            ShowSaveFailure(document_.Data.FileName, problem);
        }
    } else {
        ReportConversionResult(result);
    }
    UpdateCaption();
    return saved;
}

bool TfrmEdit::SaveAs() {
    if (!EntriesAccepted())
        return false;
    const int result = ConvertFormToMemory(document_.Data.Image, document_.Form, document_.Lists);
    if (result != ConvertSuccess) {
        ReportConversionResult(result);
        UpdateCaption();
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
                ShowLocalizedDialog(FileText("MESSAGE-FILE_IS_READ_ONLY_COULD_NOT_SAVE"),
                                    Dialog::KindInformation, Dialog::ButtonOk);
                write = false;
            } else {
                write = ConfirmReplaceFile(namePart(target));
            }
        }
        if (write) {
            FileProblem problem;
            if (ProgData::WriteConfigFile(target, document_.Data.Image, &problem)) {
                document_.Data.FileName = target;
                document_.Data.TakeSnapshot();
                SetStatusText(FileText("STATUS-CONFIGURATION_NN_SAVED", {namePart(target)}));
                document_.Origin = OriginSaved;
                saved = true;
            } else {
                ShowSaveFailure(target, problem);
            }
        }
    }
    UpdateCaption();
    return saved;
}

QString TfrmEdit::ChooseSaveTarget() {
    // The chooser proposes the open file's name, or none: a proposed "*.pir" would
    // be taken as the name itself.
    FileDialogRequest request = FileDialog("TITLE-SAVE_AS");
    if (document_.Origin == OriginDevice) {
        // A detector's configuration is its own: proposing the file open before the
        // read would let Enter overwrite another detector's file.
        request.fileName = deviceFileName(document_.Form.text(Ctl::edtPIR_SerialNumber));
        request.folder = openSaveDirectory_;
    } else if (IsHistoryEntry(document_.Data.FileName)) {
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
    QString chosen = dialogs_->getSaveFileName(request, this);
    // A name with a wildcard is a pattern, not a file to write: the user is told
    // so, and the chooser comes again with the name as typed, to be corrected.
    while (hasWildcard(namePart(chosen))) {
        ShowLocalizedDialog(FileText("MESSAGE-NAME_NN_HAS_WILDCARD", {namePart(chosen)}),
                            Dialog::KindInformation, Dialog::ButtonOk);
        request.fileName = namePart(chosen);
        request.folder = folderPart(chosen);
        chosen = dialogs_->getSaveFileName(request, this);
    }
    return chosen;
}

void TfrmEdit::ShowLongFileMessage(const QString& path) {
    ShowLocalizedDialog(FileText("MESSAGE-FILE_NN_HOLDS_NN_BYTES_SAVE_AS",
                                 {namePart(path), QString::number(QueryFileSize(path))}),
                        Dialog::KindInformation, Dialog::ButtonOk);
}

// ---------------------------------------------------------------------------
// Change default config

void TfrmEdit::mnuFileChangeDefaultConfigClick() {
    if (!hasValidProductType(document_.Data.Image))
        return;
    QString candidate = defaultConfigPath_;
    if (!isFile(candidate))
        ShowLocalizedDialog(FileText("MESSAGE-CONFIG_NN_NOT_FOUND_SELECT_NEW_CONFIG", {candidate}),
                            Dialog::KindError, Dialog::ButtonOk);
    bool found = false;
    quint8 scratch[ProgData::ImageSize];
    for (;;) {
        FileDialogRequest request = FileDialog("TITLE-SELECT_NEW_DEFAULT_CONFIG");
        request.fileName = namePart(candidate);
        request.folder = folderPart(candidate);
        const QString chosen = dialogs_->getOpenFileName(request, this);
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
        const int answer = ShowLocalizedDialog(
            FileText("MESSAGE-ERROR_SELECTED_CONFIG_FILE_NN_IS_INCORRECT_TYPE", {namePart(candidate)}),
            Dialog::KindError, Dialog::ButtonYes | Dialog::ButtonCancel);
        if (answer != Dialog::ResultYes)
            break;
    }
    if (found) {
        defaultConfigPath_ = candidate;
        WriteSetting(DetvikSettings::Key::DefaultPirConfig, candidate);
        SetStatusText(FileText("STATUS-NEW_DEFAULT_CONFIG_IS_NOW_NN", {namePart(candidate)}));
    } else {
        SetStatusText(QString());
    }
}

// ---------------------------------------------------------------------------
// Exit and closing the window

bool TfrmEdit::FormClose() {
    // A Yes whose save did not happen keeps the window open: nothing is discarded.
    if (IsConfigChanged() && !OfferToSave("MESSAGE-DO_YOU_WANT_TO_SAVE_CHANGES"))
        return false;
    WriteOpenSaveDirectory();
    return true;
}

void TfrmEdit::mnuFileExitClick() {
    if (!FormClose())
        return;
    // Decided already: closing must not ask a second time.
    quitting_ = true;
    close();
}

void TfrmEdit::closeEvent(QCloseEvent* event) {
    // A transfer runs to its end and shows its result; the window manager's close
    // button and Alt+F4 reach a disabled window too.
    if (transferring_) {
        event->ignore();
        return;
    }
    if (quitting_ || FormClose()) {
        quitting_ = true;
        event->accept();
    } else {
        event->ignore();
    }
}

// ---------------------------------------------------------------------------
// Files dropped on the window

void TfrmEdit::HandleDroppedFiles(const QStringList& paths) {
    if (paths.size() != 1) {
        ShowLocalizedDialog(FileText("MESSAGE-CANNOT_DRAG_DROP_MORE_THAN_ONE_CONFIG_FILE"), Dialog::KindError,
                            Dialog::ButtonOk);
        return;
    }
    const QString path = paths.first();
    const quint32 size = QueryFileSize(path);
    if (QFileInfo(path).suffix().toLower() != QLatin1String("pir") || (size != 256 && size != 1024)) {
        ShowLocalizedDialog(FileText("MESSAGE-DROPPED_FILE_IS_NOT_A_PIR_CONFIG_FILE"), Dialog::KindError,
                            Dialog::ButtonOk);
        return;
    }
    if (LoadConfigFile(path, true))
        RunActiveModeHandlers();
}

void TfrmEdit::OpenStartFiles(const QStringList& paths) {
    if (paths.size() != 1) {
        ShowLocalizedDialog(FileText("MESSAGE-CANNOT_DRAG_DROP_MORE_THAN_ONE_CONFIG_FILE"), Dialog::KindError,
                            Dialog::ButtonOk);
        return;
    }
    // Opened as File Open opens a file: any name, and a file that cannot be read is
    // named with the reason (a dropped file is judged by its name and size first).
    OpenConfigFile(paths.first());
}

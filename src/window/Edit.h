#pragma once

#include "comm/KobLink.h"
#include "comm/KobPresenceWatch.h"
#include "comm/KobTraceLog.h"
#include "comm/Transaction.h"
#include "config/Progdata.h"
#include "dialogs/DialogCodes.h"
#include "lang/Listini.h"
#include "params/ConfigCompare.h"
#include "params/ParamForm.h"
#include "params/ParamLists.h"
#include "register/RegisterEvent.h"
#include "startup/CommandLine.h"
#include "startup/DetvikSettings.h"
#include "startup/Folders.h"
#include "startup/LanguageChoice.h"
#include "transfer/ConfigHistory.h"
#include "transfer/TransferResult.h"
#include "window/QtTranslations.h"

#include <QDateTime>
#include <QHash>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class RegisterRecorder;
class SiteCommands;
class StatusNotice;
class TfrmAbout;
class TfrmCompare;
class TfrmHistory;
class TfrmSelectDevice;
class TfrmWait;
class TransferHost;
class UserDialogs;
struct FileDialogRequest;
struct RegisterRecordOutcome;
struct SiteRow;
struct TransferProgress;
struct TransferResult;

// Where the configuration shown in the window came from.
enum ConfigOriginValue : qint32 {
    OriginNone = 0,
    OriginDefault = 1,
    OriginOpened = 2,
    OriginSaved = 3,
    OriginDevice = 4,
};

// How the window is started. The program passes the command line only; tests
// also point the two folders into temporary folders and script the dialogs.
struct StartOptions {
    QStringList arguments;          // without the program name
    QString dataFolder;             // empty: the program-data folder by the folder rule
    QString configFolder;           // empty: the configuration folder by the folder rule
    UserDialogs* dialogs = nullptr; // null: the real dialogs
    // The installer's language code; tests give their own instead of the system's.
    InstallLanguageReader readInstallCode = ReadInstallLanguageCode;
    // Where the program's own languages and default configuration are installed;
    // unset: ShippedDataFolders(). Tests give none or their own.
    std::optional<QStringList> shippedFolders;
    // The time history entries are named by; null: the local time.
    std::function<QDateTime()> historyClock;
    // How the looks for a connected KOB run; null: on a thread of their own.
    KobPresenceWatch::Runner presenceRunner;
};

// The main window. It owns all working state of the program: the configuration
// image, the language, the code/text lists behind the combo boxes, the settings
// file and the form state of every parameter control (`Form`), which its widgets
// mirror in both directions.
class TfrmEdit : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmEdit(const StartOptions& options = {}, QWidget* parent = nullptr);
    ~TfrmEdit() override;

    // --- working state ---
    ListIni Language;
    ProgData Data;
    ProgData ScratchData;
    qint32 ConfigOrigin = OriginNone;
    ParamForm Form;

    // The code/text lists behind the combo boxes: YesNoItems, ActiveModeItems,
    // PulseCountItems, AlarmTypeItems, FrequencyBands, RadioProtocols, ProductTypes.
    ParamLists Lists;
    QStringList LanguageFiles;

    QString DataFolder;
    QString ConfigFolder;
    QString OpenSaveDirectory;
    QString LanguageFile;
    QString DefaultConfigPath;
    QStringList ShippedFolders;
    bool ServiceView = false;
    CommandLineSwitches Switches;

    bool IsDecoding() const { return Form.IsDecoding; }
    DetvikSettings& Settings() const { return *settings_; }
    UserDialogs& Dialogs() const { return *dialogs_; }

    // The select-device dialog, wait window and About box, created once after the
    // main window and reused; null until the process entry hands them over.
    void SetCompanionWindows(TfrmSelectDevice* selectDevice, TfrmWait* wait, TfrmAbout* about);
    TfrmSelectDevice* frmSelectDevice = nullptr;
    TfrmWait* frmWait = nullptr;
    TfrmAbout* frmAbout = nullptr;

    // --- start-up ---
    void FormCreate();
    void FormShow();
    bool HasBeenShown() const { return shown_; }

    // --- texts ---
    void UpdateCaption();
    void ApplyLanguage(const QString& path);
    void RefillCombo(const QString& comboName, const QStringList& texts);
    void LanguageItemClick(QObject* sender);
    QString LookupText(const QString& section, const QString& key) const {
        return Language.LookupText(section, key);
    }

    // The one modal message dialog of the running program; returns the result
    // number of the button pressed (Dialog::Result). `defaultResult` names the
    // button Enter presses, where it is not the usual one.
    int ShowLocalizedDialog(const QString& text, int kind, quint16 buttons,
                            int defaultResult = Dialog::ResultNone);
    // Asks whether an existing file may be replaced; No is the default.
    bool ConfirmReplaceFile(const QString& shownName);

    void SetStatusText(const QString& text);
    QString StatusText() const;
    // Has a screen reader speak the status text once the window is active again.
    void AnnounceStatusText();

    // Writes one value of section "Detvik" of Detvik.ini at once. A value that
    // cannot be written is reported naming the file; the caller goes on.
    bool WriteSetting(DetvikSettings::Key key, const QString& value);

    // --- file commands ---
    void mnuFileNewClick();
    void mnuFileOpenClick();
    void mnuFileSaveClick();
    void mnuFileSaveAsClick();
    void mnuFileChangeDefaultConfigClick();
    void mnuFileExitClick();
    bool IsConfigChanged();
    // Reads a file into the image and shows it; false when the read failed.
    bool LoadConfigFile(const QString& path, bool repaintBeforeDecoding = false);
    void ReportDecodeResult(int result, const quint8* image, const QString& fileName);
    void ReportConversionResult(int result);
    void HandleDroppedFiles(const QStringList& paths);
    // Loads dropped files once the drop is over (and any transfer has ended).
    void QueueDroppedFiles(const QStringList& paths);
    // The files named on the command line, opened once the window is up: one, as
    // File Open opens it.
    void OpenStartFiles(const QStringList& paths);
    // Loads a file as File Open does, with its messages, caption and the
    // active-mode handlers; false when the file could not be read.
    bool OpenConfigFile(const QString& path);
    // The question before the window closes (Exit or the close box); true when it may close.
    bool FormClose();
    // New as the last step of the first show: a missing default file is passed over.
    void FileNewAtStartUp();

    // --- the communication and help commands (bound to the menu) ---
    void mnuCommReadFromDeviceClick();
    void mnuCommWriteToDeviceClick();
    void mnuHelpAboutClick();
    // Help > Save communication trace...: the trace of the last transfer to a file.
    void mnuHelpSaveTraceClick();

    // --- the history and verification (HistoryCommands.cpp) ---
    void mnuFileHistoryClick();
    void mnuCommVerifyAfterWriteClick();
    void mnuCommKeepHistoryClick();
    // The two settings as the Communication menu shows them.
    bool VerifyAfterWrite() const;
    bool KeepHistory() const;
    // The history in "History/" of the configuration folder; in training mode in
    // "Training/History/", apart from what real detectors held.
    ConfigHistory History() const;
    // The history and compare windows: made at their first use, children of the
    // main window.
    TfrmHistory& HistoryWindow();
    TfrmCompare& CompareWindow();

    // --- the register (RegisterCommands.cpp) ---
    // Records a transfer's event from what it returned (`image`: the bytes read, or
    // written), or a site run's; a register that cannot take them keeps them in
    // the outbox, and the status bar says how many wait. Never changes the result.
    void RecordTransfer(RegisterEventKind kind, const TransferResult& result, const quint8* image);
    void RecordSiteRun(const QList<SiteRow>& rows, const QString& site);
    // At start, once the window is up: tells why a register --register names cannot
    // be used, and sends the events waiting in the outbox (when there are any).
    void SendWaitingEvents();
    void ShowRegisterNotice(const RegisterRecordOutcome& outcome);
    // Runs `use` with a recorder made, used and dropped on a worker thread; with
    // `holdInput` the main window takes no input meanwhile (RunOffWindowThread).
    RegisterRecordOutcome RecordOffWindowThread(const std::function<RegisterRecordOutcome(RegisterRecorder&)>& use,
                                                bool holdInput = true);
    // File > Register...: search the register; open or compare a recorded configuration.
    void mnuFileRegisterClick();

    // --- a whole site (SiteCommands.cpp) ---
    void mnuCommSiteClick();
    // The site window's commands and the list they work on, made at their first use.
    SiteCommands& Site();

    // --- Compare with file (CompareCommands.cpp) ---
    void mnuFileCompareClick();
    // Compares the configuration shown with another, named `name` (Compare with file,
    // and a configuration of the register).
    void CompareWithConfiguration(const QString& name, const quint8* image);
    // Marks the differing controls, each with the other value as its tool tip; the
    // marks of controls not among them go.
    void MarkDifferences(const ConfigComparison& comparison, const QString& otherName);
    // Ends the comparison: no marks, and edits no longer compare.
    void ClearCompareMarks();
    // Compares again after an edit: the marks and the count of differences follow.
    void UpdateComparison();
    // Shows the control's page, scrolled to it, with the focus on it (or, when it
    // takes none, on the next control that does).
    void GoToControl(QWidget* control);
    bool IsMarked(Ctl id) const { return compareMarks_.contains(id); }
    // The background of a marked control; an edit that the active mode greys out
    // keeps a greyer one, so both states stay visible.
    static QColor CompareMarkColour(bool inactive);
    // The text of a marked control, readable on either background.
    static QColor CompareMarkTextColour(bool enabled);

    // --- the KOB and the device commands (DeviceCommands.cpp) ---
    KobLink Link;
    TransferRequest Request;
    // Training mode's simulated KOB, or the serial driver (on the "KobPort" setting when given).
    void SetUpKobLink();
    // The trace of the last Read from device or Write to device, for support.
    KobTraceLog LastTrace;
    // Watches whether a KOB is connected; the status bar and the select-device
    // dialog show what it found.
    KobPresenceWatch& KobWatch() const { return *kobWatch_; }
    void ShowKobPresence();
    // Sets the select-device dialog's texts for reading or writing and places it.
    void PrepareSelectDevice(bool writing);
    void ReadFromDevice();
    void WriteToDevice();
    // The busy state around a transfer: hourglass, main window disabled, the wait
    // window showing the status text over it.
    void EnterBusyState();
    void RestoreCursor();
    void LeaveBusyState();
    // Shows the phase of a transfer and how far it has come in the wait window.
    void ShowTransferProgress(const TransferProgress& progress);
    // Runs `work` on a worker thread, which owns the link for its length: the
    // window keeps painting and speaking meanwhile but takes no input other than
    // the answers to the questions the work asks (its dialogs are windows of their
    // own). The window's thread never calls the KOB's driver.
    void RunOffWindowThread(const std::function<void()>& work);
    // A transfer run so: `work` talks to the host it is given, whose calls reach
    // `host` on the window's thread; its first session starts the transfer's trace.
    TransferResult RunTransfer(TransferHost& host, const std::function<TransferResult(TransferHost&)>& work);
    // How a workflow on the worker runs a step that touches the form.
    std::function<void(const std::function<void()>&)> OnWindowThread();

    // The controls by their names.
    QWidget* Control(const QString& name) const;
    QLineEdit* Edit(const QString& name) const;
    QComboBox* Combo(const QString& name) const;
    QAction* MenuAction(const QString& name) const;
    // Whether a control is shown on its page (the page itself may be behind the other).
    bool IsControlShown(const QString& name) const;

    // The language and formats a file chooser is prepared with: those of the
    // language in use.
    QLocale DialogLocale() const { return qtTranslations_.locale(); }
    // The file a name chosen in a file dialog means, as File Open finds it: the file
    // itself, or for a name without a suffix the .pir file of that name; empty when
    // neither exists.
    static QString ChosenConfigFile(const QString& chosen);
    // Places a window of the main window's over its middle, sized and moved to lie
    // inside the screen's available area.
    void PlaceCentred(QWidget* window) const;

    // Marks a transfer for as long as it lives: close and quit wait for its end, and
    // the focus goes back where it was.
    struct TransferGuard {
        explicit TransferGuard(TfrmEdit& window) : window_(window) {
            window_.transferring_ = true;
            window_.RememberFocusBeforeTransfer();
        }
        ~TransferGuard() { window_.EndTransfer(); }
        TfrmEdit& window_;
    };

    // The colour an edit of the active-mode groups is painted in when switched off.
    static QColor InactiveCaptionColour();
    // The text colour of disabled controls.
    static QColor DisabledTextColour();

    // Sizes the window to the available area of its screen (the designed size
    // where it fits, the pages scrolling where not), centred on the screen or,
    // without `centre`, kept where it is as far as the area allows.
    void FitToScreen(bool centre);
    // The window's size as designed, which it keeps wherever the screen holds it.
    QSize DesignedSize() const { return designedSize_; }

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildWidgets();
    void BuildMenu();
    void BuildPageShortcuts();
    // Gives the focus to the first control of a page that can take it.
    void FocusFirstControlOf(QWidget* page);
    QWidget* BuildSettingsPage();
    QWidget* BuildRadioPage();
    void WireParamControls();
    void MirrorControl(Ctl id);
    void BuildLanguageMenu();
    void ApplyCommandLine();
    void ChooseStartLanguage();
    void ResetDefaultConfig();
    void WatchKobPresence();
    void FileNew(bool atStartUp);
    // Offers unsaved changes for saving before the configuration is replaced;
    // false when the command must not go on.
    bool UnsavedChangesSettled();
    bool OfferToSave(const char* questionKey);
    // Whether the window shows the last read's configuration with nothing changed.
    bool ShowsReadAsItCame();
    // Whether every edit holds a text its key filter lets in. When one does not,
    // its range message is shown and the edit brought into view: such a text is
    // never encoded.
    bool EntriesAccepted();
    bool Save();
    // Save as; true when the configuration was written.
    bool SaveAs();
    // The save chooser, with the name it proposes; the path chosen, empty when cancelled.
    QString ChooseSaveTarget();
    // Tells that a file longer than a configuration is not saved over, naming its size.
    void ShowLongFileMessage(const QString& path);
    void WriteOpenSaveDirectory();
    void ShowDecodeReport(int result, const quint8* image);
    QString FileText(const char* key, const QStringList& values = {}) const;
    FileDialogRequest FileDialog(const char* titleKey) const;
    void RunActiveModeHandlers();
    bool ReadIntoImage(const QString& path, FileProblem* problem = nullptr);
    // The message of a configuration file that could not be read: the file and why.
    void ShowLoadFailure(const QString& path, const FileProblem& problem);
    void ShowSaveFailure(const QString& path, const FileProblem& problem);
    void ShowFileProblem(const char* messageKey, const QString& path, const FileProblem& problem);

    // What assistive technology is told of the parameter controls: each is named by
    // its row's label (and column), and described by the row's DIP switch tag, the
    // switch preset beside an override value, and a compare mark. A disabled control
    // that no focusable control tells of is told with its page's tab.
    void NameParamControls();
    // After a control has changed: its description and its page's tab.
    void UpdateAccessibleTexts(Ctl id);
    void DescribeParamControl(Ctl id);
    void NamePages();
    QString AccessibleControlName(Ctl id) const;
    QString AccessibleControlDescription(Ctl id) const;
    QString AccessiblePageName(int index) const;
    QString AccessiblePageDescription(int index) const;
    QString RowLabelText(Ctl id) const;
    QString JoinedParts(QStringList parts) const;
    QString LabelledValue(const QString& label, const QString& value) const;
    bool PageHoldsMarks(int index) const;
    // A row of the settings group: its DIP label (null: none), the switch preset and
    // the override value beside it.
    struct SettingsRowParts {
        QLabel* dip = nullptr;
        Ctl preset{};
        Ctl overrideControl{};
    };
    const SettingsRowParts* SettingsRowOf(Ctl id) const;
    QList<SettingsRowParts> settingsRows_;
    bool pageNamesPending_ = false;

    void ShowCommandError(const QString& text, const QString& details = QString());
    void ShowTransferResult(const TransferResult& result);
    void ApplyTransferSettings();
    void PaintComboMark(QComboBox* combo, bool marked);
    // The frame around a marked control.
    void PaintMarkFrame(QWidget* control, bool marked);
    QString CompareText(const char* key, const QStringList& values = {}) const;
    // The file compared with, kept while the comparison lasts.
    struct CompareOther {
        QString name;
        std::array<quint8, ProgData::ImageSize> image{};
    };
    // The differences in the rows this view shows, and how many more lie in hidden rows.
    struct ShownComparison {
        ConfigComparison shown;
        int hidden = 0;
        int count() const { return int(shown.parameters.size() + shown.bytes.size()) + hidden; }
    };
    ShownComparison CompareWithOther() const;
    // Shows the mark's colour on the tab of every page with marked controls.
    void ShowMarkedPages();
    bool IsHistoryEntry(const QString& path) const;

    QtTranslations qtTranslations_;
    std::unique_ptr<UserDialogs> ownedDialogs_;
    UserDialogs* dialogs_ = nullptr;
    std::unique_ptr<DetvikSettings> settings_;
    StartOptions options_;

    QTabWidget* pgcEdit_ = nullptr;
    StatusNotice* statusText_ = nullptr;
    QLabel* trainingMode_ = nullptr; // shown in training mode only
    QLabel* kobPresence_ = nullptr;
    std::unique_ptr<KobPresenceWatch> kobWatch_;
    QMenu* languageMenu_ = nullptr;
    QActionGroup* languageGroup_ = nullptr;
    QHash<QString, QWidget*> controls_;
    QHash<QString, QAction*> actions_;
    QHash<QObject*, Ctl> paramIds_;
    QMap<Ctl, QString> compareMarks_; // the marked controls and their tool tips
    std::optional<CompareOther> compareOther_;
    QString compareStatus_; // the count of differences as the status bar last showed it
    QHash<QWidget*, class CompareMarkFrame*> markFrames_;
    TfrmHistory* frmHistory_ = nullptr;
    TfrmCompare* frmCompare_ = nullptr;
    std::unique_ptr<SiteCommands> site_;
    std::unique_ptr<RegisterRecorder> recorder_;
    QLabel* registerNotice_ = nullptr; // shown while events wait in the outbox
    int mirroring_ = 0;
    bool shown_ = false;
    QSize designedSize_;
    bool frameFitted_ = false;
    void FitToFrameOnce();
    bool quitting_ = false;
    bool busy_ = false;
    bool transferring_ = false;
    void EndTransfer();
    // However a transfer ends, the focus goes back to the control that had it, on
    // its page, rather than to wherever disabling the window left it.
    void RememberFocusBeforeTransfer();
    void RestoreFocusAfterTransfer();
    QPointer<QWidget> focusBeforeTransfer_;
    int pageBeforeTransfer_ = 0;
    bool AcceptAsCopy(QDropEvent* event);
    QStringList deferredDrop_;
    bool cursorBusy_ = false;
    // The history entry the last complete read kept; empty when it kept none.
    QString lastReadEntry_;
    // The last read's configuration as the encoder stores it from the window.
    std::array<quint8, ProgData::ImageSize> readAsShown_{};
};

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
#include "window/CompareCommands.h"
#include "window/ConfigDocument.h"
#include "window/DeviceCommands.h"
#include "window/FileCommands.h"
#include "window/HistoryCommands.h"
#include "window/QtTranslations.h"
#include "window/RegisterCommands.h"
#include "window/SiteCommands.h"
#include "window/TransferRunner.h"
#include "window/WindowMessages.h"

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

// The main window: its widgets, menu and texts, the language, the settings file
// and the configuration shown (its ConfigDocument, whose form the widgets mirror
// in both directions), all private. Its commands are classes of their own (file,
// device, history, compare, register, site), each given the parts it works on and
// the narrow interfaces of what it asks of the window, which the window
// implements: WindowMessages and TransferRunner, shared by all, and each command's
// own Window interface. The menu's handlers keep their names here and hand over.
class TfrmEdit : public QMainWindow,
                 public WindowMessages,
                 public TransferRunner,
                 private FileCommands::Window,
                 private DeviceCommands::Window,
                 private CompareCommands::Window,
                 private RegisterCommands::Window,
                 private SiteCommands::Window {
    Q_OBJECT
public:
    explicit TfrmEdit(const StartOptions& options = {}, QWidget* parent = nullptr);
    ~TfrmEdit() override;

    // --- working state ---
    // The configuration shown, which the commands work on.
    ConfigDocument& Document() { return document_; }
    const ConfigDocument& Document() const { return document_; }
    const ListIni& Language() const override { return language_; }
    // The language files offered in the Language menu, and the one in use.
    const QStringList& LanguageFiles() const { return languageFiles_; }
    const QString& LanguageFile() const override { return languageFile_; }
    const QString& ConfigFolder() const override { return configFolder_; }
    const QString& OpenSaveDirectory() const { return files_.OpenSaveDirectory(); }
    const QString& DefaultConfigPath() const { return files_.DefaultConfigPath(); }
    bool ServiceView() const override { return serviceView_; }
    const CommandLineSwitches& Switches() const { return switches_; }

    bool IsDecoding() const { return document_.IsDecoding(); }
    DetvikSettings& Settings() const { return *settings_; }

    // The select-device dialog, wait window and About box, created once after the
    // main window and reused; null until the process entry hands them over.
    void SetCompanionWindows(TfrmSelectDevice* selectDevice, TfrmWait* wait, TfrmAbout* about);

    // --- start-up ---
    void FormCreate();
    void FormShow();
    bool HasBeenShown() const { return shown_; }

    // --- texts ---
    void UpdateCaption() override;
    void ApplyLanguage(const QString& path);
    void RefillCombo(const QString& comboName, const QStringList& texts);
    void LanguageItemClick(QObject* sender);

    // WindowMessages
    int ShowLocalizedDialog(const QString& text, int kind, quint16 buttons,
                            int defaultResult = Dialog::ResultNone) override;
    bool ConfirmReplaceFile(const QString& shownName) override;
    void SetStatusText(const QString& text) override;
    QString StatusText() const override;
    void AnnounceStatusText() override;
    UserDialogs& Dialogs() const override { return *dialogs_; }
    QWidget* DialogParent() override { return this; }
    QLocale DialogLocale() const override { return qtTranslations_.locale(); }
    void PlaceCentred(QWidget* window) const override;

    // Writes one value of section "Detvik" of Detvik.ini at once. A value that
    // cannot be written is reported naming the file; the caller goes on.
    bool WriteSetting(DetvikSettings::Key key, const QString& value) override;

    // --- file commands (FileCommands) ---
    FileCommands& Files() { return files_; }
    void mnuFileNewClick() { files_.New(); }
    void mnuFileOpenClick() { files_.Open(); }
    void mnuFileSaveClick() { files_.Save(); }
    void mnuFileSaveAsClick() { files_.SaveAs(); }
    void mnuFileChangeDefaultConfigClick() { files_.ChangeDefaultConfig(); }
    void mnuFileExitClick();
    bool IsConfigChanged() { return document_.IsChanged(); }
    bool LoadConfigFile(const QString& path) { return files_.LoadConfigFile(path); }
    bool OpenConfigFile(const QString& path) { return files_.OpenConfigFile(path); }
    void HandleDroppedFiles(const QStringList& paths) { files_.HandleDroppedFiles(paths); }
    // Loads dropped files once the drop is over (and any transfer has ended).
    void QueueDroppedFiles(const QStringList& paths);
    // The question before the window closes (Exit or the close box); true when it may close.
    bool FormClose() { return files_.SettledBeforeClose(); }

    // --- the communication and help commands (DeviceCommands) ---
    DeviceCommands& Device() { return device_; }
    void mnuCommReadFromDeviceClick() { device_.Read(); }
    void mnuCommWriteToDeviceClick() { device_.Write(); }
    void mnuHelpAboutClick() { device_.About(); }
    void mnuHelpSaveTraceClick() { device_.SaveTrace(); }

    // --- the history (HistoryCommands) and the two settings of the Communication menu ---
    void mnuFileHistoryClick() { history_.ShowHistory(); }
    void mnuCommVerifyAfterWriteClick();
    void mnuCommKeepHistoryClick();
    // The two settings as the Communication menu shows them.
    bool VerifyAfterWrite() const override;
    bool KeepHistory() const override;
    // The history in "History/" of the configuration folder; in training mode in
    // "Training/History/", apart from what real detectors held.
    ConfigHistory History() const { return history_.History(); }
    // The history window: made at its first use, a child of the main window.
    TfrmHistory& HistoryWindow() { return history_.HistoryWindow(); }

    // --- the register (RegisterCommands) ---
    void RecordTransfer(RegisterEventKind kind, const TransferResult& result, const quint8* image) override {
        register_.RecordTransfer(kind, result, image);
    }
    void SendWaitingEvents() { register_.SendWaitingEvents(); }
    void mnuFileRegisterClick() { register_.ShowRegister(); }

    // --- a whole site (SiteCommands) ---
    void mnuCommSiteClick();
    // The site window's commands and the list they work on, made at their first use.
    SiteCommands& Site();

    // --- Compare with file (CompareCommands; the marks painted in EditCompareMarks.cpp) ---
    CompareCommands& Compare() { return compare_; }
    void mnuFileCompareClick() { compare_.CompareWithFile(); }
    void CompareWithConfiguration(const QString& name, const quint8* image) {
        compare_.CompareWithConfiguration(name, image);
    }
    void MarkDifferences(const ConfigComparison& comparison, const QString& otherName) {
        compare_.MarkDifferences(comparison, otherName);
    }
    void ClearCompareMarks() override { compare_.Clear(); }
    // Shows the control's page, scrolled to it, with the focus on it (or, when it
    // takes none, on the next control that does).
    void GoToControl(QWidget* control);
    bool IsMarked(Ctl id) const { return compare_.IsMarked(id); }
    TfrmCompare& CompareWindow() { return compare_.CompareWindow(); }
    // The background of a marked control; an edit that the active mode greys out
    // keeps a greyer one, so both states stay visible.
    static QColor CompareMarkColour(bool inactive);
    // The text of a marked control, readable on either background.
    static QColor CompareMarkTextColour(bool enabled);

    // --- the KOB and a transfer's side in the window (WindowTransfers.cpp) ---
    KobLink& Link() { return device_.Link(); }
    TransferRequest& Request() { return device_.Request(); }
    // The trace of the last Read from device or Write to device, for support.
    KobTraceLog& LastTrace() { return device_.LastTrace(); }
    const KobTraceLog& LastTrace() const { return device_.LastTrace(); }
    // Watches whether a KOB is connected; the status bar and the select-device
    // dialog show what it found.
    KobPresenceWatch& KobWatch() const { return *kobWatch_; }
    void ShowKobPresence();

    // TransferRunner
    void RunOffWindowThread(const std::function<void()>& work) override;
    std::function<void(const std::function<void()>&)> OnWindowThread() override;
    QObject* WindowThreadObject() override { return this; }
    void EnterBusyState() override;
    void LeaveBusyState() override;
    bool IsBusy() const override { return busy_; }
    void RestoreCursor() override;
    void HoldInput(bool hold) override;
    void ShowTransferProgress(const TransferProgress& progress) override;
    void PrepareSelectDevice(bool writing) override;
    TfrmSelectDevice& SelectDeviceWindow() override { return *frmSelectDevice_; }
    TfrmWait& WaitWindow() override { return *frmWait_; }
    void BeginTransfer() override;
    void EndTransfer() override;

    // The controls by their names.
    QWidget* Control(const QString& name) const;
    QLineEdit* Edit(const QString& name) const;
    QComboBox* Combo(const QString& name) const;
    QAction* MenuAction(const QString& name) const;
    // Whether a control is shown on its page (the page itself may be behind the other).
    bool IsControlShown(const QString& name) const override;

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
    void WatchKobPresence();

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
    QString LabelledValue(const QString& label, const QString& value) const override;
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

    void ApplyTransferSettings();
    void PaintComboMark(QComboBox* combo, bool marked);
    // The frame around a marked control.
    void PaintMarkFrame(QWidget* control, bool marked);
    // CompareCommands::Window
    void ShowCompareMark(Ctl id, const QString& tip) override;
    void ShowMarkedPages() override;
    void GoToControl(const QString& name) override;
    bool IsHistoryEntry(const QString& path) const override { return history_.IsHistoryEntry(path); }

    ConfigDocument document_;
    ListIni language_;
    QStringList languageFiles_;
    QString dataFolder_;
    QString configFolder_;
    QString languageFile_;
    QStringList shippedFolders_;
    bool serviceView_ = false;
    CommandLineSwitches switches_;
    TfrmSelectDevice* frmSelectDevice_ = nullptr;
    TfrmWait* frmWait_ = nullptr;
    TfrmAbout* frmAbout_ = nullptr;

    // FileCommands::Window
    void ShowRefusedEntry(Ctl id) override;
    // SiteCommands::Window
    bool IsTraining() const override { return switches_.simulateKob; }
    QString Caption() const override { return windowTitle(); }
    // RegisterCommands::Window
    void ShowRegisterNotice(const QString& text, const QString& why) override;
    QString AskedSerial() const override;
    // DeviceCommands::Window
    TfrmAbout& AboutWindow() override { return *frmAbout_; }

    QtTranslations qtTranslations_;
    std::unique_ptr<UserDialogs> ownedDialogs_;
    UserDialogs* dialogs_ = nullptr;
    std::unique_ptr<DetvikSettings> settings_;
    StartOptions options_;
    // The commands, each with what it works on; declared after what they are given.
    FileCommands files_{document_, *this, *this};
    HistoryCommands history_{*this, files_, options_.historyClock};
    DeviceCommands device_{document_, *this, *this, files_, history_, *this};
    CompareCommands compare_{document_, *this, files_, *this};
    RegisterCommands register_{*this, *this, files_, compare_, *this};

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
    QHash<QWidget*, class CompareMarkFrame*> markFrames_;
    std::unique_ptr<SiteCommands> site_;
    QLabel* registerNotice_ = nullptr; // shown while events wait in the outbox
    int mirroring_ = 0;
    bool shown_ = false;
    QSize designedSize_;
    bool frameFitted_ = false;
    void FitToFrameOnce();
    bool quitting_ = false;
    bool busy_ = false;
    bool transferring_ = false;
    // However a transfer ends, the focus goes back to the control that had it, on
    // its page, rather than to wherever disabling the window left it.
    void RememberFocusBeforeTransfer();
    void RestoreFocusAfterTransfer();
    QPointer<QWidget> focusBeforeTransfer_;
    int pageBeforeTransfer_ = 0;
    bool AcceptAsCopy(QDropEvent* event);
    QStringList deferredDrop_;
    bool cursorBusy_ = false;
};

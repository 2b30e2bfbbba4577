#pragma once

#include "RegisterSites.h"
#include "dialogs/UserDialogs.h"
#include "site/SiteList.h"
#include "site/SiteReport.h"
#include "site/SiteRun.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

class ConfigDocument;
class DeviceCommands;
class FileCommands;
class HistoryCommands;
class RegisterCommands;
class TfrmSite;
class TransferRunner;
class WindowMessages;

// The main window's side of Communication > Site...: the list the site window
// shows, the runs over it and their reports. The rules of the list, the run and
// the report are the site library's, as detvik-cli has them; this answers their
// questions with the window's dialogs and shows a run's progress in the site window.
class SiteCommands : public QObject, public SiteRunHost {
    Q_OBJECT
public:
    // The parts of the main window a site works with: the configuration shown (the
    // rows may take it), its messages, its side of a transfer, the folder of its
    // file choosers, the history, the link and the register.
    struct Parts {
        ConfigDocument& document;
        WindowMessages& messages;
        TransferRunner& runner;
        FileCommands& files;
        HistoryCommands& history;
        DeviceCommands& device;
        RegisterCommands& registry;
    };
    // What else the site asks of the main window.
    class Window {
    public:
        virtual const QString& ConfigFolder() const = 0;
        // The language file in use: a report names its language.
        virtual const QString& LanguageFile() const = 0;
        // The service view offers the band; training mode has its own reports.
        virtual bool ServiceView() const = 0;
        virtual bool IsTraining() const = 0;
        // The window's caption names the configuration shown, for a row that takes it.
        virtual QString Caption() const = 0;
        // Whether a control is shown: a byte behind a hidden row is not written.
        virtual bool IsControlShown(const QString& name) const = 0;
        virtual bool VerifyAfterWrite() const = 0;
        virtual bool KeepHistory() const = 0;

    protected:
        ~Window() = default;
    };

    SiteCommands(const Parts& parts, Window& window);
    ~SiteCommands() override;

    // The site window, made at its first use as a child of the main window.
    TfrmSite& SiteWindow();
    // Shows the site window over the main window until the user closes it.
    void Open();
    // The chooser of the register's sites, made at its first use as a child of the
    // site window.
    TfrmRegisterSites& RegisterSitesWindow();

    const QList<SiteRow>& Rows() const { return rows_; }
    // The files of the last report saved; none before the first.
    const std::optional<SiteReportFiles>& LastReport() const { return lastReport_; }

    // The buttons of the site window.
    void btnAddClick();
    void btnRemoveClick();
    void btnConfigurationClick();
    void btnShownConfigurationClick();
    void btnOpenListClick();
    void btnSaveListClick();
    void btnLoadFromRegisterClick();
    void btnSaveToRegisterClick();
    void btnReadAllClick();
    void btnWriteAllClick();
    void btnStopClick();
    void btnRetryFailedClick();
    void btnSaveReportClick();
    void btnOpenReportClick();

    // SiteRunHost: the progress in the site window, Stop between two detectors.
    bool stopRequested() override { return stop_; }
    void detectorStarting(const SiteProgress& progress) override;
    void detectorProgressed(const SiteProgress& progress) override;
    void detectorDone(const SiteProgress& progress, const SiteRow& row) override;

private:
    void run(SiteAction action, const QList<int>& which);
    quint8 band() const;
    // Asks for the unit id decision of a write; false when the user cancelled.
    bool decideUnitId(SiteRunOptions& options, const SiteRun& run);
    // Tells the problems that keep the rows from running; true when there are none.
    bool rowsRunnable(const QList<SiteListProblem>& problems, const QString& intro);
    void saveReport();
    // How the last run ended and where its report is, in the language in use.
    void showStatus();
    void showRows();
    void showTimes();
    void resetProgress();
    // Shows rows that came whole (a list file, a site of the register) in place of
    // the list before, without the last run's results, and says what came.
    void takeList(const QList<SiteRow>& rows, const QString& status);
    // Runs `use` on a worker thread with the window's register opened there (and
    // closed there again); false, with why in `problem`, when the register could
    // not be opened or `use` failed.
    bool useRegister(const std::function<bool(Register&)>& use, LanguageMessage& problem);
    // The register's sites; none, once the user is told why, when they cannot be read.
    std::optional<QList<RegisterSite>> registerSites();
    // The site the user chose in the chooser; empty when cancelled.
    QString chooseRegisterSite(TfrmRegisterSites::Purpose purpose, const QList<RegisterSite>& sites,
                               const QString& name);
    void afterRun();
    void showError(const QString& text, const QStringList& details = {});
    QString text(const char* key, const QStringList& values = {}) const;
    QString listName() const;
    FileDialogRequest listFileDialog(const char* titleKey) const;

    ConfigDocument& document_;
    WindowMessages& messages_;
    TransferRunner& runner_;
    FileCommands& files_;
    HistoryCommands& history_;
    DeviceCommands& device_;
    RegisterCommands& register_;
    Window& window_;
    TfrmSite* site_ = nullptr;
    TfrmRegisterSites* sitesChooser_ = nullptr;
    QList<SiteRow> rows_;
    QString listPath_;
    // The register's site the list was loaded from or saved as: the list's name
    // from then on, so that a run's events are the site's; empty for a file's list.
    QString siteName_;
    SiteAction lastAction_ = SiteAction::Read;
    std::optional<SiteRunSummary> lastSummary_;
    std::optional<SiteReportFiles> lastReport_;
    // The totals of the last run as its status line tells them; none before a run.
    std::optional<SiteTotals> endedTotals_;
    QString endedReport_; // the HTML report saved after it; empty when none was
    SiteProgress progress_;
    bool stop_ = false;
    QTimer clock_;
};

// Communication > Site...: the site window's buttons, the runs over its list and
// their reports.
#include "SiteCommands.h"

#include "ConfigDocument.h"
#include "DeviceCommands.h"
#include "FileCommands.h"
#include "HistoryCommands.h"
#include "RegisterCommands.h"
#include "Site.h"
#include "TransferRunner.h"
#include "WindowMessages.h"
#include "accessibility/StatusNotice.h"
#include "dialogs/LocalizedDialog.h"
#include "dialogs/SelectDevice.h"
#include "dialogs/UserDialogs.h"
#include "dialogs/WindowPlacement.h"
#include "lang/TextFormat.h"
#include "site/CrossThreadSiteHost.h"
#include "site/SiteProgressText.h"
#include "site/SiteText.h"
#include "startup/LanguageCodes.h"
#include "startup/VersionResource.h"
#include "transfer/WorkerThread.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

namespace {

// The language-file section used for every text that SiteCommands looks up.
const QString Section = QString::fromLatin1(SiteSection);
// A message lists at most this many of the lines that keep a list from running;
// the rest are the same kind of mistake and would only push the buttons off screen.
constexpr int MaxProblemsTold = 20;

} // namespace

// During a run the clock ticks once a second, so the elapsed and remaining times refresh even
// while no detector reports anything.
SiteCommands::SiteCommands(const Parts& parts, Window& window)
    : document_(parts.document), messages_(parts.messages), runner_(parts.runner), files_(parts.files),
      history_(parts.history), device_(parts.device), register_(parts.registry), window_(window) {
    clock_.setInterval(1000);
    connect(&clock_, &QTimer::timeout, this, &SiteCommands::showTimes);
}

SiteCommands::~SiteCommands() = default;

// Looks up a key in the site section and fills its placeholders with the values, in order.
QString SiteCommands::text(const char* key, const QStringList& values) const {
    return FormatText(messages_.LookupText(Section, QString::fromLatin1(key)), values);
}

// A register site's name comes first, then the list file's name, and otherwise the text for an
// unnamed list.
QString SiteCommands::listName() const {
    if (!siteName_.isEmpty())
        return siteName_;
    return listPath_.isEmpty() ? text("TEXT-UNNAMED_LIST") : SiteList::nameOf(listPath_);
}

// The window is made on first use and kept; its buttons are connected only once, so later calls
// return the same wired window. The init-capture copies the member pointer into each lambda, since
// a structured binding cannot itself be captured before C++20.
TfrmSite& SiteCommands::SiteWindow() {
    if (site_)
        return *site_;
    site_ = new TfrmSite(messages_.DialogParent());
    const QList<QPair<QPushButton*, void (SiteCommands::*)()>> handlers = {
        {site_->btnAdd, &SiteCommands::btnAddClick},
        {site_->btnRemove, &SiteCommands::btnRemoveClick},
        {site_->btnConfiguration, &SiteCommands::btnConfigurationClick},
        {site_->btnShownConfiguration, &SiteCommands::btnShownConfigurationClick},
        {site_->btnOpenList, &SiteCommands::btnOpenListClick},
        {site_->btnSaveList, &SiteCommands::btnSaveListClick},
        {site_->btnLoadFromRegister, &SiteCommands::btnLoadFromRegisterClick},
        {site_->btnSaveToRegister, &SiteCommands::btnSaveToRegisterClick},
        {site_->btnReadAll, &SiteCommands::btnReadAllClick},
        {site_->btnWriteAll, &SiteCommands::btnWriteAllClick},
        {site_->btnStop, &SiteCommands::btnStopClick},
        {site_->btnRetryFailed, &SiteCommands::btnRetryFailedClick},
        {site_->btnSaveReport, &SiteCommands::btnSaveReportClick},
        {site_->btnOpenReport, &SiteCommands::btnOpenReportClick},
    };
    for (const auto& [button, handler] : handlers)
        connect(button, &QPushButton::clicked, this, [this, handler = handler] { (this->*handler)(); });
    // A location the user edits in the table is written back into rows_; a row index outside rows_
    // is ignored.
    connect(site_, &TfrmSite::locationEdited, this, [this](int row, const QString& location) {
        if (row >= 0 && row < rows_.size())
            rows_[row].location = location;
    });
    return *site_;
}

// Texts come first, so that ShowRows already has the shown-configuration text. afterRun comes
// after the rows are shown, because SetAvailable reads the table's row count.
void SiteCommands::Open() {
    TfrmSite& site = SiteWindow();
    site.ApplyTexts(messages_.Language());
    site.setWindowTitle(listPath_.isEmpty() ? text("TITLE-SITE") : text("TITLE-SITE_NN", {listName()}));
    showRows();
    resetProgress();
    // The last run's line in the language chosen since.
    showStatus();
    afterRun();
    messages_.PlaceCentred(&site);
    site.ShowModal();
}

void SiteCommands::showRows() {
    site_->ShowRows(rows_, messages_.Language());
}

// The detail lines appear under the message, one per line.
void SiteCommands::showError(const QString& message, const QStringList& details) {
    messages_.ShowLocalizedDialog(WithDetails(message, details.join(u'\n')), Dialog::KindError,
                                  Dialog::ButtonOk);
}

// An empty problem list lets the run go ahead. Otherwise at most MaxProblemsTold lines are shown:
// 25 problems give 20 lines and "...". The first problem's row is chosen when it names one.
bool SiteCommands::rowsRunnable(const QList<SiteListProblem>& problems, const QString& intro) {
    if (problems.isEmpty())
        return true;
    QStringList lines;
    for (const SiteListProblem& problem : problems.mid(0, MaxProblemsTold))
        lines.append(problem.text(messages_.Language()));
    if (problems.size() > MaxProblemsTold)
        lines.append(QStringLiteral("..."));
    showError(intro, lines);
    if (problems.first().row >= 0)
        site_->ChooseRow(problems.first().row);
    return false;
}

// ---------------------------------------------------------------------------
// The rows

void SiteCommands::btnAddClick() {
    // Borrows the transfer runner's select-device dialog and sets its title, labels and button
    // texts for adding a row each time it opens.
    TfrmSelectDevice& dialog = runner_.SelectDeviceWindow();
    const QString communication = QStringLiteral("COMMUNICATION");
    const QString button = text("BUTTON-ADD_DETECTOR");
    dialog.setWindowTitle(text("TITLE-ADD_DETECTOR"));
    dialog.gbSelectDeviceInfo->setTitle(
        messages_.LookupText(communication, QStringLiteral("GROUP-DEVICE_INFORMATION")));
    dialog.lblSerialNumber->setText(
        messages_.LookupText(communication, QStringLiteral("LABEL-DEVICE_SERIAL_NUMBER")));
    dialog.mmoInstructions->clear();
    for (const QString& line : ListIni::SplitLines(text("MEMO-ADD_INSTRUCTIONS", {button})))
        dialog.mmoInstructions->appendPlainText(line);
    // A row of the list has no band of its own: the run has one for all.
    dialog.lblFrequencyBand->setVisible(false);
    dialog.cbbxFrequencyBand->setVisible(false);
    dialog.btnWriteOrRead->setText(button);
    dialog.btnCancel->setText(
        messages_.LookupText(QStringLiteral("COMMON"), QStringLiteral("BUTTON-CANCEL")));
    // The last serial number typed is chosen whole, so that the next one replaces it.
    dialog.edtSerialNumber->selectAll();
    // The dialog is fitted inside the room the site window leaves on screen, and centred over it.
    dialog.FitInto(RoomInside(AvailableArea(site_), WindowFrame(&dialog, site_)));
    PlaceCentredInside(&dialog, site_);
    if (dialog.ShowModal() != QDialog::Accepted)
        return;

    const QString entry = dialog.edtSerialNumber->text();
    const std::optional<QString> serial = SiteList::serialOf(entry);
    if (!serial) {
        showError(text("REASON-SERIAL_NUMBER_NN_NOT_TAKEN", {entry}));
        return;
    }
    SiteList list;
    list.rows = rows_;
    // A serial number already in the list is refused, and its row is chosen instead. The message
    // counts rows from 1: an existing index of 2 is told as row 3.
    if (const int existing = list.rowAddressing(*serial); existing >= 0) {
        showError(text("MESSAGE-ALREADY_IN_LIST_NN_NN", {*serial, QString::number(existing + 1)}));
        site_->ChooseRow(existing);
        return;
    }
    // A new row starts with no location, the shown configuration (an empty path) and no result.
    rows_.append(SiteRow{*serial, QString(), QString(), 0, {}});
    showRows();
    site_->ChooseRow(int(rows_.size()) - 1);
    afterRun();
}

void SiteCommands::btnRemoveClick() {
    const QList<int> chosen = site_->SelectedRows();
    // Removing from the highest index down keeps the indices still to remove valid: selected rows
    // {1, 3} remove 3, then 1.
    for (auto it = chosen.crbegin(); it != chosen.crend(); ++it)
        rows_.removeAt(*it);
    // ShowRows keeps the current row within range of the shorter list.
    showRows();
    afterRun();
}

// The file is read once only to check that it is a configuration; the image read is not kept. The
// file ChosenConfigFile names is read when it is not empty, and otherwise the file picked.
void SiteCommands::btnConfigurationClick() {
    const QList<int> chosen = site_->SelectedRows();
    if (chosen.isEmpty())
        return;
    FileDialogRequest request;
    request.title = text("TITLE-CHOOSE_CONFIGURATION");
    request.filterName =
        messages_.LookupText(QStringLiteral("FILE"), QStringLiteral("FILTER-PIR_CONFIGURATION_FILE"));
    request.filterPattern = QStringLiteral("*.pir");
    request.folder = files_.OpenSaveDirectory();
    request.locale = messages_.DialogLocale();
    const QString picked = messages_.Dialogs().getOpenFileName(request, site_);
    if (picked.isEmpty())
        return;
    const QString path = FileCommands::ChosenConfigFile(picked);
    quint8 image[ProgData::ImageSize];
    FileProblem problem;
    if (!ProgData::ReadConfigFile(path.isEmpty() ? picked : path, image, &problem)) {
        showError(text("REASON-CONFIGURATION_NN_NOT_READ", {QDir::toNativeSeparators(picked)}),
                  {problem.reason().text(messages_.Language())});
        return;
    }
    // Every selected row takes the same absolute path.
    for (const int row : chosen)
        rows_[row].configuration = QFileInfo(path).absoluteFilePath();
    showRows();
}

void SiteCommands::btnShownConfigurationClick() {
    // An empty path makes each selected row use the configuration that the main window shows.
    for (const int row : site_->SelectedRows())
        rows_[row].configuration.clear();
    showRows();
}

// ---------------------------------------------------------------------------
// The list file

// A list file is looked for beside the list open, or else in the configuration folder.
FileDialogRequest SiteCommands::listFileDialog(const char* titleKey) const {
    FileDialogRequest request;
    request.title = text(titleKey);
    request.filterName = text("FILTER-SITE_LIST");
    request.filterPattern = QStringLiteral("*.txt *.csv");
    request.folder = listPath_.isEmpty() ? window_.ConfigFolder() : QFileInfo(listPath_).absolutePath();
    request.locale = messages_.DialogLocale();
    return request;
}

// A file that cannot be read and a file with invalid rows give different messages; in both cases
// the current list stays as it was.
void SiteCommands::btnOpenListClick() {
    const QString path = messages_.Dialogs().getOpenFileName(listFileDialog("TITLE-OPEN_LIST"), site_);
    if (path.isEmpty())
        return;
    QList<SiteListProblem> problems;
    FileProblem problem;
    SiteList list = SiteList::load(path, problems, &problem);
    const QString shown = QDir::toNativeSeparators(path);
    if (problem.kind != FileProblem::Kind::None) {
        showError(text("MESSAGE-LIST_NN_NOT_READ", {shown}), {problem.reason().text(messages_.Language())});
        return;
    }
    // A list with a mistake is not taken at all: the table never runs part of a
    // list as if it were the whole.
    if (!rowsRunnable(problems, text("MESSAGE-LIST_NN_NOT_VALID", {shown})))
        return;
    // Clearing siteName_ makes listName, and so the title, use the file's name.
    listPath_ = path;
    siteName_.clear();
    takeList(list.rows, text("STATUS-LIST_OPENED_NN_NN", {listName(), QString::number(list.rows.size())}));
}

// Forgetting the last summary, report and totals leaves Retry failed, Save report and Open report
// disabled for the new list, and clears the status line that showStatus would rebuild.
void SiteCommands::takeList(const QList<SiteRow>& rows, const QString& status) {
    rows_ = rows;
    lastSummary_.reset();
    lastReport_.reset();
    endedTotals_.reset();
    site_->setWindowTitle(text("TITLE-SITE_NN", {listName()}));
    resetProgress();
    showRows();
    afterRun();
    // The table changed under the focus: what came is said.
    site_->lblStatus->setText(status);
    site_->lblStatus->announce();
}

// The proposed file name is the list's name plus ".txt", and a name typed with no suffix gets one:
// "north" becomes "north.txt". Saving over the open list's own file asks no confirmation, while
// any other existing file does.
void SiteCommands::btnSaveListClick() {
    FileDialogRequest request = listFileDialog("TITLE-SAVE_LIST");
    request.fileName = listName() + QStringLiteral(".txt");
    QString path = messages_.Dialogs().getSaveFileName(request, site_);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".txt");
    const QString shown = QDir::toNativeSeparators(path);
    if (QFileInfo::exists(path) &&
        QFileInfo(path).absoluteFilePath() != QFileInfo(listPath_).absoluteFilePath() &&
        !messages_.ConfirmReplaceFile(shown))
        return;
    SiteList list;
    list.rows = rows_;
    FileProblem problem;
    // The header line uses the column labels of the current language.
    if (!list.save(path, {text("LABEL-SERIAL_NUMBER"), text("LABEL-LOCATION"), text("LABEL-CONFIGURATION")},
                   &problem)) {
        showError(text("MESSAGE-LIST_NOT_SAVED_NN", {shown}),
                  {problem.reason(SiteList::ReadOnlyKey).text(messages_.Language())});
        return;
    }
    // siteName_ is left alone, so a list loaded from the register keeps the register's name in the
    // title after being saved to a file.
    listPath_ = path;
    site_->setWindowTitle(text("TITLE-SITE_NN", {listName()}));
}

// ---------------------------------------------------------------------------
// The register's sites

TfrmRegisterSites& SiteCommands::RegisterSitesWindow() {
    // Made once, as a child of the site window, and reused afterwards.
    if (!sitesChooser_)
        sitesChooser_ = new TfrmRegisterSites(&SiteWindow());
    return *sitesChooser_;
}

// Location gives either a refusal message or a place to open. A refusal is reported without
// opening anything. Otherwise a new Register is opened for this single use, and its error is taken
// when the open or the use fails.
bool SiteCommands::useRegister(const std::function<bool(Register&)>& use, LanguageMessage& problem) {
    const auto where = register_.Location();
    if (const auto* refusal = std::get_if<LanguageMessage>(&where)) {
        problem = *refusal;
        return false;
    }
    const RegisterLocation location = std::get<RegisterLocation>(where);
    // Both windows take no input meanwhile (a server that does not answer takes its
    // time-out on the worker); the focus goes back where it was.
    const QPointer<QWidget> focus = site_->focusWidget();
    bool done = false;
    runner_.RunOffWindowThread([&] {
        Register reg;
        done = reg.open(location) && use(reg);
        if (!done)
            problem = reg.error();
    });
    // The QPointer becomes null if the widget was destroyed meanwhile, and a disabled widget
    // cannot take the focus, so both cases are skipped.
    if (focus && focus->isEnabled())
        focus->setFocus(Qt::OtherFocusReason);
    return done;
}

// Shows the error itself and gives nullopt on failure; an empty list of sites is a valid answer.
std::optional<QList<RegisterSite>> SiteCommands::registerSites() {
    std::optional<QList<RegisterSite>> sites;
    LanguageMessage problem;
    if (!useRegister(
            [&sites](Register& reg) {
                sites = reg.sites();
                return sites.has_value();
            },
            problem)) {
        showError(text("MESSAGE-REGISTER_SITES_NOT_READ"), {problem.text(messages_.Language())});
        return std::nullopt;
    }
    return sites;
}

// An empty name means the chooser was cancelled; each caller stops on it.
QString SiteCommands::chooseRegisterSite(TfrmRegisterSites::Purpose purpose, const QList<RegisterSite>& sites,
                                         const QString& name) {
    TfrmRegisterSites& chooser = RegisterSitesWindow();
    chooser.Fill(purpose, sites, name, messages_.Language());
    PlaceCentredInside(&chooser, site_);
    return chooser.ShowModal() == QDialog::Accepted ? chooser.ChosenSite() : QString();
}

// Three steps: read the site names, let the user choose one, then read that site's rows, stopping
// at the first step that fails or is cancelled.
void SiteCommands::btnLoadFromRegisterClick() {
    const auto sites = registerSites();
    if (!sites)
        return;
    const QString name = chooseRegisterSite(TfrmRegisterSites::Purpose::Load, *sites, QString());
    if (name.isEmpty())
        return;
    std::optional<QList<RegisterSiteRow>> stored;
    LanguageMessage problem;
    if (!useRegister(
            [&stored, &name](Register& reg) {
                stored = reg.siteRows(name);
                return stored.has_value();
            },
            problem)) {
        showError(text("MESSAGE-SITE_NN_NOT_LOADED", {name}), {problem.text(messages_.Language())});
        return;
    }
    // A site the register knows from runs alone has no list to take.
    if (stored->isEmpty()) {
        messages_.ShowLocalizedDialog(text("MESSAGE-SITE_NN_HAS_NO_LIST", {name}), Dialog::KindInformation,
                                      Dialog::ButtonOk);
        return;
    }
    QList<SiteRow> rows;
    for (const RegisterSiteRow& row : *stored)
        rows.append(SiteRow{row.serial, row.location, row.configuration, 0, {}});
    // With no list file and the site's name set, the title, Save list and Save to register all use
    // the site's name.
    listPath_.clear();
    siteName_ = name;
    takeList(rows, text("STATUS-SITE_NN_LOADED_NN", {name, QString::number(rows.size())}));
    // The list is taken as the register keeps it, also where a row cannot run here
    // (a configuration file on another technician's machine): the user mends it.
    SiteList list;
    list.rows = rows_;
    // The answer is ignored: the list stays loaded, the problems are shown and the first bad row
    // is chosen, so the user can mend it before running.
    rowsRunnable(list.problems(), text("MESSAGE-SITE_NN_LOADED_ROWS_NOT_VALID", {name}));
}

// An empty list is never saved; its button is disabled in that case as well.
void SiteCommands::btnSaveToRegisterClick() {
    if (rows_.isEmpty())
        return;
    const auto sites = registerSites();
    if (!sites)
        return;
    // A list of its own name proposes it; an unnamed one proposes none.
    const QString proposed = siteName_.isEmpty() && listPath_.isEmpty() ? QString() : listName();
    const QString name = chooseRegisterSite(TfrmRegisterSites::Purpose::Save, *sites, proposed);
    if (name.isEmpty())
        return;
    // An exact name match with a site the register already has means its list would be replaced.
    const bool known = std::any_of(sites->cbegin(), sites->cend(),
                                   [&name](const RegisterSite& site) { return site.name == name; });
    // No is the default: the list kept there may be another technician's.
    if (known && messages_.ShowLocalizedDialog(text("MESSAGE-REPLACE_SITE_NN", {name}),
                                               Dialog::KindConfirmation, Dialog::ButtonYes | Dialog::ButtonNo,
                                               Dialog::ResultNo) != Dialog::ResultYes)
        return;
    QList<RegisterSiteRow> rows;
    for (const SiteRow& row : rows_)
        rows.append({row.serial, row.location, row.configuration});
    LanguageMessage problem;
    if (!useRegister([&name, &rows](Register& reg) { return reg.saveSite(name, rows); }, problem)) {
        showError(text("MESSAGE-SITE_NN_NOT_SAVED", {name}), {problem.text(messages_.Language())});
        return;
    }
    // Once saved, the list is named after the register site, even if a list file is also open.
    siteName_ = name;
    site_->setWindowTitle(text("TITLE-SITE_NN", {listName()}));
    site_->lblStatus->setText(text("STATUS-SITE_NN_SAVED_NN", {name, QString::number(rows.size())}));
    site_->lblStatus->announce();
}

// ---------------------------------------------------------------------------
// The runs

void SiteCommands::btnReadAllClick() {
    run(SiteAction::Read, SiteRun::allRows(rows_));
}

void SiteCommands::btnWriteAllClick() {
    run(SiteAction::Write, SiteRun::allRows(rows_));
}

// Retry repeats the action of the last run, read or write, only on the rows that rowsToRetry
// gives.
void SiteCommands::btnRetryFailedClick() {
    run(lastAction_, SiteRun::rowsToRetry(rows_));
}

// The request is passed through stop_; the button is disabled at once, so Stop is pressed only
// once per run.
void SiteCommands::btnStopClick() {
    stop_ = true;
    site_->btnStop->setEnabled(false);
}

// Gives false only when the dialog is cancelled, which cancels the run. The option starts at No,
// so a run that writes no unit id code never writes one.
bool SiteCommands::decideUnitId(SiteRunOptions& options, const SiteRun& run) {
    options.unitId = UnitIdAnswer::No;
    if (!run.writesUnitIdCode())
        return true;
    // No is the default: a unit id code tells the receiver which detector calls, so
    // Enter must not give one file's code to every detector of a site.
    const int answer = messages_.ShowLocalizedDialog(
        text("MESSAGE-WRITE_UNIT_ID_CODE"), Dialog::KindConfirmation,
        Dialog::ButtonYes | Dialog::ButtonNo | Dialog::ButtonCancel, Dialog::ResultNo);
    if (answer == Dialog::ResultYes)
        options.unitId = UnitIdAnswer::Yes;
    return answer == Dialog::ResultYes || answer == Dialog::ResultNo;
}

// In the service view, the band chosen in the select-device dialog, which stays
// chosen from one use to the next; otherwise every transaction asks the KOB.
quint8 SiteCommands::band() const {
    // Outside the service view the band is 0.
    if (!window_.ServiceView())
        return 0;
    // Turns the combo box's shown text into its list code from the document's frequency bands.
    return quint8(ListIni::TextToListCode(document_.Lists.FrequencyBands,
                                          runner_.SelectDeviceWindow().cbbxFrequencyBand->currentText()));
}

// Nothing happens with no rows to run or while a run already goes on. The rows are checked before
// anything changes, so a refused run leaves progress, status and buttons as they were.
void SiteCommands::run(SiteAction action, const QList<int>& which) {
    if (which.isEmpty() || site_->IsRunning())
        return;
    SiteList list;
    list.rows = rows_;
    if (!rowsRunnable(list.problems(), text("MESSAGE-ROWS_NOT_VALID")))
        return;
    ConfigHistory history = history_.History();
    // The run keeps history only when the window asks for it; otherwise it gets a null history
    // pointer, although the copy still serves as its clock.
    SiteRun siteRun({device_.Link(), device_.Request(), window_.KeepHistory() ? &history : nullptr,
                     messages_.Language(), document_.Lists, [&history] { return history.now(); }, &history});
    SiteRunOptions options;
    options.action = action;
    options.band = band();
    if (action == SiteAction::Write) {
        // The report names the window's configuration by the window's caption.
        if (!rowsRunnable(
                siteRun.prepareWrite(rows_, which,
                                     {document_.Data.Image, &document_.Form, QString(), window_.Caption()}),
                text("MESSAGE-ROWS_NOT_VALID")))
            return;
        // Each byte behind an optional row is written only while its row is shown,
        // as a single write has it.
        options.write.batteryThresholds =
            window_.IsControlShown(QStringLiteral("edtPIR_LowBatteryThreshold"));
        options.write.externalTransmitter =
            window_.IsControlShown(QStringLiteral("cbbxPIR_ExternalTransmitter"));
        options.write.verify = window_.VerifyAfterWrite();
        if (!decideUnitId(options, siteRun))
            return;
    }

    // The guard lives to the end of this function, which covers the run, the report and the final
    // messages.
    const TransferRunner::Guard guard(runner_);
    stop_ = false;
    lastAction_ = action;
    resetProgress();
    endedTotals_.reset();
    site_->lblStatus->clear();
    // Locks the buttons and moves the focus to Stop before the clock and the worker start.
    site_->SetRunning(true);
    clock_.start();
    {
        // The run takes the link on a worker thread; the site window, modal over
        // the main window, keeps painting and its Stop button working meanwhile,
        // and follows the run through calls on its own thread.
        CrossThreadSiteHost toSite(*this, site_);
        RunOnWorkerThread([&] {
            // The run is the latest transfer: Save communication trace saves it.
            const KobTraceRecording recording(device_.LastTrace(), device_.Link().clock(), history.now());
            lastSummary_ = siteRun.run(rows_, which, options, toSite);
        });
    }
    // rows_ now holds each row's result from the run, and the register records it under the list's
    // name.
    register_.RecordSiteRun(rows_, listName());
    clock_.stop();
    site_->SetRunning(false);
    // Every row of the run as it ended, those a stop left out included.
    showRows();
    showTimes();
    // A run that reached no detector did nothing to report.
    if (lastSummary_->tried > 0)
        saveReport();
    afterRun();
    // The KOB problem is shown last, after the buttons are in their final state.
    if (lastSummary_->end == SiteRunEnd::KobProblem)
        showError(text(
            "TEXT-RUN_STOPPED_BY_KOB_NN",
            {lastSummary_->kobProblem ? lastSummary_->kobProblem->text(messages_.Language()) : QString()}));
}

// Range 0..1 at value 0 draws an empty bar; a range of 0..0 would make a QProgressBar show a busy
// indicator.
void SiteCommands::resetProgress() {
    progress_ = SiteProgress();
    site_->lblDetector->clear();
    site_->lblPhase->clear();
    site_->lblTimes->clear();
    site_->pbSite->setRange(0, 1);
    site_->pbSite->setValue(0);
    site_->pbDetector->setRange(0, 1);
    site_->pbDetector->setValue(0);
    site_->NameIdleProgress(messages_.Language());
}

// Retry failed needs a finished run and some rows left to retry. Save report needs only a finished
// run; Open report needs a report that was saved.
void SiteCommands::afterRun() {
    site_->SetRunning(false);
    site_->SetAvailable(lastSummary_ && !SiteRun::rowsToRetry(rows_).isEmpty(), lastSummary_.has_value(),
                        lastReport_.has_value());
}

void SiteCommands::showTimes() {
    // A count of zero means no detector has started, so there are no times to show.
    if (progress_.count == 0)
        return;
    SiteTimes times = SiteTimesAt(progress_, device_.Link().clock().nowMs());
    // A run that ended has nothing left to take, however it ended.
    if (!site_->IsRunning())
        times.remainingMs.reset();
    site_->lblTimes->setText(SiteTimesText(times, messages_.Language()));
}

// Called during the run to report a detector's start. For the 3rd of 12 detectors, finished is 2,
// so the site bar reads 2 of 12. It chooses that detector's row, then sets the detector bar and
// the times.
void SiteCommands::detectorStarting(const SiteProgress& progress) {
    progress_ = progress;
    const SiteRow& row = rows_.at(progress.row);
    site_->lblDetector->setText(SiteDetectorText(progress, row, messages_.Language()));
    site_->pbSite->setRange(0, progress.count);
    site_->pbSite->setValue(progress.finished);
    site_->pbSite->setAccessibleName(site_->lblDetector->text());
    site_->lblDetector->announce();
    site_->ChooseRow(progress.row);
    detectorProgressed(progress);
    showTimes();
}

void SiteCommands::detectorProgressed(const SiteProgress& progress) {
    progress_ = progress;
    site_->lblPhase->setText(SitePhaseText(progress, messages_.Language()));
    // The bar is full only when the detector is done: a plan can still grow.
    site_->pbDetector->setRange(0, qMax(1, progress.transfer.planned));
    site_->pbDetector->setValue(progress.transfer.done);
    site_->pbDetector->setAccessibleName(site_->lblPhase->text());
}

// The detector's bar is filled to its maximum, whatever its plan said. Only the finished row is
// redrawn, which also resizes the result columns.
void SiteCommands::detectorDone(const SiteProgress& progress, const SiteRow& row) {
    progress_ = progress;
    site_->pbSite->setValue(progress.finished);
    site_->pbDetector->setValue(site_->pbDetector->maximum());
    site_->ShowRow(progress.row, row, messages_.Language());
    // The status line tells the last detector's result until the run's end: a
    // notice of its own, so that the next detector's start does not cut it off.
    site_->lblStatus->setText(SiteDetectorDoneText(progress, row, messages_.Language()));
    site_->lblStatus->announce();
    showTimes();
}

// ---------------------------------------------------------------------------
// The report

void SiteCommands::saveReport() {
    if (!lastSummary_)
        return;
    const SiteReportInfo info{listName(), VersionResource::Embedded().fileVersion,
                              LanguageTagOfFile(window_.LanguageFile())};
    const QString folder = SiteReportFolder(window_.ConfigFolder(), window_.IsTraining());
    FileProblem problem;
    const auto saved =
        SaveSiteReport(folder, lastSummary_->started, info.listName,
                       SiteReportCsv(rows_, *lastSummary_, info, messages_.Language()),
                       SiteReportHtml(rows_, *lastSummary_, info, messages_.Language()), &problem);
    endedTotals_ = SiteTotalsOf(rows_);
    endedReport_ = saved ? saved->html : QString();
    if (saved)
        lastReport_ = saved;
    showStatus();
    site_->lblStatus->announce();
    messages_.SetStatusText(text("STATUS-RUN_ENDED_NN_NN_NN", {QString::number(endedTotals_->succeeded),
                                                               QString::number(endedTotals_->failed),
                                                               QString::number(endedTotals_->notRun)}));
    if (!saved)
        showError(text("MESSAGE-REPORT_NOT_SAVED_IN_NN", {QDir::toNativeSeparators(folder)}),
                  {problem.reason(SiteReportReadOnlyKey).text(messages_.Language())});
}

void SiteCommands::showStatus() {
    // With no run ended for this list, the status line is cleared; takeList forgets the totals.
    if (!endedTotals_) {
        site_->lblStatus->clear();
        return;
    }
    const QString ended = text("STATUS-RUN_ENDED_NN_NN_NN", {QString::number(endedTotals_->succeeded),
                                                             QString::number(endedTotals_->failed),
                                                             QString::number(endedTotals_->notRun)});
    site_->lblStatus->setText(
        endedReport_.isEmpty()
            ? ended
            : ended + u' ' + text("STATUS-REPORT_SAVED_NN", {QDir::toNativeSeparators(endedReport_)}));
}

// Saves the last run's report again, for example after a failed save; afterRun then enables Open
// report once a report exists.
void SiteCommands::btnSaveReportClick() {
    saveReport();
    afterRun();
}

void SiteCommands::btnOpenReportClick() {
    // Opens the saved HTML report as a local file URL through openUrl.
    if (lastReport_)
        site_->openUrl(QUrl::fromLocalFile(lastReport_->html));
}

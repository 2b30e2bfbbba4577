#include "RegisterCommands.h"

#include "CompareCommands.h"
#include "FileCommands.h"
#include "RegisterWindow.h"
#include "TransferRunner.h"
#include "WindowMessages.h"
#include "dialogs/LocalizedDialog.h"
#include "register/RegisterRecorder.h"
#include "transfer/WorkerThread.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace {

const QString Section = QStringLiteral("REGISTER");

} // namespace

RegisterCommands::RegisterCommands(WindowMessages& messages, TransferRunner& runner, FileCommands& files,
                                   CompareCommands& compare, Window& window)
    : messages_(messages), runner_(runner), files_(files), compare_(compare), window_(window) {
}

RegisterCommands::~RegisterCommands() = default;

void RegisterCommands::SetPlace(const QString& configFolder, bool training,
                                const std::optional<QString>& switchUrl,
                                std::function<QString()> settingUrl) {
    configFolder_ = configFolder;
    training_ = training;
    switchUrl_ = switchUrl;
    settingUrl_ = std::move(settingUrl);
}

// The URL of the register the window uses (Location), as given. --register wins
// in training mode too: the user named that register for the run.
QString RegisterCommands::Url() const {
    if (switchUrl_)
        return *switchUrl_;
    return training_ || !settingUrl_ ? QString() : settingUrl_();
}

QString RegisterCommands::OutboxFile() const {
    return RegisterOutboxFile(configFolder_, training_);
}

std::variant<RegisterLocation, LanguageMessage> RegisterCommands::Location() const {
    const QString url = Url();
    // An empty URL is the default file; one given with the switch is a mistake.
    if (switchUrl_ && url.trimmed().isEmpty())
        return LanguageMessage{Section, QStringLiteral("MESSAGE-SWITCH_NEEDS_URL"), {}, {}};
    return ParseRegisterLocation(url, RegisterDefaultFile(configFolder_, training_));
}

// The recorder of the register the window uses now. A changed setting takes
// effect with the next event.
RegisterRecorder& RegisterCommands::Recorder() {
    const QString url = Url();
    if (!recorder_ || recorder_->source() != url)
        recorder_ = std::make_unique<RegisterRecorder>(Location(), OutboxFile(), url);
    return *recorder_;
}

RegisterRecordOutcome
RegisterCommands::RecordOffWindowThread(const std::function<RegisterRecordOutcome(RegisterRecorder&)>& use,
                                        bool holdInput) {
    const auto where = Location();
    const QString outbox = OutboxFile();
    const QString url = Url();
    RegisterRecordOutcome outcome;
    const auto work = [&] {
        RegisterRecorder recorder(where, outbox, url);
        outcome = use(recorder);
    };
    if (holdInput)
        runner_.RunOffWindowThread(work);
    else
        RunOnWorkerThread(work);
    return outcome;
}

void RegisterCommands::RecordTransfer(RegisterEventKind kind, const TransferResult& result,
                                      const quint8* image) {
    // The detector asked for names a transfer that kept no entry.
    const auto event = TransferRegisterEvent(kind, result, window_.AskedSerial(), image);
    if (!event)
        return;
    ShowNotice(
        RecordOffWindowThread([&event](RegisterRecorder& recorder) { return recorder.record(*event); }));
}

void RegisterCommands::RecordSiteRun(const QList<SiteRow>& rows, const QString& site) {
    const QList<RegisterEvent> events = SiteRegisterEvents(rows, site);
    if (events.isEmpty())
        return;
    // The site window, modal over the main window, holds the input meanwhile.
    ShowNotice(RecordOffWindowThread(
        [&events](RegisterRecorder& recorder) { return recorder.record(events); }, false));
}

// A register named for this run that cannot be used is told once the window is
// up, before anything would be recorded; no other register stands in for it.
void RegisterCommands::TellRefusedSwitch() {
    if (!switchUrl_)
        return;
    const auto where = Location();
    if (const auto* refusal = std::get_if<LanguageMessage>(&where))
        messages_.ShowLocalizedDialog(
            WithDetails(messages_.LookupText(Section, QStringLiteral("MESSAGE-SWITCH_REFUSED")),
                        refusal->text(messages_.Language())),
            Dialog::KindError, Dialog::ButtonOk);
}

void RegisterCommands::SendWaitingEvents() {
    TellRefusedSwitch();
    // Only an outbox that holds events is worth a connection: a start without them
    // never waits for a server.
    if (!Recorder().hasWaiting())
        return;
    const TransferRunner::Guard guard(runner_);
    ShowNotice(RecordOffWindowThread([](RegisterRecorder& offThread) { return offThread.sync(); }));
}

void RegisterCommands::ShowNotice(const RegisterRecordOutcome& outcome) {
    const auto message = outcome.message();
    if (!message) {
        window_.ShowRegisterNotice(QString(), QString());
        return;
    }
    // Why the register could not take them, where the user points at the notice.
    window_.ShowRegisterNotice(message->text(messages_.Language()),
                               outcome.problem ? outcome.problem->text(messages_.Language()) : QString());
}

// The register window searches on the window's thread, with the window's own
// recorder (a connection belongs to the thread that opened it). Whether the
// register can be reached is found first on a worker thread, so that a server out
// of reach takes its connection time-out there while the window keeps painting.
bool RegisterCommands::Reachable(std::optional<LanguageMessage>& problem) {
    bool reached = false;
    RecordOffWindowThread([&](RegisterRecorder& probe) {
        reached = probe.reach(&problem) != nullptr;
        return RegisterRecordOutcome();
    });
    return reached;
}

void RegisterCommands::ShowRegister() {
    std::optional<LanguageMessage> problem;
    Register* reg = Reachable(problem) ? Recorder().reach(&problem) : nullptr;
    if (!reg) {
        messages_.ShowLocalizedDialog(problem ? problem->text(messages_.Language()) : QString(),
                                      Dialog::KindError, Dialog::ButtonOk);
        return;
    }
    TfrmRegister window(messages_.DialogParent());
    window.Fill(*reg, messages_.Language());
    messages_.PlaceCentred(&window);
    if (window.ShowModal() != QDialog::Accepted)
        return;
    const QByteArray configuration = window.ChosenConfiguration();
    const auto* image = reinterpret_cast<const quint8*>(configuration.constData());
    if (configuration.size() != ProgData::ImageSize)
        return;
    if (window.ChosenAction() == TfrmRegister::Choice::Compare) {
        compare_.CompareWithConfiguration(window.ChosenName(), image);
        return;
    }
    // Opened as File Open opens a file: the history entry it was kept as, while that
    // still holds it, else a copy of the register's bytes beside the history.
    QString path = window.ChosenEntry();
    quint8 kept[ProgData::ImageSize];
    if (path.isEmpty() || !ProgData::ReadConfigFile(path, kept) ||
        QByteArray(reinterpret_cast<const char*>(kept), ProgData::ImageSize) != configuration) {
        const QString sha =
            QString::fromLatin1(QCryptographicHash::hash(configuration, QCryptographicHash::Sha256).toHex());
        path = QDir(configFolder_)
                   .filePath(
                       QStringLiteral("%1/%2.pir")
                           .arg(training_ ? QStringLiteral("Training/Register") : QStringLiteral("Register"),
                                sha.left(16)));
        FileProblem written;
        if (!QFileInfo::exists(path) && (!QDir().mkpath(QFileInfo(path).absolutePath()) ||
                                         !ProgData::WriteConfigFile(path, image, &written))) {
            files_.ShowLoadFailure(path, written);
            return;
        }
    }
    files_.OpenConfigFile(path);
}

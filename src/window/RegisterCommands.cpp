// The window's part in the register: each transfer's event recorded once the
// transfer has returned, and the events waiting in the outbox sent at start and
// after each transfer. Recording and sending run on a worker thread with a
// recorder of their own, made and dropped there (Qt's SQL connections belong to
// the thread that opened them): a server that cannot be reached takes its
// connection time-out there, while the window keeps painting and speaking. The
// register window searches with the window's own recorder.
#include "RegisterCommands.h"

#include "Edit.h"
#include "RegisterWindow.h"
#include "dialogs/LocalizedDialog.h"
#include "dialogs/SelectDevice.h"
#include "dialogs/WindowPlacement.h"
#include "register/RegisterRecorder.h"
#include "transfer/WorkerThread.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

namespace {

const QString Section = QStringLiteral("REGISTER");

// The URL of the register the window uses (WindowRegisterLocation), as given.
QString registerUrlOf(const TfrmEdit& window) {
    if (window.Switches().registerUrl)
        return *window.Switches().registerUrl;
    return window.Switches().simulateKob ? QString() : window.Settings().registerUrl();
}

QString outboxFileOf(const TfrmEdit& window) {
    return RegisterOutboxFile(window.ConfigFolder(), window.Switches().simulateKob);
}

// The recorder of the register the window uses now. A changed setting takes
// effect with the next event.
RegisterRecorder& recorderFor(std::unique_ptr<RegisterRecorder>& recorder, const TfrmEdit& window) {
    const QString url = registerUrlOf(window);
    if (!recorder || recorder->source() != url)
        recorder =
            std::make_unique<RegisterRecorder>(WindowRegisterLocation(window), outboxFileOf(window), url);
    return *recorder;
}

// Runs `use` with a recorder of the register the window uses now, made, used and
// dropped on a worker thread while the window waits without stalling.
RegisterRecordOutcome recordOffThread(const TfrmEdit& window,
                                      const std::function<void(const std::function<void()>&)>& offThread,
                                      const std::function<RegisterRecordOutcome(RegisterRecorder&)>& use) {
    const auto where = WindowRegisterLocation(window);
    const QString outbox = outboxFileOf(window);
    const QString url = registerUrlOf(window);
    RegisterRecordOutcome outcome;
    offThread([&] {
        RegisterRecorder recorder(where, outbox, url);
        outcome = use(recorder);
    });
    return outcome;
}

// A register named for this run that cannot be used is told once the window is
// up, before anything would be recorded; no other register stands in for it.
void tellRefusedSwitch(TfrmEdit& window) {
    if (!window.Switches().registerUrl)
        return;
    const auto where = WindowRegisterLocation(window);
    if (const auto* refusal = std::get_if<LanguageMessage>(&where))
        window.ShowLocalizedDialog(
            WithDetails(window.LookupText(Section, QStringLiteral("MESSAGE-SWITCH_REFUSED")),
                        refusal->text(window.Language())),
            Dialog::KindError, Dialog::ButtonOk);
}

} // namespace

std::variant<RegisterLocation, LanguageMessage> WindowRegisterLocation(const TfrmEdit& window) {
    const QString url = registerUrlOf(window);
    // An empty URL is the default file; one given with the switch is a mistake.
    if (window.Switches().registerUrl && url.trimmed().isEmpty())
        return LanguageMessage{Section, QStringLiteral("MESSAGE-SWITCH_NEEDS_URL"), {}, {}};
    return ParseRegisterLocation(url,
                                 RegisterDefaultFile(window.ConfigFolder(), window.Switches().simulateKob));
}

RegisterRecordOutcome
TfrmEdit::RecordOffWindowThread(const std::function<RegisterRecordOutcome(RegisterRecorder&)>& use,
                                bool holdInput) {
    const auto offThread = [this, holdInput](const std::function<void()>& work) {
        if (holdInput)
            RunOffWindowThread(work);
        else
            RunOnWorkerThread(work);
    };
    return recordOffThread(*this, offThread, use);
}

void TfrmEdit::RecordTransfer(RegisterEventKind kind, const TransferResult& result, const quint8* image) {
    // The detector asked for names a transfer that kept no entry.
    const QString asked = frmSelectDevice_ ? frmSelectDevice_->edtSerialNumber->text() : QString();
    const auto event = TransferRegisterEvent(kind, result, asked, image);
    if (!event)
        return;
    ShowRegisterNotice(
        RecordOffWindowThread([&event](RegisterRecorder& recorder) { return recorder.record(*event); }));
}

void TfrmEdit::RecordSiteRun(const QList<SiteRow>& rows, const QString& site) {
    const QList<RegisterEvent> events = SiteRegisterEvents(rows, site);
    if (events.isEmpty())
        return;
    // The site window, modal over the main window, holds the input meanwhile.
    ShowRegisterNotice(RecordOffWindowThread(
        [&events](RegisterRecorder& recorder) { return recorder.record(events); }, false));
}

void TfrmEdit::SendWaitingEvents() {
    tellRefusedSwitch(*this);
    RegisterRecorder& recorder = recorderFor(recorder_, *this);
    // Only an outbox that holds events is worth a connection: a start without them
    // never waits for a server.
    if (!recorder.hasWaiting())
        return;
    const TransferRunner::Guard guard(*this);
    ShowRegisterNotice(RecordOffWindowThread([](RegisterRecorder& offThread) { return offThread.sync(); }));
}

void TfrmEdit::ShowRegisterNotice(const RegisterRecordOutcome& outcome) {
    const auto message = outcome.message();
    if (!message) {
        if (registerNotice_)
            registerNotice_->hide();
        return;
    }
    if (!registerNotice_) {
        registerNotice_ = new QLabel(this);
        registerNotice_->setObjectName(QStringLiteral("lblRegisterNotice"));
        statusBar()->addPermanentWidget(registerNotice_);
    }
    QString text = message->text(language_);
    registerNotice_->setText(text);
    registerNotice_->setAccessibleName(text);
    // Why the register could not take them, where the user points at the notice.
    registerNotice_->setToolTip(outcome.problem ? outcome.problem->text(language_) : QString());
    registerNotice_->setAccessibleDescription(registerNotice_->toolTip());
    registerNotice_->show();
}

void TfrmEdit::mnuFileRegisterClick() {
    std::optional<LanguageMessage> problem;
    Register* reg = recorderFor(recorder_, *this).reach(&problem);
    if (!reg) {
        ShowLocalizedDialog(problem ? problem->text(language_) : QString(), Dialog::KindError,
                            Dialog::ButtonOk);
        return;
    }
    TfrmRegister window(this);
    window.Fill(*reg, language_);
    PlaceCentred(&window);
    if (window.ShowModal() != QDialog::Accepted)
        return;
    const QByteArray configuration = window.ChosenConfiguration();
    const auto* image = reinterpret_cast<const quint8*>(configuration.constData());
    if (configuration.size() != ProgData::ImageSize)
        return;
    if (window.ChosenAction() == TfrmRegister::Choice::Compare) {
        CompareWithConfiguration(window.ChosenName(), image);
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
                   .filePath(QStringLiteral("%1/%2.pir")
                                 .arg(switches_.simulateKob ? QStringLiteral("Training/Register")
                                                            : QStringLiteral("Register"),
                                      sha.left(16)));
        FileProblem written;
        if (!QFileInfo::exists(path) && (!QDir().mkpath(QFileInfo(path).absolutePath()) ||
                                         !ProgData::WriteConfigFile(path, image, &written))) {
            files_.ShowLoadFailure(path, written);
            return;
        }
    }
    OpenConfigFile(path);
}

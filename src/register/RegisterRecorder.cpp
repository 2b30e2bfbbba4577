/*
 * Builds register events from single transfers and from site runs, and records them through
 * RegisterRecorder. The builders name the detector by the folder its history entry is in, take the
 * configuration from the image or from history entries, and turn outcomes into fixed tokens.
 * RegisterRecorder opens the register on first use through reach(), stores the events there and
 * then sends whatever waits in the outbox; when opening or storing fails, it drops the connection
 * so that the next call opens it anew, and adds the events to the outbox instead. sync() is
 * record() with no events.
 */
#include "RegisterRecorder.h"

#include "config/Progdata.h"
#include "transfer/ConfigHistory.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString Section = QStringLiteral("REGISTER");

QByteArray imageBytes(const quint8* image) {
    // A null image gives empty bytes; otherwise exactly ProgData::ImageSize bytes are copied.
    return image ? QByteArray(reinterpret_cast<const char*>(image), ProgData::ImageSize) : QByteArray();
}

// The configuration a history entry holds; empty when it cannot be read.
QByteArray entryBytes(const QString& path) {
    if (path.isEmpty())
        return QByteArray();
    quint8 image[ProgData::ImageSize];
    // An empty result means "no configuration" to every caller, whether the path is empty or the
    // file could not be read.
    return ProgData::ReadConfigFile(path, image) ? imageBytes(image) : QByteArray();
}

// A history entry as the register names it: the whole path, wherever the face's
// working folder was.
QString entryPath(const QString& path) {
    // A relative path is resolved against the current folder.
    return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

// The serial number a history entry is filed under: its folder's name.
QString entrySerial(const QString& path) {
    // For example, ".../History/12345/entry" gives "12345".
    return path.isEmpty() ? QString() : QFileInfo(path).dir().dirName();
}

} // namespace

QString TransferOutcomeToken(TransferOutcome outcome) {
    // Some tokens differ from the enum's names: TimedOut is "no-answer", BackupFailed
    // "not-kept-not-written", HistoryNotSaved "read-not-kept".
    switch (outcome) {
    case TransferOutcome::Done:
        return QStringLiteral("done");
    case TransferOutcome::Cancelled:
        return QStringLiteral("cancelled");
    case TransferOutcome::NothingToTransfer:
        return QStringLiteral("nothing-to-transfer");
    case TransferOutcome::KobNotFound:
        return QStringLiteral("kob-not-found");
    case TransferOutcome::KobFirmwareRefused:
        return QStringLiteral("kob-firmware-refused");
    case TransferOutcome::TimedOut:
        return QStringLiteral("no-answer");
    case TransferOutcome::AnsweredByAnother:
        return QStringLiteral("answered-by-another");
    case TransferOutcome::NotAllTransferred:
        return QStringLiteral("not-all-transferred");
    case TransferOutcome::InvalidData:
        return QStringLiteral("invalid-data");
    case TransferOutcome::BackupFailed:
        return QStringLiteral("not-kept-not-written");
    case TransferOutcome::VerifyFailed:
        return QStringLiteral("verify-failed");
    case TransferOutcome::HistoryNotSaved:
        return QStringLiteral("read-not-kept");
    case TransferOutcome::WrittenNotVerified:
        return QStringLiteral("written-not-confirmed");
    }
    // Reached only for a value that is outside the enum.
    return QString();
}

std::optional<RegisterEvent> TransferRegisterEvent(RegisterEventKind kind, const TransferResult& result,
                                                   const QString& serial, const quint8* image) {
    // A cancelled transfer makes no event.
    if (result.outcome == TransferOutcome::Cancelled)
        return std::nullopt;
    // The detector is chosen in this order: the folder of the kept entry; for a read whose image
    // was replaced, HistorySerial of those bytes; then `serial`. With none of these, no event is
    // made.
    QString detector = entrySerial(result.keptEntry);
    if (detector.isEmpty() && kind == RegisterEventKind::Read && result.imageReplaced && image)
        detector = HistorySerial(image, serial);
    if (detector.isEmpty())
        detector = serial;
    if (detector.isEmpty())
        return std::nullopt;
    RegisterEvent event = NewRegisterEvent(kind, detector);
    event.outcome = TransferOutcomeToken(result.outcome);
    // Only Done counts as success; every other outcome is recorded as failed.
    event.succeeded = result.outcome == TransferOutcome::Done;
    event.productType = result.productType ? std::optional<int>(*result.productType) : std::nullopt;
    event.firmware = result.firmware;
    event.historyEntry = entryPath(result.keptEntry);
    event.readBackEntry = entryPath(result.readBackEntry);
    if (kind == RegisterEventKind::Read) {
        // A read carries configuration bytes only when the image was replaced by them; otherwise
        // the configuration stays empty.
        if (result.imageReplaced)
            event.configuration = imageBytes(image);
    } else {
        // Confirmed only when the write ended Done and a read-back entry exists.
        event.confirmed = result.outcome == TransferOutcome::Done && !result.readBackEntry.isEmpty();
        // What the detector holds: what its read-back found, else what was sent to it.
        event.configuration = entryBytes(result.readBackEntry);
        // The sent image stands in only for Done or WrittenNotVerified: a VerifyFailed write with
        // no read-back records no configuration.
        if (event.configuration.isEmpty() && (result.outcome == TransferOutcome::Done ||
                                              result.outcome == TransferOutcome::WrittenNotVerified))
            event.configuration = imageBytes(image);
    }
    return event;
}

QList<RegisterEvent> SiteRegisterEvents(const QList<SiteRow>& rows, const QString& site) {
    QList<RegisterEvent> events;
    for (const SiteRow& row : rows) {
        const SiteRowResult& result = row.result;
        // Rows the last run did not reach make no event.
        if (!result.inLastRun || result.state == SiteRowState::NotRun)
            continue;
        // Any action other than Write is recorded as a read.
        const RegisterEventKind kind =
            result.action == SiteAction::Write ? RegisterEventKind::Write : RegisterEventKind::Read;
        // The serial number the history files it under, as a single transfer's event
        // names it: a row may give a detector by the decimal number it answers to.
        const QString kept = entrySerial(result.historyEntry);
        RegisterEvent event = NewRegisterEvent(kind, kept.isEmpty() ? row.serial : kept);
        // An invalid row time keeps the time that NewRegisterEvent gave the event.
        if (result.time.isValid())
            event.time = result.time.toUTC();
        event.outcome = TransferOutcomeToken(result.outcome);
        event.succeeded = result.state == SiteRowState::Succeeded;
        event.confirmed = result.confirmed;
        event.productType = result.productType ? std::optional<int>(*result.productType) : std::nullopt;
        event.firmware = result.firmware;
        event.site = site;
        event.location = row.location;
        event.historyEntry = entryPath(result.historyEntry);
        event.readBackEntry = entryPath(result.readBackEntry);
        if (kind == RegisterEventKind::Read) {
            // A read's configuration comes from its history entry, and only when the row
            // succeeded.
            if (event.succeeded)
                event.configuration = entryBytes(result.historyEntry);
        } else {
            // A write uses its read-back first; only a successful row falls back to the
            // configuration file it sent.
            event.configuration = entryBytes(result.readBackEntry);
            if (event.configuration.isEmpty() && event.succeeded)
                event.configuration = entryBytes(result.configurationFile);
        }
        events.append(event);
    }
    return events;
}

std::optional<LanguageMessage> RegisterRecordOutcome::message() const {
    // Examples: stored with 0 waiting gives no message; neither stored nor kept gives "not
    // recorded"; stored with 3 waiting gives the waiting message with "3".
    if (stored && waiting == 0)
        return std::nullopt;
    if (!stored && !kept)
        return LanguageMessage{Section, QStringLiteral("MESSAGE-EVENT_NOT_RECORDED"), {}, {}};
    return LanguageMessage{Section, QStringLiteral("STATUS-NN_EVENTS_WAIT"), {QString::number(waiting)}, {}};
}

RegisterRecorder::RegisterRecorder(const RegisterLocation& location, const QString& outboxFile)
    : location_(location), outbox_(outboxFile) {
}

RegisterRecorder::RegisterRecorder(const std::variant<RegisterLocation, LanguageMessage>& where,
                                   const QString& outboxFile, const QString& source)
    : source_(source), outbox_(outboxFile) {
    // With a refused URL, location_ keeps its default and is never opened: reach() returns the
    // refusal first.
    if (const auto* location = std::get_if<RegisterLocation>(&where))
        location_ = *location;
    else
        refused_ = std::get<LanguageMessage>(where);
}

bool RegisterRecorder::hasWaiting() {
    // isFile() comes first because count() opens the outbox, which would make the file.
    return QFileInfo(outbox_.path()).isFile() && outbox_.count().value_or(0) > 0;
}

RegisterRecorder::~RegisterRecorder() = default;

Register* RegisterRecorder::reach(std::optional<LanguageMessage>* problem) {
    // The refusal is reported on every call, so every outcome carries it.
    if (refused_) {
        if (problem)
            *problem = refused_;
        return nullptr;
    }
    // A register that is still open is reused; otherwise a new one is opened on each call.
    if (register_ && register_->isOpen())
        return register_.get();
    register_ = std::make_unique<Register>();
    if (register_->open(location_))
        return register_.get();
    if (problem)
        *problem = register_->error();
    // A register that failed to open is dropped, so the next call starts from scratch.
    register_.reset();
    return nullptr;
}

void RegisterRecorder::sendWaiting(RegisterRecordOutcome& outcome) {
    const std::optional<int> waiting = outbox_.count();
    // A failed count counts as 0 waiting and starts no sync.
    if (!waiting || *waiting == 0) {
        outcome.waiting = waiting.value_or(0);
        return;
    }
    const RegisterSyncResult sync = SyncRegisterOutbox(*register_, outbox_);
    outcome.sent = sync.sent;
    outcome.waiting = sync.remaining;
    if (sync.error) {
        outcome.problem = sync.error;
        register_.reset(); // a connection that failed is opened anew next time
    }
}

RegisterRecordOutcome RegisterRecorder::record(const QList<RegisterEvent>& events) {
    RegisterRecordOutcome outcome;
    std::optional<LanguageMessage> problem;
    if (Register* target = reach(&problem)) {
        // An empty list (a sync) counts as stored once the register is reached, and the outbox is
        // then emptied into it.
        if (events.isEmpty() || target->record(events)) {
            outcome.stored = true;
            sendWaiting(outcome);
            return outcome;
        }
        // A register that refused the events is dropped and the events go to the outbox; the
        // register's reason stays in problem.
        problem = target->error();
        register_.reset();
    }
    outcome.problem = problem;
    // When the register cannot be reached, an empty list adds nothing and comes back kept.
    outcome.kept = outbox_.add(events);
    // The outbox's reason replaces the register's, since neither kept the events.
    if (!outcome.kept)
        outcome.problem = outbox_.error();
    outcome.waiting = outbox_.count().value_or(0);
    return outcome;
}

RegisterRecordOutcome RegisterRecorder::sync() {
    // When the register is unreachable, the outcome gives the reason and how many events are
    // waiting.
    return record(QList<RegisterEvent>{});
}

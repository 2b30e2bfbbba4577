#pragma once

#include "Register.h"
#include "RegisterEvent.h"
#include "RegisterLocation.h"
#include "RegisterOutbox.h"
#include "site/SiteList.h"
#include "transfer/TransferResult.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <variant>

// The event of a single read or write, from what the transfer returned: the
// serial number its history entry is filed under (or `serial`, the entry the face
// asked for), its outcome, product type and firmware, and the configuration the
// detector holds after it (`image`: the bytes read, or the bytes a write sent; a
// read-back's entry where there is one). Nothing for a transfer the user cancelled
// or one that never learned which detector it was for.
std::optional<RegisterEvent> TransferRegisterEvent(RegisterEventKind kind, const TransferResult& result,
                                                   const QString& serial, const quint8* image);
// The events of a site run: one per row the run reached, with the site's name and
// the row's location.
QList<RegisterEvent> SiteRegisterEvents(const QList<SiteRow>& rows, const QString& site);
// The outcome as a word no language changes ("done", "no-answer"...), as the
// register and detvik-cli's JSON write it.
QString TransferOutcomeToken(TransferOutcome outcome);

// What became of events handed to the recorder.
struct RegisterRecordOutcome {
    bool stored = false; // the register has them
    bool kept = false;   // ... or they wait in the outbox
    int waiting = 0;     // the events waiting in the outbox now
    int sent = 0;        // waiting events sent along
    // Why the register could not take them (or the outbox either).
    std::optional<LanguageMessage> problem;

    // What a face tells the user: nothing when all is in the register; else that
    // events wait in the outbox, or were lost (neither could keep them), with the
    // reason in `detail`.
    std::optional<LanguageMessage> message() const;
    std::optional<LanguageMessage> detail() const { return problem; }
};

// Records events for a face: into the register when it can be opened and takes
// them, else into the outbox, which it empties into the register whenever the
// register takes an event again. Recording never stops a transfer: it only tells
// what became of the events. Lives on the thread that uses it.
class RegisterRecorder {
public:
    RegisterRecorder(const RegisterLocation& location, const QString& outboxFile);
    // A recorder whose register URL was refused (`where` holds why): its events wait
    // in the outbox, and each outcome tells the refusal.
    // `source` names what the location came from (the URL as the settings hold it),
    // so that a face knows when a changed setting calls for another recorder.
    RegisterRecorder(const std::variant<RegisterLocation, LanguageMessage>& where, const QString& outboxFile,
                     const QString& source = QString());
    const QString& source() const { return source_; }
    ~RegisterRecorder();

    RegisterRecordOutcome record(const QList<RegisterEvent>& events);
    RegisterRecordOutcome record(const RegisterEvent& event) { return record(QList<RegisterEvent>{event}); }
    // Sends what waits in the outbox.
    RegisterRecordOutcome sync();

    // The register, opened on first use and again after it failed; null when it
    // cannot be opened (`problem` tells why).
    Register* reach(std::optional<LanguageMessage>* problem = nullptr);
    RegisterOutbox& outbox() { return outbox_; }
    const RegisterLocation& location() const { return location_; }
    // The outbox holds events (without making the file when there is none).
    bool hasWaiting();

private:
    void sendWaiting(RegisterRecordOutcome& outcome);

    RegisterLocation location_;
    std::optional<LanguageMessage> refused_;
    QString source_;
    RegisterOutbox outbox_;
    std::unique_ptr<Register> register_;
};

#pragma once

#include "TransferResult.h"
#include "Workflows.h"

#include <optional>

// Counts the transactions of one transfer and tells its host how far it has come.
// The workflow plans each session's runs before it starts it, and a write the
// sessions that follow as soon as it knows them, so the host sees the whole
// transfer from its first session on.
class ProgressCounter {
public:
    explicit ProgressCounter(TransferHost& host) : host_(host) {}
    // Adds transactions the transfer now expects to run.
    void plan(int transactions) { progress_.planned += transactions; }
    // A session of `phase` starts, and will run `runs` transactions.
    void enter(TransferPhase phase, int runs);
    void transactionDone();
    const TransferProgress& progress() const { return progress_; }

private:
    TransferHost& host_;
    TransferProgress progress_;
};

// One session of a workflow on `data` with the detector `device`: fills the
// request, tells the host before and after and as each transaction completes, and
// gives the failure the user is told of (a session's result, or bytes still marked
// at its end), or nothing when every marked byte was moved.
std::optional<TransferResult> RunWorkflowSession(SessionKind kind, ProgData& data, const DeviceChoice& device,
                                                 const TransferContext& context, ProgressCounter& progress);

// The failure of a whole read whose bytes name another detector than the one the
// entry addresses: their radio address is not the one the block requests carried.
// Nothing when they name the detector asked for, or no detector at all (never set).
std::optional<TransferResult> AnsweredByAnother(const quint8* image, const QString& entry);

// What a transfer ended with, as the last line of its trace.
void TraceOutcome(const TransferResult& result);

// A result that reports `message` as the error of `outcome`.
TransferResult FailedTransfer(TransferOutcome outcome, const LanguageMessage& message);
// A result of a question the user cancelled, ending with `status` when given.
TransferResult CancelledTransfer(std::optional<LanguageMessage> status = std::nullopt);

// What the host is told a session of that kind is doing.
LanguageMessage SessionStatus(SessionKind kind, const QString& entry);
// The phase a session of that kind belongs to: the unit id check keeps the current
// configuration when a kept read stands for it (with a history), else it is the
// first part of writing.
TransferPhase SessionPhase(SessionKind kind, bool withHistory);

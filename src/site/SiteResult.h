#pragma once

#include "lang/LanguageMessage.h"
#include "transfer/TransferResult.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class ListIni;

// What a site run does to each detector.
enum class SiteAction { Read, Write };

enum class SiteRowState {
    NotRun,    // not reached yet: no run, or a run that stopped before it
    Succeeded, // read, or written (and confirmed when the write reads back)
    Failed,    // the detector's transfer failed; its message says why
};

// How the last run that reached a detector came out.
struct SiteRowResult {
    SiteRowState state = SiteRowState::NotRun;
    SiteAction action = SiteAction::Read;
    // The row was one of the last run's, which may have stopped before it.
    bool inLastRun = false;
    TransferOutcome outcome = TransferOutcome::Done;
    // Read from the detector during the transfer; unknown when it gave none.
    std::optional<quint8> productType;
    QString firmware;
    // Refused as a detector of another product type than the configuration's.
    bool otherProductType = false;
    // A write whose read-back found every byte as it was written.
    bool confirmed = false;
    // The history entry the transfer kept (what a read brought, what the detector
    // held before a write); empty when it kept none.
    QString historyEntry;
    // After a write that was read back: what the detector holds now.
    QString readBackEntry;
    // The configuration a write gives the detector: its file (an absolute path), or
    // the caption of the window that shows it when it is no file of the row's.
    QString configurationFile;
    QString configurationCaption;
    // The SHA-256 (in hex) of the 256 bytes the write sent them from; empty when
    // nothing was written.
    QString writtenSha256;
    // When the detector's transfer ended.
    QDateTime time;
    // Why it failed, or the status of a success; then what led to it.
    std::optional<LanguageMessage> message;
    QList<LanguageMessage> details;
};

// What became of a detector, as a table cell and the report tell it.
enum class SiteResultKind {
    NotRun,
    Read,
    Written,
    WrittenChecked,
    NoAnswer,
    AnsweredByOther,
    Incomplete,
    OtherProductType,
    UnknownProductType,
    InvalidData,
    StoredOtherValues,
    NotConfirmed,
    NotKeptNotWritten,
    ReadNotKept,
    KobProblem,
    Failed,
};
SiteResultKind SiteResultKindOf(const SiteRowResult& result);
// The short result a table cell shows ("Written and checked", "No answer",
// "Other product type"...), in section "SITE".
LanguageMessage SiteResultText(SiteResultKind kind);
LanguageMessage SiteResultText(const SiteRowResult& result);
// The result's message and its details on one line, in the given language.
QString SiteResultMessage(const SiteRowResult& result, const ListIni& language);
// The state as a word no language changes, for machines: "succeeded", "failed",
// "not-run" (detvik-cli's JSON, the HTML report's classes).
QString SiteStateToken(SiteRowState state);
// The action as the report names it ("Read", "Write").
LanguageMessage SiteActionText(SiteAction action);
// The detector's product type as its number, with the product's name when the
// program knows it ("25 PIR", "10"); empty when unknown.
QString SiteProductTypeText(const std::optional<quint8>& productType);

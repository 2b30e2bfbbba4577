#pragma once

#include "lang/LanguageMessage.h"

#include <QList>
#include <QString>
#include <optional>

// How a transfer ended, as both programs tell it: the window by its status bar and
// an error message, detvik-cli by its messages and exit status.
enum class TransferOutcome {
    Done,
    Cancelled,          // the user cancelled a question; nothing to report
    NothingToTransfer,  // a session found no byte marked
    KobNotFound,        // no KOB, or one this user may not open
    KobFirmwareRefused, // the KOB's firmware is too old
    TimedOut,           // the detector did not answer
    AnsweredByAnother,  // the memory that came back names another detector: nothing taken
    NotAllTransferred,  // the session ended with bytes still marked
    InvalidData,        // an unknown product type or a conversion failure
    BackupFailed,       // the detector's configuration could not be kept before a write: nothing written
    VerifyFailed,       // the detector holds other bytes than were written to it
    HistoryNotSaved,    // a completed read could not be kept in the history
    WrittenNotVerified, // written, but the read-back that checks it got no answer
};

struct TransferResult {
    TransferOutcome outcome = TransferOutcome::Done;
    // The error to report; none when the transfer succeeded or was cancelled.
    std::optional<LanguageMessage> error;
    // What led to the error, each shown on a line of its own after it.
    QList<LanguageMessage> details;
    // The status text the transfer ends with, when it sets one (an empty fixed
    // text clears the status).
    std::optional<LanguageMessage> status;
    // A read brought every byte: the detector's configuration is now in the image.
    bool imageReplaced = false;
    // ... and the form shows it: its product type is one the program knows (a value
    // that could not be shown is reported, the others are shown).
    bool imageShown = false;
    // The history entry the transfer kept: what a read brought, or what the
    // detector held before a write; empty when it kept none.
    QString keptEntry;
    // After a write that was read back: what the detector holds now, kept beside
    // the copy kept before it; empty when it kept none.
    QString readBackEntry;
    // The detector's product type and firmware version (as the window shows it),
    // when the transfer read them.
    std::optional<quint8> productType;
    QString firmware;
    // InvalidData: the detector is of another product type than the configuration
    // written to it, so nothing was written.
    bool otherProductType = false;
};

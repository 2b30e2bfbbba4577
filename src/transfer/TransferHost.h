#pragma once

#include "lang/LanguageMessage.h"

#include <QString>
#include <QtGlobal>
#include <optional>

class ProgData;

// The sessions a workflow runs: a read; and for a write, the read of the
// detector's configuration kept in the history before it (or, without a history,
// of its unit id code alone), the write itself and the read that verifies it.
enum class SessionKind { Read, BackupRead, UnitIdCheck, Write, Verify };

// The detector a transfer talks to: the serial number entry as the user typed it,
// and the KOB's band (0: the KOB is asked for its own).
struct DeviceChoice {
    QString entry;
    quint8 band = 0;
};

// The answer to the question whether to change the detector's unit id code.
enum class UnitIdAnswer { Yes, No, Cancel };

// What a transfer is busy with, as a progress display names it: reading a
// detector, keeping its current configuration before a write, writing, and
// checking what the detector stored.
enum class TransferPhase { Reading, KeepingCurrent, Writing, Verifying };

// How far one transfer has come: its phase, and the transactions (one per run of
// at most 32 bytes) done of those it plans. The plan grows when the transfer
// learns of more to do (a unit id code to write, a kept read that no longer
// holds); a transaction tried again counts once.
struct TransferProgress {
    TransferPhase phase = TransferPhase::Reading;
    int done = 0;
    int planned = 0;
    bool operator==(const TransferProgress&) const = default;
};

// What a workflow needs from the face that runs it: the decisions the user makes
// along the way, and a word before and after every session. The window answers
// with its dialogs and shows the wait window; the command-line tool answers from
// its options and prints.
class TransferHost {
public:
    virtual ~TransferHost() = default;

    // The detector to talk to; none when the user cancelled.
    virtual std::optional<DeviceChoice> chooseDevice(bool writing) = 0;
    // The unit id code to write differs from the detector's; `question` asks
    // whether to change it.
    virtual UnitIdAnswer confirmUnitIdChange(const LanguageMessage& question) = 0;
    // A session is about to move the marked bytes of `data`; `status` says what
    // is going on.
    virtual void sessionStarting(SessionKind kind, const LanguageMessage& status, const ProgData& data) = 0;
    virtual void sessionEnded(SessionKind kind) = 0;
    // Told as each session starts, after sessionStarting(), and as each of its
    // transactions completes.
    virtual void progressed(const TransferProgress& progress) { Q_UNUSED(progress); }
};

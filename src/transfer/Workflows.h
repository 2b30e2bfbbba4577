#pragma once

#include "TransferHost.h"
#include "TransferResult.h"

#include <QString>
#include <functional>
#include <optional>

class ConfigHistory;
class KobLink;
class ParamForm;
class ProgData;
struct ParamLists;
struct TransferRequest;

// The transfers both programs run, each written once: the window answers their
// questions with dialogs, detvik-cli from its options.

// Which read kept in the history may stand for the read of a detector's whole
// configuration before a write: none; the newest read of the detector (detvik-cli,
// which writes files that may come from it); or only the read the face made
// itself, whose configuration it is writing (the window). The read must be less
// than FreshReadSeconds old, the detector's newest entry and a regular file, no
// write by this program may have followed it (see ConfigHistory::markWritten), and
// its memory must name the detector.
enum class ReadReuse { None, NewestRead, OwnRead };
constexpr int FreshReadSeconds = 10 * 60;

// What every workflow works with: the face's link to the KOB, its block request
// (whose sequence number runs on from one transfer to the next), the host that
// answers the questions and the history that keeps every configuration read or
// overwritten (none: nothing is kept). A face that keeps no history names the
// folder it would keep it in as `writeMarks`: a write still ends the freshness of
// the reads kept there before.
struct TransferContext {
    TransferContext(KobLink& link, TransferRequest& request, TransferHost& host,
                    ConfigHistory* history = nullptr, ReadReuse reuse = ReadReuse::None,
                    const QString& ownRead = QString())
        : link(link), request(request), host(host), history(history), reuse(reuse), ownRead(ownRead) {}
    KobLink& link;
    TransferRequest& request;
    TransferHost& host;
    ConfigHistory* history;
    ReadReuse reuse;
    QString ownRead; // the entry of the face's own read, for ReadReuse::OwnRead
    // Where a write notes that it happened when `history` is null; none: nowhere.
    const ConfigHistory* writeMarks = nullptr;
    // How a step that touches the face's form runs: a window whose widgets follow
    // the form runs it on its own thread while the transfer runs on a worker.
    // None: on the workflow's own thread.
    std::function<void(const std::function<void()>&)> onFaceThread;
    void onFace(const std::function<void()>& step) const { onFaceThread ? onFaceThread(step) : step(); }
};

// Read from device: bytes 0-66 and 112-136 of the chosen detector. They replace
// those bytes of `data` only when every one of them arrived, so an interrupted read
// leaves the image as it was. Bytes whose radio address (the bits bytes 124 and
// 125 hold, by which the request reaches a detector) names another detector than
// the one asked for are refused whole
// (AnsweredByAnother): neither the image nor the history takes them. Otherwise the
// bytes read (the others zero) are kept in the history (the result names the
// entry), the image is decoded into `form` and the active-mode handlers run. A detector of an unknown product
// type, or a band that cannot be shown, is reported with the bytes kept in the image.
TransferResult RunReadWorkflow(ProgData& data, ParamForm& form, const ParamLists& lists,
                               const TransferContext& context);

// The rows whose bytes a write sends only while they are shown, and whether the
// bytes written are read back and compared.
struct WriteOptions {
    bool batteryThresholds = false;   // bytes 29-31
    bool externalTransmitter = false; // byte 62
    bool verify = true;
};

// What a write checks before it asks for the detector: the configuration's product
// type is one the program knows, every edit holds a text a user could have typed
// there, and `form` encodes into `data` without a failure. Returns the failure to
// report, or nothing when `data` holds the configuration as it would be sent.
std::optional<TransferResult> EncodeForWrite(ProgData& data, const ParamForm& form, const ParamLists& lists);

// Write to device: `form` is encoded into `data` (a file the program would refuse,
// or values it tidies, never reach a detector as they stand). With a history the
// detector's whole configuration (the bytes a read fetches) is read and kept
// first, and nothing is written unless it was and it names the detector asked
// for; a fresh read of the detector kept
// in the history (see ReadReuse) stands for that read, checked by a read of the
// unit id code. Without a history only the unit id code is read (and the product
// type, unless a full serial number names it). A detector of another product type
// than the configuration's is refused before anything is written. A differing
// unit id code is written only when the user agrees (Cancel keeps what was read as
// a plain read); then bytes 20-66 are sent (29-31 and 62 as `options` say) and, with
// `options.verify`, read back: a byte the detector holds otherwise fails the write,
// naming the offsets, and a read-back without an answer leaves it unconfirmed. A
// KOB that goes away during the write leaves a detector that may hold part of it:
// the error says so and names the entry kept before. Before the first byte goes
// out the write is noted in the history's folder, so that no read kept before it
// stands for the detector any more.
TransferResult RunWriteWorkflow(ProgData& data, const ParamForm& form, const ParamLists& lists,
                                const WriteOptions& options, const TransferContext& context);

// The KOB's identification: opened at once (no reset pulse), asked once, closed.
struct KobIdentification {
    bool opened = false;
    QString text; // the 11 characters; empty when the KOB gave none
};
KobIdentification IdentifyKob(KobLink& link);

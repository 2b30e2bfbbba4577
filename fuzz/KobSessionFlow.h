#pragma once

// What fuzz_kob_session runs against the fake KOB, and the bounds the protocol's
// limits put on it. fuzz_record_kob_exchange runs the same, so that its recording
// replays frame for frame.

#include "FakeKobDriver.h"
#include "KobScript.h"
#include "comm/KobFrames.h"
#include "comm/KobLink.h"
#include "comm/Session.h"
#include "comm/Transaction.h"
#include "transfer/TransferAreas.h"
#include "config/Progdata.h"

#include <cstdio>
#include <cstring>

namespace KobBounds {

constexpr qint64 ByteUs = FakeKobDriver::ByteUs;
// A queue count and a read per chunk, and the count that finds the queue empty.
constexpr qint64 PurgeCalls = 2 * KobLink::MaxPurgeReads + 1;
// The opening, three line settings, DTR low and the receive event.
constexpr qint64 OpenCalls = 6;
constexpr qint64 PulseCalls = 2;
constexpr qint64 PulseUs = (KobLink::DtrHighMs + KobLink::DtrLowMs) * qint64(1000);
// A reply is collected with its time-outs set and a first wait, then one queue
// count, one read and one wait per wake-up. A wake-up brings a byte, or is the
// only one in a row that brings none; after ReplyCollectMax bytes the collection
// is full and ends.
constexpr qint64 CollectWakeUps = 2 * qint64(ReplyCollectMax) + 1;
constexpr qint64 CollectCalls = 2 + 3 * CollectWakeUps;
constexpr qint64 CollectUs = (CommandFirstWaitMs + CollectWakeUps * ReplyPieceWaitMs) * qint64(1000);
constexpr qint64 FrameUs = KobLink::TxBufferSize * ByteUs;
constexpr qint64 ExchangeUs = FrameUs + CollectUs;
// From one frame or opening to the next: the frame, the rest of its exchange, a
// closing and an opening with its DTR pulse, and the purge before the next frame.
constexpr qint64 MilestoneCalls = 1 + CollectCalls + 2 * (PurgeCalls + 1) + OpenCalls + PulseCalls;
constexpr qint64 MilestoneUs = FrameUs + CollectUs + PulseUs;
// A poll that keeps the loop going got a frame with two characters in it.
constexpr qint64 MinPollReplyBytes = 6;
// The poll loop starts polls for PollTimeLimitMs; the last may take a whole exchange.
constexpr qint64 PollLoopUs = qint64(PollTimeLimitMs) * 1000 + ExchangeUs;
// The failed polls the loop tolerates, and polls that went on, limited by the bytes
// that can reach them: what the receive buffer held and what the line carries.
constexpr qint64 PollsPerTransaction =
    MaxFailedPolls + 1 + (FakeKobDriver::RxCapacity + PollLoopUs / ByteUs) / MinPollReplyBytes;
// Version, band, h, q and the request, then the polls.
constexpr qint64 FramesPerTransaction = 5 + PollsPerTransaction;
constexpr qint64 TransactionUs = PulseUs + 5 * ExchangeUs + PollLoopUs;
// The failed transactions a run may have before the session gives up, and one more
// that succeeds or gives up.
constexpr qint64 TransactionsPerRun =
    (SessionMaxTimeouts - 1) + (SessionMaxReplyErrors - 1) + (SessionMaxRefusals - 1) + 1;

inline FakeKobDriver::Limits forMilestones(qint64 milestones, qint64 us) {
    FakeKobDriver::Limits limits;
    limits.calls = (milestones + 1) * MilestoneCalls;
    limits.us = us;
    limits.callsBetweenMilestones = MilestoneCalls;
    limits.usBetweenMilestones = MilestoneUs;
    return limits;
}

// Opening, the identification and the version check, closing.
inline FakeKobDriver::Limits identification() {
    return forMilestones(3, 2 * ExchangeUs);
}

inline FakeKobDriver::Limits session(int runs) {
    const qint64 transactions = runs * TransactionsPerRun;
    return forMilestones(transactions * (1 + FramesPerTransaction), transactions * TransactionUs);
}

} // namespace KobBounds

namespace KobSessionFlow {

inline int countRuns(ProgData& data, quint8 mark) {
    int runs = 0;
    int start = 0;
    int length = 0;
    for (bool found = data.FindFirstRun(mark, start, length); found;
         found = data.FindNextRun(mark, start, length))
        ++runs;
    return runs;
}

inline void markSpans(ProgData& data, const KobSetup::Span (&spans)[2], quint8 mark) {
    data.ClearMarks();
    for (const KobSetup::Span& span : spans)
        if (span.length > 0)
            data.SetMarks(span.first, span.first + span.length - 1, mark);
}

// With DETVIK_FUZZ_VERBOSE set, each part tells how it ended (for looking at one input).
inline void tell(const char* part, int result, const FakeKobDriver& driver) {
    static const bool verbose = qEnvironmentVariableIsSet("DETVIK_FUZZ_VERBOSE");
    if (verbose)
        std::fprintf(stderr, "%s: result %d, %lld driver calls, %.3f s\n", part, result, driver.calls(),
                     double(driver.elapsedUs()) / 1e6);
}

inline void requireClosed(const KobLink& link, const FakeKobDriver& driver, const char* part) {
    const auto where = [part] { return QString::fromLatin1(part); };
    require(link.handle == nullptr, "the link is closed afterwards", where);
    require(!driver.isOpen(), "the KOB is closed afterwards", where);
}

// As the About box and detvik-cli info ask the KOB who it is.
inline void identify(KobLink& link, FakeKobDriver& driver) {
    driver.restartCounting();
    driver.setLimits(KobBounds::identification());
    if (link.OpenKob() == KobOpenOk) {
        char text[KobInfoLength + 1] = {};
        if (QueryInfo(link, text) == CommandOk)
            require(std::strlen(text) == KobInfoLength, "an identification has its fixed length");
        const int version = CheckVersion(link);
        require(version == CommandOk || version == CommandRefused || version == VersionRefused,
                "the version check gives one of its results", [version] { return QString::number(version); });
    }
    link.CloseKob();
    tell("identification", 0, driver);
    requireClosed(link, driver, "identification");
}

inline void transfer(KobLink& link, FakeKobDriver& driver, const KobSetup& setup, bool writing) {
    ProgData data;
    for (int i = 0; i < ProgData::ImageSize; ++i)
        data.Image[i] = quint8(i * 37 + 11);
    const quint8 wanted = writing ? ProgData::MarkToWrite : ProgData::MarkToRead;
    const quint8 done = writing ? ProgData::MarkWritten : ProgData::MarkRead;
    markSpans(data, writing ? setup.writeSpans : setup.readSpans, wanted);
    quint8 imageBefore[ProgData::ImageSize];
    quint8 marksBefore[ProgData::ImageSize];
    std::memcpy(imageBefore, data.Image, sizeof imageBefore);
    std::memcpy(marksBefore, data.Marks, sizeof marksBefore);
    const int runs = countRuns(data, wanted);

    TransferRequest request;
    FillTransferRequest(request, setup.band, setup.serial, writing);
    driver.restartCounting();
    driver.setLimits(KobBounds::session(runs));
    const int result = RunSession(data, request, link);
    const char* part = writing ? "write session" : "read session";
    tell(part, result, driver);
    requireClosed(link, driver, part);

    require(result >= SessionNothingToTransfer && result <= SessionNoKobAnswer,
            "a session gives one of its results", [result] { return QString::number(result); });
    require((result == SessionNothingToTransfer) == (runs == 0),
            "only a session without marks has nothing to do");
    // Whatever exchange it was in, a KOB pulled out is not there: not a refused
    // firmware, nor a detector that does not answer.
    require(!driver.unpluggedInAnExchange() || result == SessionKobNotFound,
            "a KOB pulled out in an exchange ends the session as not found",
            [result] { return QString::number(result); });
    if (runs == 0)
        require(driver.calls() == 0, "a session without marks leaves the KOB alone");
    for (int i = 0; i < ProgData::ImageSize; ++i) {
        const quint8 before = marksBefore[i];
        const quint8 after = data.Marks[i];
        const auto where = [part, i] {
            return QStringLiteral("%1 at byte %2").arg(QLatin1String(part)).arg(i);
        };
        require(after == before || (before == wanted && after == done), "only wanted bytes change their mark",
                where);
        require(result != SessionDone || after != wanted, "a finished session leaves no byte to transfer",
                where);
        // A write never changes the image; a read only the bytes it was asked for.
        require((!writing && before == wanted) || data.Image[i] == imageBefore[i], "only bytes read change",
                where);
    }
}

inline void run(KobLink& link, FakeKobDriver& driver, const KobSetup& setup) {
    identify(link, driver);
    transfer(link, driver, setup, false);
    transfer(link, driver, setup, true);
}

} // namespace KobSessionFlow

#pragma once

// The fuzz input of fuzz_kob_session: what the host asks for (the setup) and how
// the KOB's side behaves (which driver calls fail, and one reply record for every
// frame the host sends). fuzz_record_kob_exchange writes the same layout.
//
// Setup, in this order:
//   serial (3 bytes, big-endian), band code,
//   two spans (first byte, length) marked for reading, two marked for writing,
//   the most bytes one read call hands over (0: as many as asked for),
//   the driver call after which every call fails, as if the KOB were unplugged
//   (2 bytes, 0: never),
//   the failure plan: a count, then that many pairs (call, period): that call
//   fails every period-th time (1: always, 0: never).
// Then reply records until the input ends; once it has ended the KOB answers
// every frame as a working KOB would.
//   kind, delay in ms, piece size (0: all at once), gap between pieces in ms,
//   then for Raw, Frame and Stream a length and that many bytes, for Garbled a
//   position and a bit mask.

#include "FuzzSupport.h"

#include <QByteArray>
#include <QList>
#include <array>

// The calls of KobDriver, one name each. A method added to the interface gets a
// name here and a one-line override in FakeKobDriver; the failure plan and the
// call bounds then cover it too.
enum class KobCall : quint8 {
    Open,
    Close,
    SetBaudRate,
    SetDataCharacteristics,
    SetFlowControl,
    RaiseDtr,
    LowerDtr,
    SetTimeouts,
    QueueCount,
    EnableReceiveEvent,
    WaitForReceived,
    Read,
    Write,
    Count
};
constexpr int KobCallCount = int(KobCall::Count);

struct KobSetup {
    struct Span {
        quint8 first = 0;
        quint8 length = 0; // at most one run of the run finder
    };
    static constexpr int MaxSpanLength = 32;
    static constexpr int MaxPlanEntries = 8;

    quint32 serial = 0;
    quint8 band = 0;
    Span readSpans[2];
    Span writeSpans[2];
    quint8 readLimit = 0;
    quint16 unplugAfterCalls = 0;
    std::array<quint8, KobCallCount> failEvery{};

    static KobSetup read(ByteReader& in) {
        KobSetup s;
        s.serial = in.u24();
        s.band = in.u8();
        for (Span* span : {&s.readSpans[0], &s.readSpans[1], &s.writeSpans[0], &s.writeSpans[1]}) {
            span->first = in.u8();
            span->length = quint8(in.u8() % (MaxSpanLength + 1));
        }
        s.readLimit = in.u8();
        s.unplugAfterCalls = in.u16();
        const int entries = in.u8() % (MaxPlanEntries + 1);
        for (int i = 0; i < entries; ++i) {
            const int call = in.u8() % KobCallCount;
            s.failEvery[size_t(call)] = in.u8();
        }
        return s;
    }

    QByteArray bytes() const {
        QByteArray out;
        out.append(char(serial >> 16)).append(char(serial >> 8)).append(char(serial));
        out.append(char(band));
        for (const Span& span : {readSpans[0], readSpans[1], writeSpans[0], writeSpans[1]})
            out.append(char(span.first)).append(char(span.length));
        out.append(char(readLimit));
        out.append(char(unplugAfterCalls >> 8)).append(char(unplugAfterCalls));
        QByteArray plan;
        int entries = 0;
        for (int call = 0; call < KobCallCount; ++call) {
            if (failEvery[size_t(call)] != 0) {
                plan.append(char(call)).append(char(failEvery[size_t(call)]));
                ++entries;
            }
        }
        return out.append(char(entries)).append(plan);
    }
};

struct KobReply {
    enum class Kind : quint8 {
        Answer,  // what a working KOB answers
        Silence, // nothing at all
        Raw,     // exactly `bytes`
        Frame,   // a frame with a correct checksum around `bytes`
        Stream,  // `bytes` over and over until the KOB is closed
        Garbled, // the working KOB's answer with one byte changed
        Count
    };

    Kind kind = Kind::Answer;
    quint8 delayMs = 0;
    quint8 pieceSize = 0;
    quint8 gapMs = 0;
    QByteArray bytes;
    quint8 position = 0;
    quint8 mask = 0;

    static KobReply read(ByteReader& in) {
        KobReply r;
        r.kind = Kind(in.u8() % quint8(Kind::Count));
        r.delayMs = in.u8();
        r.pieceSize = in.u8();
        r.gapMs = in.u8();
        if (r.kind == Kind::Raw || r.kind == Kind::Frame || r.kind == Kind::Stream) {
            r.bytes = in.bytes(in.u8());
        } else if (r.kind == Kind::Garbled) {
            r.position = in.u8();
            r.mask = in.u8();
        }
        return r;
    }

    QByteArray recordBytes() const {
        QByteArray out;
        out.append(char(kind)).append(char(delayMs)).append(char(pieceSize)).append(char(gapMs));
        if (kind == Kind::Raw || kind == Kind::Frame || kind == Kind::Stream) {
            const QByteArray kept = bytes.left(255);
            out.append(char(kept.size())).append(kept);
        } else if (kind == Kind::Garbled) {
            out.append(char(position)).append(char(mask));
        }
        return out;
    }
};

#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <vector>

// A KOB and the detectors it reaches, speaking the KOB protocol byte for byte:
// "v" (identification), "b" (band), "h", "q", "Q<request>" (acknowledged with
// 0x06 or refused with 0x15) and the poll "Q", which the KOB answers with "02"
// while the detector is busy, "05" when it gives up, and finally the outcome
// record of kind "02" (read data) or "03" (write acknowledged). Each detector has
// a 256-byte memory that writes change.
//
// The model only turns received bytes into replies; timing (line rate, pieces,
// delays) belongs to whoever carries the bytes (SimulatedKobDriver, or a test peer
// on a pseudo-terminal). Faults are injected with rules.
class SimulatedKob {
public:
    enum class Command { Version, Band, H, Params, Request, Poll, Other };
    enum class Action {
        Silence,         // no reply at all
        Nak,             // the single byte 0x15
        Ack,             // the single byte 0x06
        Replace,         // a valid frame with `payload`
        Raw,             // exactly the bytes of `payload`
        BadChecksum,     // the normal reply with its checksum off by one
        LowerCaseHex,    // the normal reply with lower-case checksum digits
        BytesBeforeStx,  // `payload` (default "x") in front of the normal reply
        TrailingByte,    // a byte after the ETX of the normal reply
        WrongLengthData, // a read's outcome record with one hex digit missing
        UnknownKind,     // an outcome record of kind "04"
        NoData,          // an outcome record of kind "03" (a write's acknowledgement, no data)
        NonHexData,      // a read's outcome record whose first data characters are `payload` (default "ZZ")
        Pieces,          // the normal reply in pieces of `pieceSize` bytes, `gapMs` apart
        Delay,           // the normal reply after `delayMs`
    };
    // Applies `action` to the replies of `command`: passes over the first `skip`
    // matches, then acts on `times` of them (-1: on every one). A poll reply that a
    // rule replaces or garbles does not move the detector's exchange on.
    struct Rule {
        Command command;
        Action action;
        QByteArray payload = {};
        int skip = 0;
        int times = 1;
        int pieceSize = 1;
        int gapMs = 0;
        int delayMs = 0;
    };
    // A reply as it leaves the KOB: its bytes and how they are paced.
    struct Reply {
        QByteArray bytes;
        int pieceSize = 0; // 0: in one go
        int gapMs = 0;
        int delayMs = 0;
    };
    struct Detector {
        std::array<quint8, 256> memory{};
        int busyPolls = 2; // "02" answers before the outcome record
        bool answers = true;
        // Offsets this detector stores wrongly (the bits of the byte written
        // inverted), while acknowledging the write as if all was well.
        QList<int> storesWrong;
    };

    static constexpr const char* DefaultDescription = "Tarv KOB - Active USB Interface";
    static constexpr const char* DefaultIdentification = "17-1 SIMKOB";

    SimulatedKob();

    // --- configuration ---
    QByteArray description = DefaultDescription;
    // Atomic: a presence look reads it on a thread of its own.
    std::atomic<bool> attached = true;
    // The KOB is unplugged after this many opens (-1: never).
    int unplugAfterOpens = -1;
    // The KOB is attached at this port but this user may not open it.
    bool accessDenied = false;
    // The KOB is attached at this port but another program holds it.
    bool inUse = false;
    QString port = QStringLiteral("/dev/ttyUSB0");
    QByteArray identification = DefaultIdentification;
    quint8 bandCode = 8;
    // Polls answered "02" before "05" when the addressed detector does not answer.
    int giveUpAfterPolls = 3;
    std::vector<Rule> rules;
    QMap<quint16, Detector> detectors;

    void addRule(const Rule& rule) { rules.push_back(rule); }
    Detector& detector(quint16 serial) { return detectors[serial]; }

    // The detectors of training mode and `detvik-cli --simulate` (see defaultSetHelp):
    // three of different kinds and the site set.
    void loadDefaultDetectors();
    // A site of nine more: five of product type 25, two of type 9, one that never
    // answers and one that stores a byte wrongly.
    void loadSiteDetectors();
    static QString defaultSetHelp();
    static std::array<quint8, 256> typicalMemory(quint16 serial, quint8 productType);

    // --- the host side ---
    // Opening the device: false when no KOB is attached (or it has been unplugged).
    bool attach(const QByteArray& wantedDescription);
    // DTR pulse: the KOB drops a half-received command and any pending request.
    void reset();
    // Bytes from the host; returns the replies to every command completed by them.
    QList<Reply> receive(const QByteArray& bytes);

    // --- what was seen ---
    QList<QByteArray> payloads; // every framed command received, in order
    int opens = 0;
    int count(Command command) const;
    static Command classify(const QByteArray& payload);
    static QByteArray frame(const QByteArray& payload);

private:
    struct Pending {
        quint16 serial = 0;
        bool write = false;
        int address = 0;
        int length = 0;
        QByteArray header; // characters 0-17 of the request, echoed in the outcome
        int pollsLeft = 0;
        bool known = false;
    };
    Reply answer(const QByteArray& payload);
    QByteArray answerRequest(const QByteArray& payload);
    QByteArray answerPoll();
    QByteArray outcomeRecord(bool data);
    Reply applyRules(Command command, const Reply& normal, bool& lost);

    QByteArray input_;
    bool havePending_ = false;
    Pending pending_;
    QMap<Command, int> seen_;
};

/*
 * Models a KOB at the byte level. receive gathers host bytes into STX…ETX frames, checks each
 * frame's checksum and classifies the payload. answer builds the normal reply, which applyRules
 * may then replace, garble or pace. A "Q" request is held as the one pending exchange: later polls
 * count down its busy answers, then return the outcome record, and a write reaches the detector's
 * memory only at that point. The state shared across calls is the unframed input, the pending
 * request and the per-command counts; reset clears the first two, while typicalMemory and the load
 * functions fill the detector table.
 */
#include "SimulatedKob.h"

namespace {

constexpr char Stx = 0x02;
constexpr char Etx = 0x03;
constexpr char AckByte = 0x06;
constexpr char NakByte = 0x15;

// Two upper-case hex digits of the low byte, zero-padded: 10 gives "0A", 0x1FF gives "FF".
QByteArray hex2(int value) {
    return QByteArray::number(value & 0xFF, 16).toUpper().rightJustified(2, '0');
}

// Only upper-case digits pass, so lower-case hex is refused; an empty text passes.
bool isHexText(const QByteArray& text) {
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

// A text that is not valid hex yields 0, since QByteArray::toUInt returns 0 on failure.
int hexValue(const QByteArray& text) {
    return int(text.toUInt(nullptr, 16));
}

// Big-endian: the most significant byte goes to the lowest offset, so `at` must leave four bytes
// of room within 256.
void putWord32(std::array<quint8, 256>& m, int at, quint32 value) {
    m[at] = quint8(value >> 24);
    m[at + 1] = quint8(value >> 16);
    m[at + 2] = quint8(value >> 8);
    m[at + 3] = quint8(value);
}

void putWord16(std::array<quint8, 256>& m, int at, quint16 value) {
    m[at] = quint8(value >> 8);
    m[at + 1] = quint8(value);
}

} // namespace

SimulatedKob::SimulatedKob() = default;

// The checksum is the 8-bit sum of the payload bytes, wrapping modulo 256, sent as two upper-case
// hex digits before ETX. For example, "v" (0x76) frames as STX "v76" ETX.
QByteArray SimulatedKob::frame(const QByteArray& payload) {
    quint8 sum = 0;
    for (char c : payload)
        sum = quint8(sum + quint8(c));
    return Stx + payload + hex2(sum) + Etx;
}

// Exact matches are tested before prefixes, so a bare "Q" is a poll while "Q" followed by anything
// is a request.
SimulatedKob::Command SimulatedKob::classify(const QByteArray& payload) {
    if (payload == "v")
        return Command::Version;
    if (payload == "b")
        return Command::Band;
    if (payload == "Q")
        return Command::Poll;
    if (payload.startsWith('h'))
        return Command::H;
    if (payload.startsWith('q'))
        return Command::Params;
    if (payload.startsWith('Q'))
        return Command::Request;
    return Command::Other;
}

// Only frames that passed the checksum check are counted; garbled frames answered with NAK are
// not.
int SimulatedKob::count(Command command) const {
    return seen_.value(command, 0);
}

// Fails without counting an open when the KOB is absent, denied, in use or differently described.
// With unplugAfterOpens 2, the third attach detaches the KOB, so this and every later attach fail.
bool SimulatedKob::attach(const QByteArray& wantedDescription) {
    if (!attached || accessDenied || inUse || wantedDescription != description)
        return false;
    if (unplugAfterOpens >= 0 && opens >= unplugAfterOpens) {
        attached = false;
        return false;
    }
    ++opens;
    reset();
    return true;
}

void SimulatedKob::reset() {
    input_.clear();
    havePending_ = false;
}

QList<SimulatedKob::Reply> SimulatedKob::receive(const QByteArray& bytes) {
    QList<Reply> replies;
    input_.append(bytes);
    for (;;) {
        // Bytes before the next STX are noise and are dropped; with no STX at all the whole buffer
        // goes.
        const int start = input_.indexOf(Stx);
        if (start < 0) {
            input_.clear();
            break;
        }
        const int end = input_.indexOf(Etx, start);
        // A frame still missing its ETX is kept from its STX on, to be completed by a later call.
        if (end < 0) {
            input_.remove(0, start);
            break;
        }
        const QByteArray framed = input_.mid(start, end - start + 1);
        input_.remove(0, end + 1);
        // A frame shorter than STX, two checksum digits and ETX, or one that differs when rebuilt
        // from its payload (wrong or lower-case checksum digits), gets a NAK and is not counted as
        // a command.
        if (framed.size() < 4 || frame(framed.mid(1, framed.size() - 4)) != framed) {
            replies.append(Reply{QByteArray(1, NakByte)});
            continue;
        }
        const QByteArray payload = framed.mid(1, framed.size() - 4);
        payloads.append(payload);
        const Command command = classify(payload);
        seen_[command] += 1;
        // A reply that a fault loses or garbles leaves the KOB where it was, as if
        // the line had eaten it: the next poll gets the same answer.
        const bool hadPending = havePending_;
        const Pending before = pending_;
        bool lost = false;
        const Reply reply = applyRules(command, answer(payload), lost);
        // Only a poll is rolled back, because answerPoll is what spends busy answers and clears
        // the request. A request whose ACK is lost stays pending.
        if (lost && command == Command::Poll) {
            havePending_ = hadPending;
            pending_ = before;
        }
        // A Silence rule gives empty bytes, which adds no reply.
        if (!reply.bytes.isEmpty())
            replies.append(reply);
    }
    return replies;
}

SimulatedKob::Reply SimulatedKob::answer(const QByteArray& payload) {
    switch (classify(payload)) {
    case Command::Version:
        return Reply{frame(identification)};
    case Command::Band:
        return Reply{frame(hex2(bandCode) + ":" + QByteArray("SIMULATED KOB BAND"))};
    case Command::H:
        // An "h" command is acknowledged only when exactly one character follows the h.
        return Reply{QByteArray(1, payload.size() == 2 ? AckByte : NakByte)};
    case Command::Params: {
        const QByteArray digits = payload.mid(1);
        // A "q" command needs exactly eight upper-case hex digits after the q: "q12345678" is
        // acknowledged, "q1234567" is not.
        const bool ok = digits.size() == 8 && isHexText(digits);
        return Reply{QByteArray(1, ok ? AckByte : NakByte)};
    }
    case Command::Request:
        return Reply{answerRequest(payload)};
    case Command::Poll:
        return Reply{frame(answerPoll())};
    case Command::Other:
        break;
    }
    return Reply{QByteArray(1, NakByte)};
}

// The hex text after "Q" is read as serial at characters 4-9 (only its low 16 bits kept),
// direction at 10-11, address at 12-15 and length at 16-17, followed by a write's data; characters
// 0-3 are not examined.
QByteArray SimulatedKob::answerRequest(const QByteArray& payload) {
    const QByteArray text = payload.mid(1);
    if (text.size() < 18 || !isHexText(text))
        return QByteArray(1, NakByte);
    const QByteArray direction = text.mid(10, 2);
    Pending p;
    p.serial = quint16(hexValue(text.mid(4, 6)));
    p.write = direction == "01";
    p.address = hexValue(text.mid(12, 4));
    p.length = hexValue(text.mid(16, 2));
    p.header = text.left(18);
    // A read must be exactly 18 characters and a write 18 plus two digits per byte, so writing 2
    // bytes takes 22. Any other direction is refused.
    const bool shapeOk =
        (direction == "00" && text.size() == 18) || (direction == "01" && text.size() == 18 + 2 * p.length);
    // Length 0 is refused, and the range must fit the 256-byte memory: address 0xFF with length 2
    // is refused.
    if (!shapeOk || p.length < 1 || p.address + p.length > 256)
        return QByteArray(1, NakByte);
    // An unlisted or non-answering serial still gets an ACK; its polls then answer busy
    // giveUpAfterPolls times before "05".
    const auto it = detectors.find(p.serial);
    p.known = it != detectors.end() && it->answers;
    p.pollsLeft = p.known ? it->busyPolls : giveUpAfterPolls;
    if (p.known && p.write) {
        // The memory changes when the detector acknowledges, i.e. at the outcome;
        // keep the data with the request until then.
        p.header = text;
    }
    // A new request replaces any pending one, even if that one was never polled.
    pending_ = p;
    havePending_ = true;
    return QByteArray(1, AckByte);
}

// Each poll while busy spends one pollsLeft, and the next poll ends the exchange. With busyPolls 2
// the answers are "02", "02", then the outcome record.
QByteArray SimulatedKob::answerPoll() {
    if (!havePending_)
        return "05";
    if (pending_.pollsLeft > 0) {
        --pending_.pollsLeft;
        return "02";
    }
    havePending_ = false;
    if (!pending_.known)
        return "05";
    Detector& d = detectors[pending_.serial];
    if (pending_.write) {
        const QByteArray data = pending_.header.mid(18);
        for (int i = 0; i < pending_.length; ++i) {
            const int offset = pending_.address + i;
            const quint8 value = quint8(hexValue(data.mid(2 * i, 2)));
            // An offset in storesWrong keeps the inverted byte, yet the outcome still reports the
            // write as done.
            d.memory[size_t(offset)] = d.storesWrong.contains(offset) ? quint8(~value) : value;
        }
        return outcomeRecord(false);
    }
    return outcomeRecord(true);
}

// The record is the 18-character request header, six fixed digits, the kind at characters 24-25,
// and six more digits, so the data starts at character 32. A read of 4 bytes gives 32 + 8 = 40
// characters, taken from memory as it is now.
QByteArray SimulatedKob::outcomeRecord(bool data) {
    QByteArray record = pending_.header.left(18) + "000000" + (data ? "02" : "03") + "000000";
    if (data) {
        const Detector& d = detectors[pending_.serial];
        for (int i = 0; i < pending_.length; ++i)
            record += hex2(d.memory[size_t(pending_.address + i)]);
    }
    return record;
}

// Rules are tried in order. A rule acts only if its command matches, its times is not used up and,
// for outcome-only actions, the reply is an outcome record. Its skip count runs down first, and
// times -1 never decreases, so it acts on every match.
SimulatedKob::Reply SimulatedKob::applyRules(Command command, const Reply& normal, bool& lost) {
    lost = false;
    // A framed outcome record has at least 26 payload characters plus STX, two checksum digits and
    // ETX. ACK, NAK, "02" and "05" fall below this.
    const bool isOutcome = normal.bytes.size() >= 4 + 26;
    for (Rule& rule : rules) {
        if (rule.command != command || rule.times == 0)
            continue;
        const bool onOutcomeOnly = rule.action == Action::WrongLengthData ||
                                   rule.action == Action::UnknownKind || rule.action == Action::NoData ||
                                   rule.action == Action::NonHexData;
        if (onOutcomeOnly && !isOutcome)
            continue;
        // A skipped match falls through to later rules, which may still act on this reply.
        if (rule.skip > 0) {
            --rule.skip;
            continue;
        }
        if (rule.times > 0)
            --rule.times;
        // Every action except pacing and the outcome-record edits counts as losing the reply,
        // which makes receive undo a poll's progress.
        lost = !onOutcomeOnly && rule.action != Action::Pieces && rule.action != Action::Delay;

        Reply r = normal;
        // For a one-byte ACK or NAK this payload is empty.
        const QByteArray payload =
            normal.bytes.size() >= 4 ? normal.bytes.mid(1, normal.bytes.size() - 4) : QByteArray();
        switch (rule.action) {
        case Action::Silence:
            return Reply{};
        case Action::Nak:
            return Reply{QByteArray(1, NakByte)};
        case Action::Ack:
            return Reply{QByteArray(1, AckByte)};
        case Action::Replace:
            return Reply{frame(rule.payload)};
        case Action::Raw:
            return Reply{rule.payload};
        case Action::BadChecksum: {
            r.bytes = frame(payload);
            // The checksum digits sit just before ETX; adding one wraps through hex2, so "FF"
            // becomes "00".
            const QByteArray wrong = hex2(hexValue(r.bytes.mid(r.bytes.size() - 3, 2)) + 1);
            r.bytes.replace(r.bytes.size() - 3, 2, wrong);
            return r;
        }
        case Action::LowerCaseHex:
            r.bytes = frame(payload);
            r.bytes.replace(r.bytes.size() - 3, 2, r.bytes.mid(r.bytes.size() - 3, 2).toLower());
            return r;
        case Action::BytesBeforeStx:
            r.bytes.prepend(rule.payload.isEmpty() ? QByteArray("x") : rule.payload);
            return r;
        case Action::TrailingByte:
            r.bytes.append('x');
            return r;
        case Action::WrongLengthData:
            // The data loses its last digit, but the frame's checksum is recomputed, so only the
            // length is wrong.
            return Reply{frame(payload.left(payload.size() - 1))};
        case Action::UnknownKind:
        case Action::NoData: {
            // Keeps the first 32 characters with the kind at 24-25 overwritten; NoData drops the
            // data, while UnknownKind appends it again.
            QByteArray changed = payload.left(32);
            changed.replace(24, 2, rule.action == Action::NoData ? "03" : "04");
            if (rule.action == Action::UnknownKind)
                changed += payload.mid(32);
            return Reply{frame(changed)};
        }
        case Action::NonHexData: {
            const QByteArray characters = rule.payload.isEmpty() ? QByteArray("ZZ") : rule.payload;
            QByteArray changed = payload;
            // A record too short to hold the characters after position 32 goes out unchanged, only
            // reframed.
            if (changed.size() >= 32 + characters.size())
                changed.replace(32, characters.size(), characters);
            return Reply{frame(changed)};
        }
        case Action::Pieces:
            // Raised to at least 1 so that a rule's 0 still means pieces, since the driver reads 0
            // as "in one go".
            r.pieceSize = qMax(1, rule.pieceSize);
            r.gapMs = rule.gapMs;
            return r;
        case Action::Delay:
            r.delayMs = rule.delayMs;
            return r;
        }
    }
    return normal;
}

// Starts from an all-zero memory, so any offset not set here stays zero.
std::array<quint8, 256> SimulatedKob::typicalMemory(quint16 serial, quint8 productType) {
    std::array<quint8, 256> m{};
    // 868.2 MHz (band code 8) as configuration and alarm band.
    putWord32(m, 0, 868212500);
    putWord32(m, 4, 868237500);
    putWord32(m, 8, 868212500);
    putWord32(m, 12, 868237500);
    putWord16(m, 16, 0x1234); // unit id code
    m[18] = 1;                // radio protocol QARL
    m[19] = 10;               // TX power, dBm
    m[20] = 0x35;             // 3 short, 5 long transmissions
    m[21] = 3;                // bursts
    m[22] = 10;               // time between bursts
    m[23] = 0;                // ignore ack: no
    putWord16(m, 24, 60);     // radio test every 60 minutes
    m[26] = 5;                // missing acks before sleep
    putWord16(m, 27, 1440);   // battery check daily
    m[29] = 36;               // 3.6 V low battery
    m[30] = 33;               // 3.3 V empty
    m[31] = 30;               // 3.0 V PIR disable
    for (int i = 32; i <= 38; ++i)
        m[size_t(i)] = 1;  // alarm types
    m[39] = 1;             // active mode
    putWord16(m, 40, 300); // static/power save time
    putWord16(m, 42, 300);
    putWord16(m, 44, 720); // inactivity alarm after 12 hours
    m[46] = 2;             // pulse count
    m[47] = 2;
    m[48] = 4;
    m[49] = 1;            // operation LED after alarm
    m[50] = 1;            // detection LED after movement
    putWord16(m, 51, 30); // door out passage time
    m[53] = 30;
    putWord16(m, 54, 60);
    m[56] = 20; // exit and close door time
    m[57] = 20;
    m[58] = 5; // motion time window, 3-9
    m[59] = 5;
    m[60] = 0;
    m[61] = 0;
    m[62] = 0;
    m[63] = 10; // alarm delay
    m[64] = 10;
    m[65] = 4; // movement time frame
    m[66] = 4;
    m[112] = 0x01; // DIP1 on: the override values apply
    m[114] = 3;    // firmware type
    m[115] = 0x12; // firmware v1.2
    m[116] = 0;
    m[117] = 0x26; // produced 2026-03-15
    m[118] = 0x03;
    m[119] = 0x15;
    // Serial number for protocol 1: digits of bytes 122, 120, 121, 124, 125.
    m[122] = productType;
    m[120] = 0;
    m[121] = 0;
    m[124] = quint8(serial >> 8);
    m[125] = quint8(serial);
    m[126] = 0x00;
    m[127] = 0x12;
    return m;
}

void SimulatedKob::loadDefaultDetectors() {
    // Clearing first discards earlier writes and any detectors added by hand.
    detectors.clear();
    Detector typical;
    typical.memory = typicalMemory(0x1234, 25);
    detectors.insert(0x1234, typical);

    Detector noUnitId;
    noUnitId.memory = typicalMemory(0x5678, 25);
    // Clears the unit id code that typicalMemory put at offsets 16-17.
    noUnitId.memory[16] = 0;
    noUnitId.memory[17] = 0;
    detectors.insert(0x5678, noUnitId);

    Detector otherProduct;
    otherProduct.memory = typicalMemory(0x0A10, 10);
    detectors.insert(0x0A10, otherProduct);

    loadSiteDetectors();
}

void SimulatedKob::loadSiteDetectors() {
    // Each detector's unit id code is its address, so that a write shows whether
    // the code was kept or replaced.
    const auto add = [this](quint16 serial, quint8 productType) -> Detector& {
        Detector& added = detectors[serial];
        added.memory = typicalMemory(serial, productType);
        added.memory[16] = quint8(serial >> 8);
        added.memory[17] = quint8(serial);
        return added;
    };
    for (quint16 serial = 0x2001; serial <= 0x2005; ++serial)
        add(serial, 25);
    add(0x3001, 9);
    add(0x3002, 9);
    // The entry exists with a memory, but requests to it are treated as unknown, so its polls end
    // in "05".
    add(0x4001, 25).answers = false;
    add(0x5001, 25).storesWrong = {21};
}

QString SimulatedKob::defaultSetHelp() {
    // One line per detector: help texts are wrapped to the terminal line by line.
    return QStringLiteral(
        "The simulated KOB (identification \"17-1 SIMKOB\", band 8 = 868.2 MHz) reaches twelve detectors:\n"
        "  1900001234 or 4660: product type 25 (PIR), unit id code 1234, a typical configuration (868.2 MHz "
        "bands, radio protocol 1, motion time window 5, DIP1 on).\n"
        "  1900005678 or 22136: the same configuration without a unit id code (bytes 16-17 zero).\n"
        "  0A00000A10 or 2576: product type 10, which the program refuses to show.\n"
        "  1900002001 to 1900002005 (8193, 8194, 8195, 8196, 8197): product type 25, the typical "
        "configuration with the last four digits as unit id code.\n"
        "  0900003001, 0900003002 (12289, 12290): product type 9 (BQT540), the same way.\n"
        "  1900004001 (16385): a detector of the site that never answers.\n"
        "  1900005001 (20481): product type 25 that stores byte 21 wrongly (its bits inverted).\n"
        "Any other serial number does not answer: the KOB reports a time-out.\n"
        "Writes change the simulated memories for as long as the command runs.");
}

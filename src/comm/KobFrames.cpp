/*
 * Builds and reads KOB frames over a KobLink. SendFrame() purges stale input, assembles the frame
 * in link.txBuffer and writes it. ReceiveReply() collects bytes until a reply looks complete,
 * traces them and returns either one raw byte or a checksum-verified payload. ExchangeCommand()
 * pairs the two, and the command helpers build their payloads and turn replies into the Command*
 * result codes. Hex readers come in a lenient form for checksums and band codes and a strict form
 * for data.
 */
#include "KobFrames.h"

#include "KobTrace.h"
#include "KobTraceLog.h"

#include <cstdio>
#include <cstring>

namespace {

const char UpperHex[] = "0123456789ABCDEF";

// Re-terminates after every byte because WriteText() sends up to the first zero. The caller's size
// check keeps txLength + 1 within the buffer.
void appendByte(KobLink& link, quint8 byte) {
    link.txBuffer[link.txLength] = byte;
    ++link.txLength;
    link.txBuffer[link.txLength] = 0;
}

bool containsByte(const char* bytes, int count, char wanted) {
    return std::memchr(bytes, wanted, size_t(count)) != nullptr;
}

int strictDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// An expected size of 1 or less means a single acknowledgement byte, so any byte completes it.
// Otherwise the reply counts as complete once both an STX and an ETX have arrived anywhere in what
// was collected.
bool replyComplete(const char* collected, int count, int expectedSize) {
    if (expectedSize <= 1)
        return count >= expectedSize;
    return containsByte(collected, count, KobStx) && containsByte(collected, count, KobEtx);
}

} // namespace

quint8 HexDigitValue(char c) {
    const quint8 code = quint8(c);
    // Worked values: '7' (55) gives 7, 'F' (70) gives 15, and 'a' (97) gives 42.
    return code <= quint8('9') ? quint8(code - 48) : quint8(code - 55);
}

quint8 HexPairValue(const char* twoDigits) {
    return quint8(16 * HexDigitValue(twoDigits[0]) + HexDigitValue(twoDigits[1]));
}

int StrictHexPairValue(const char* twoDigits) {
    const int high = strictDigitValue(twoDigits[0]);
    const int low = strictDigitValue(twoDigits[1]);
    // "3F" gives 63; "3g" gives -1 because 'g' is no hex digit.
    return high < 0 || low < 0 ? -1 : 16 * high + low;
}

QString TraceBytes(const char* bytes, int count) {
    QString text;
    text.reserve(count);
    for (int i = 0; i < count; ++i) {
        const quint8 byte = quint8(bytes[i]);
        // '<' is escaped too, as <3C>, so a literal '<' in the data cannot be mistaken for the
        // start of an escape such as <02>.
        if (byte >= 0x20 && byte < 0x7F && byte != '<')
            text += QLatin1Char(char(byte));
        else
            text += QStringLiteral("<%1>").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    }
    return text;
}

void SendFrame(KobLink& link, const char* payload) {
    const size_t length = std::strlen(payload);
    // An empty payload sends nothing, not even a purge.
    if (length == 0)
        return;
    // STX, payload, two digits, ETX and the terminating zero must fit the buffer.
    // The longest command (a 64-byte write) has 147 payload characters.
    if (length + 5 > size_t(KobLink::TxBufferSize))
        return;
    // Purging first keeps bytes left from an earlier exchange from being taken as this command's
    // reply.
    link.PurgeReceived();

    link.txLength = 0;
    link.txSum = 0;
    appendByte(link, quint8(KobStx));
    link.txSum = 0;
    // The sum covers only the payload, modulo 256. For payload "v" (0x76) the frame is STX, 'v',
    // '7', '6', ETX.
    for (size_t i = 0; i < length; ++i) {
        const quint8 byte = quint8(payload[i]);
        appendByte(link, byte);
        link.txSum = quint8(link.txSum + byte);
    }
    appendByte(link, quint8(UpperHex[link.txSum >> 4]));
    appendByte(link, quint8(UpperHex[link.txSum & 0x0F]));
    appendByte(link, quint8(KobEtx));
    if (KobTraceWanted())
        KobTrace(QStringLiteral("Sent: ") +
                 TraceBytes(reinterpret_cast<const char*>(link.txBuffer), link.txLength));
    link.WriteText(reinterpret_cast<const char*>(link.txBuffer));
}

// The smallest accepted frame has four bytes: STX, two digits, ETX, with an empty payload. Because
// strlen() is used, a zero byte inside the data cuts the frame short and makes it fail. For STX
// "v76" ETX, the sum 0x76 equals 7*16+6 = 118, so the frame passes.
bool CheckFrame(const char* collected) {
    const size_t length = std::strlen(collected);
    if (length < 4 || collected[0] != KobStx || collected[length - 1] != KobEtx)
        return false;
    quint8 sum = 0;
    for (size_t i = 1; i < length - 3; ++i)
        sum = quint8(sum + quint8(collected[i]));
    const int stated =
        16 * int(HexDigitValue(collected[length - 3])) + int(HexDigitValue(collected[length - 2]));
    return stated == int(sum);
}

// The first byte may take firstWaitMs; each later piece gets ReplyPieceWaitMs. The loop ends at
// completion, at 250 bytes, or after two empty wake-ups in a row.
int ReceiveReply(KobLink& link, char* buffer, int bufferSize, int firstWaitMs, int expectedSize) {
    link.SetTimeouts(KobLink::ReadTimeoutMs, KobLink::WriteTimeoutMs);
    char collected[ReplyCollectSize] = {};
    int count = 0;
    int emptyWakeUps = 0;
    bool woke = link.WaitForData(firstWaitMs);
    while (woke) {
        // Reading at most ReplyCollectMax - count keeps room for the terminator written next in
        // the 252-byte buffer.
        const int got = int(link.ReadAvailable(collected + count, quint32(ReplyCollectMax - count)));
        count += got;
        collected[count] = 0;
        if (replyComplete(collected, count, expectedSize))
            break;
        // A device that keeps sending without ever completing a reply would keep
        // the collection going forever; a full collection is evaluated as it is.
        if (count >= ReplyCollectMax)
            break;
        // So would one whose bytes the driver signals but cannot hand over (its queue
        // count or read fails). One wake-up may find nothing: the purge before the
        // frame can take the bytes that set the event. A second in a row ends it.
        emptyWakeUps = got == 0 ? emptyWakeUps + 1 : 0;
        if (emptyWakeUps >= 2)
            break;
        woke = link.WaitForData(ReplyPieceWaitMs);
    }

    // Every reply goes into the trace whole, also what is no frame: how a KOB
    // answers is learnt from traces.
    if (count > 0 && KobTraceWanted())
        KobTrace(QStringLiteral("Received: ") + TraceBytes(collected, count));
    if (count == 0)
        return 0;
    // A lone byte goes back raw whatever its value, ACK or NAK alike, and whatever size was
    // expected; callers decide what it means.
    if (count == 1) {
        buffer[0] = collected[0];
        return 1;
    }
    if (!CheckFrame(collected))
        return 0;
    // Subtracting STX, the two sum digits and ETX leaves the payload length.
    const int payloadLength = int(std::strlen(collected)) - 4;
    // The payload and its terminating zero must fit the command's own buffer.
    if (payloadLength + 1 > bufferSize)
        return 0;
    std::memcpy(buffer, collected + 1, size_t(payloadLength));
    buffer[payloadLength] = 0;
    return payloadLength;
}

int ExchangeCommand(KobLink& link, const char* payload, char* buffer, int bufferSize, int firstWaitMs,
                    int expectedSize) {
    SendFrame(link, payload);
    return ReceiveReply(link, buffer, bufferSize, firstWaitMs, expectedSize);
}

namespace {

// Only a reply of exactly one byte equal to ACK succeeds. A NAK, a frame, garbage or silence all
// give CommandRefused.
int singleByteCommand(KobLink& link, const char* payload) {
    char reply[SingleByteReplySize] = {};
    const int result = ExchangeCommand(link, payload, reply, SingleByteReplySize, CommandFirstWaitMs, 1);
    return (result == 1 && reply[0] == KobAck) ? CommandOk : CommandRefused;
}

} // namespace

int SendH(KobLink& link, char argument) {
    const char payload[3] = {'h', argument, 0};
    return singleByteCommand(link, payload);
}

int SendParams(KobLink& link, quint8 b1, quint8 b2, quint8 b3, quint8 b4) {
    char payload[16];
    // For example, bytes 1, 0xAB, 0 and 255 give the payload "q01AB00FF": nine characters plus the
    // zero, within 16 bytes.
    std::snprintf(payload, sizeof payload, "q%02X%02X%02X%02X", b1, b2, b3, b4);
    return singleByteCommand(link, payload);
}

int SendRequest(KobLink& link, const char* requestText) {
    char payload[KobLink::TxBufferSize];
    // A request text longer than 194 characters makes a payload that SendFrame() refuses to send,
    // so the command then finds no reply.
    std::snprintf(payload, sizeof payload, "Q%s", requestText);
    return singleByteCommand(link, payload);
}

// Any framed reply of two or more payload characters counts as an answer. A lone byte or nothing
// leaves `reply` empty.
int PollReply(KobLink& link, char* reply, int firstWaitMs) {
    const int result = ExchangeCommand(link, "Q", reply, PollReplySize, firstWaitMs, 2);
    if (result >= 2)
        return CommandOk;
    reply[0] = 0;
    return CommandRefused;
}

int QueryInfo(KobLink& link, char* text) {
    char reply[VersionReplySize] = {};
    const int result = ExchangeCommand(link, "v", reply, VersionReplySize, CommandFirstWaitMs, 2);
    // Only an identification of exactly 11 characters is accepted and noted; any other length
    // counts as refused.
    if (result == KobInfoLength) {
        NoteKobIdentification(QString::fromLatin1(reply, KobInfoLength));
        std::memcpy(text, reply, KobInfoLength);
        text[KobInfoLength] = 0;
        return CommandOk;
    }
    text[0] = 0;
    return CommandRefused;
}

QString QueryInfo(KobLink& link) {
    char text[KobInfoLength + 1] = {};
    // The result code is dropped: on refusal the text was cleared, so the returned string is
    // empty.
    QueryInfo(link, text);
    return QString::fromLatin1(text);
}

// Worked cases: "17-1" passes on its second digit '7'; "20-1" passes on its first digit; "16-1"
// fails; "17-2" fails on the release digit. At least four characters are read.
bool VersionPasses(const char* r) {
    // Compared with "17-1": the release digit must match; the first digit only
    // counts when it is greater, otherwise the second must be at least '7'.
    if (r[3] != '1')
        return false;
    if (quint8(r[0]) > quint8('1'))
        return true;
    return quint8(r[1]) >= quint8('7');
}

int CheckVersion(KobLink& link) {
    char reply[VersionReplySize] = {};
    const int result = ExchangeCommand(link, "v", reply, VersionReplySize, CommandFirstWaitMs, 2);
    // A missing or malformed reply is CommandRefused, kept apart from VersionRefused for an
    // identification that does not pass.
    if (result != KobInfoLength)
        return CommandRefused;
    NoteKobIdentification(QString::fromLatin1(reply, KobInfoLength));
    return VersionPasses(reply) ? CommandOk : VersionRefused;
}

int QueryBand(KobLink& link, char* copy, quint8& bandCode) {
    char reply[BandReplySize] = {};
    const int result = ExchangeCommand(link, "b", reply, BandReplySize, CommandFirstWaitMs, 2);
    // Needs exactly 21 characters with ':' third. The code is read from the first two digits, so
    // "1A:..." gives 26. The copy includes the terminator: 22 of 36 bytes.
    if (result == BandReplyLength && reply[2] == ':') {
        std::memcpy(copy, reply, size_t(result) + 1);
        bandCode = HexPairValue(reply);
        return CommandOk;
    }
    copy[0] = 0;
    bandCode = 0;
    return BandFailed;
}

#pragma once

#include "KobLink.h"

#include <QByteArray>
#include <QString>

// Frames of the KOB protocol: STX, printable payload, the payload's 8-bit sum as
// two upper-case hex digits, ETX. The KOB answers with a frame or with a single
// byte (0x06 accepted, anything else refused).

constexpr char KobStx = 0x02;
constexpr char KobEtx = 0x03;
constexpr char KobAck = 0x06;
constexpr char KobNak = 0x15;

// Collection of one reply: a 252-byte buffer of which at most 250 bytes are used.
constexpr int ReplyCollectSize = 252;
constexpr int ReplyCollectMax = 250;
// Every command waits this long for the first byte of its reply.
constexpr int CommandFirstWaitMs = 250;
// A reply that stops arriving for this long before it is complete is evaluated as it is.
constexpr int ReplyPieceWaitMs = 200;

// Each command's own reply buffer; a payload that does not fit (with its
// terminating zero) is no valid reply.
constexpr int VersionReplySize = 16;
constexpr int BandReplySize = 36;
constexpr int PollReplySize = 200;
constexpr int SingleByteReplySize = 4;

constexpr int KobInfoLength = 11;
constexpr int BandReplyLength = 21;

// Command results.
constexpr int CommandOk = 0;
constexpr int CommandRefused = 2;
constexpr int VersionRefused = 7;
constexpr int BandFailed = 8;

// Value of a hex digit as the KOB's peers read it: up to '9' c - 48, else c - 55
// (so only 0-9 and A-F read correctly).
quint8 HexDigitValue(char c);
quint8 HexPairValue(const char* twoDigits);
// The byte that two hex digits (upper or lower case) give, or -1 when either
// character is no hex digit: the data of a reply, where a wrong byte must never
// pass for the detector's.
int StrictHexPairValue(const char* twoDigits);

// Bytes as the trace shows them, every one of them: printable characters as they
// are, the others as <02>.
QString TraceBytes(const char* bytes, int count);

void SendFrame(KobLink& link, const char* payload);
// 0: nothing valid; 1: a single byte, in buffer[0]; else the payload length, with
// the payload zero-terminated in `buffer` (of `bufferSize` bytes).
int ReceiveReply(KobLink& link, char* buffer, int bufferSize, int firstWaitMs, int expectedSize);
bool CheckFrame(const char* collected);
int ExchangeCommand(KobLink& link, const char* payload, char* buffer, int bufferSize, int firstWaitMs,
                    int expectedSize);

int SendH(KobLink& link, char argument);
int SendParams(KobLink& link, quint8 b1, quint8 b2, quint8 b3, quint8 b4);
int SendRequest(KobLink& link, const char* requestText);
// `reply` has PollReplySize bytes.
int PollReply(KobLink& link, char* reply, int firstWaitMs);
// `text` has at least KobInfoLength + 1 bytes.
int QueryInfo(KobLink& link, char* text);
// The identification as text; empty when the KOB gave none.
QString QueryInfo(KobLink& link);
// The identification passes when it is at least "17-1" in the KOB's own sense.
bool VersionPasses(const char* identification);
int CheckVersion(KobLink& link);
// `copy` has BandReplySize bytes.
int QueryBand(KobLink& link, char* copy, quint8& bandCode);

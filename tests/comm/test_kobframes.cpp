// Frames and single commands against the simulated KOB on a virtual clock.
#include "CommTestSupport.h"
#include "comm/KobFrames.h"

#include <QtTest>

using Command = SimulatedKob::Command;
using Action = SimulatedKob::Action;
using Rule = SimulatedKob::Rule;

namespace {

// A device that keeps sending, one byte per line time, behind a driver that cannot
// hand the bytes over: its queue count or its read fails, or a read brings nothing.
// After GiveUpAfter wake-ups it falls silent, so that a collection that would not
// end by itself ends all the same and the test can tell.
class UnreadableStreamDriver : public KobDriverBase {
public:
    enum class Failure { QueueCount, Read, EmptyRead };
    // This cap is far above the two wake-ups the test allows. A collection that never stops
    // therefore ends with a count that fails the check, instead of hanging.
    static constexpr int GiveUpAfter = 100000;

    explicit UnreadableStreamDriver(Failure failure) : failure_(failure) {}

    bool openByDescription(const QByteArray&) override { return true; }
    void close() override {}
    // The count always claims one byte waiting, so a collector keeps finding data. Only the
    // QueueCount mode reports that the count itself failed.
    bool queueCount(quint32& count) override {
        count = 1;
        return failure_ != Failure::QueueCount;
    }
    bool enableReceiveEvent() override { return true; }
    // Each wake-up advances the virtual clock by one byte time and reports data. Once past the
    // cap, the driver sleeps the whole timeout and reports nothing.
    bool waitForReceived(int timeoutMs) override {
        if (++wakeUps > GiveUpAfter) {
            clock_.sleepMs(timeoutMs);
            return false;
        }
        clock_.sleepUntilUs(clock_.nowUs() + 191); // the next byte at 57600 baud
        return true;
    }
    // No byte is ever delivered. The call reports success only in EmptyRead mode, where it looks
    // like an empty read rather than a failed one.
    bool read(char*, quint32, quint32& countRead) override {
        countRead = 0;
        return failure_ == Failure::EmptyRead;
    }
    // Every write is accepted whole, so the command goes out and only the receive side misbehaves.
    bool write(const char*, quint32 count, quint32& countWritten) override {
        countWritten = count;
        return true;
    }
    KobClock& clock() override { return clock_; }

    // This counter is public so that the test can read how often the collector waited.
    int wakeUps = 0;

private:
    Failure failure_;
    VirtualKobClock clock_;
};

} // namespace

class TestKobFrames : public QObject {
    Q_OBJECT

private slots:
    // Every test starts on a new simulated setup whose link has already opened.
    void init() {
        sim = std::make_unique<SimulatedSetup>();
        QCOMPARE(sim->link.OpenKob(), KobOpenOk);
    }
    // The link is closed before the setup that owns its driver and clock is destroyed.
    void cleanup() {
        sim->link.CloseKob();
        sim.reset();
    }

    // A frame is STX, the payload, the sum of the payload bytes modulo 256 as two upper-case hex
    // digits, then ETX. Example: "h1" is 0x68 + 0x31 = 0x99, so the frame is "h199". For
    // "q01040006", the sum is 0x1FC, which gives "FC".
    void sendFrame_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("v") << QByteArray("v") << QByteArray("\x02v76\x03");
        QTest::newRow("Q") << QByteArray("Q") << QByteArray("\x02Q51\x03");
        QTest::newRow("h1") << QByteArray("h1") << QByteArray("\x02h199\x03");
        // The literal is split because "\x02b62" would be read as one hex escape that swallows the
        // b.
        QTest::newRow("b") << QByteArray("b")
                           << QByteArray("\x02"
                                         "b62\x03");
        QTest::newRow("q") << QByteArray("q01040006") << QByteArray("\x02q01040006FC\x03");
        QTest::newRow("read request")
            << QByteArray("Q011900123400000020") << QByteArray("\x02Q011900123400000020C8\x03");
        QTest::newRow("write request")
            << QByteArray("Q0219001234010010030A0B0C") << QByteArray("\x02Q0219001234010010030A0B0C22\x03");
    }
    // The frame must match in three places: the bytes the driver sent, the link's nul-terminated
    // transmit buffer, and its recorded length.
    void sendFrame() {
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, bytes);
        SendFrame(sim->link, payload.constData());
        QCOMPARE(sim->driver->sentBytes, bytes);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(sim->link.txBuffer)), bytes);
        QCOMPARE(int(sim->link.txLength), bytes.size());
    }

    // An empty payload sends nothing and does not purge. The earlier reply is left queued, byte
    // for byte.
    void sendFrame_emptyPayload_sendsNothingAndKeepsQueue() {
        SendFrame(sim->link, "v");
        sim->clock.sleepMs(50);
        const quint32 queued = sim->link.BytesQueued();
        QVERIFY(queued > 0);
        sim->driver->sentBytes.clear();
        SendFrame(sim->link, "");
        QVERIFY(sim->driver->sentBytes.isEmpty());
        QCOMPARE(sim->link.BytesQueued(), queued);
    }

    // The reply to "v" is left unread in the queue. Sending "b" purges it, so the reply collected
    // is the 21-character band reply with its colon at index 2, not leftover version bytes.
    void sendFrame_purgesLeftovers() {
        SendFrame(sim->link, "v");
        sim->clock.sleepMs(50);
        QVERIFY(sim->link.BytesQueued() > 0);
        SendFrame(sim->link, "b");
        char reply[BandReplySize];
        QCOMPARE(ReceiveReply(sim->link, reply, BandReplySize, 250, 2), 21);
        QCOMPARE(reply[2], ':');
    }

    // The result is the payload length for a valid frame, 0 for a rejected one, and 1 for a single
    // unframed byte. For "busy", '0' + '2' = 0x62 matches, so the call returns 2. "0263" is off by
    // one and is rejected. An empty payload with checksum "00" is rejected as well. A stray byte
    // on either side of the frame also rejects it.
    void receiveReply_data() {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("busy") << QByteArray("\x02"
                                            "0262\x03")
                              << 2 << QByteArray("02");
        QTest::newRow("wrong checksum") << QByteArray("\x02"
                                                      "0263\x03")
                                        << 0 << QByteArray();
        QTest::newRow("byte after ETX") << QByteArray("\x02"
                                                      "0262\x03x")
                                        << 0 << QByteArray();
        QTest::newRow("byte before STX") << QByteArray("x\x02"
                                                       "0262\x03")
                                         << 0 << QByteArray();
        QTest::newRow("empty payload") << QByteArray("\x02"
                                                     "00\x03")
                                       << 0 << QByteArray("");
        QTest::newRow("lower-case digits") << QByteArray("\x02"
                                                         "0A8b\x03")
                                           << 0 << QByteArray();
        QTest::newRow("upper-case digits") << QByteArray("\x02"
                                                         "0A71\x03")
                                           << 2 << QByteArray("0A");
        QTest::newRow("too short") << QByteArray("\x02\x03") << 0 << QByteArray();
        QTest::newRow("single byte") << QByteArray("\x15") << 1 << QByteArray("\x15");
    }
    void receiveReply() {
        QFETCH(QByteArray, raw);
        QFETCH(int, result);
        QFETCH(QByteArray, payload);
        sim->kob->addRule(Rule{Command::Poll, Action::Raw, raw});
        char reply[PollReplySize];
        // The buffer is filled with 'Z' so that a missing terminating zero would show in the
        // comparison of the payload as a string.
        memset(reply, 'Z', sizeof reply);
        QCOMPARE(ExchangeCommand(sim->link, "Q", reply, PollReplySize, 250, 2), result);
        // A single-byte reply is checked at its first byte only. A null expected payload means the
        // buffer content is not checked.
        if (result == 1)
            QCOMPARE(reply[0], payload.at(0));
        else if (!payload.isNull())
            QCOMPARE(QByteArray(reply), payload);
    }

    // The version reply arrives in pieces. A 150 ms gap stays under the 250 ms wait and yields the
    // 11-character payload. A 250 ms gap ends collection early and the reply is rejected.
    void receiveReply_inPieces_data() {
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<int>("result");
        QTest::newRow("pieces 150 ms apart are collected") << 150 << 11;
        QTest::newRow("a 250 ms pause cuts the reply") << 250 << 0;
    }
    void receiveReply_inPieces() {
        QFETCH(int, gapMs);
        QFETCH(int, result);
        sim->kob->addRule(Rule{Command::Version, Action::Pieces, {}, 0, 1, 3, gapMs});
        char reply[VersionReplySize];
        QCOMPARE(ExchangeCommand(sim->link, "v", reply, VersionReplySize, 250, 2), result);
    }

    void receiveReply_delayedPastFirstWait_isNoReply() {
        // The reply arrives after 300 ms, past the first wait, so the parameters command counts as
        // refused.
        sim->kob->addRule(Rule{Command::Params, Action::Delay, {}, 0, 1, 1, 0, 300});
        QCOMPARE(SendParams(sim->link, 8, 4, 0, 6), CommandRefused);
    }

    // A payload longer than the command's buffer is no valid reply and never
    // lands past the buffer.
    void receiveReply_payloadLongerThanBuffer_isRejected_data() {
        // The rows show that the version buffer holds 15 characters plus the terminating zero. A
        // 16-character payload is already rejected, as is a far longer one.
        QTest::addColumn<int>("payloadLength");
        QTest::addColumn<int>("result");
        QTest::newRow("fits with its zero") << 15 << 15;
        QTest::newRow("one too long") << 16 << 0;
        QTest::newRow("far too long") << 120 << 0;
    }
    void receiveReply_payloadLongerThanBuffer_isRejected() {
        QFETCH(int, payloadLength);
        QFETCH(int, result);
        sim->kob->addRule(Rule{Command::Version, Action::Replace, QByteArray(payloadLength, 'A')});
        // The buffer is larger than the size passed in. Every byte past VersionReplySize must
        // still be 'Z', so nothing was written beyond the stated size.
        char guarded[64];
        memset(guarded, 'Z', sizeof guarded);
        QCOMPARE(ExchangeCommand(sim->link, "v", guarded, VersionReplySize, 250, 2), result);
        for (int i = VersionReplySize; i < int(sizeof guarded); ++i)
            QCOMPARE(guarded[i], 'Z');
    }

    void receiveReply_cutAt250Bytes() {
        // The device sends 300 bytes: STX, 298 letters and ETX. Collection stops at 250 bytes and
        // the reply is rejected. After 100 ms, the other 300 - 250 = 50 bytes are still queued,
        // unread.
        sim->kob->addRule(Rule{Command::Poll, Action::Raw, "\x02" + QByteArray(298, 'A') + "\x03"});
        char reply[PollReplySize];
        QCOMPARE(ExchangeCommand(sim->link, "Q", reply, PollReplySize, 250, 2), 0);
        sim->clock.sleepMs(100);
        QCOMPARE(sim->link.BytesQueued(), 50u);
    }

    // The collection went on for as long as the device kept sending; one wake-up
    // that finds nothing is allowed (the purge may have taken what set the event).
    void receiveReply_unreadableStream_ends_data() {
        // The failure mode travels as an int and is cast back to the enum in the test.
        QTest::addColumn<int>("failure");
        QTest::newRow("queue count fails") << int(UnreadableStreamDriver::Failure::QueueCount);
        QTest::newRow("read fails") << int(UnreadableStreamDriver::Failure::Read);
        QTest::newRow("read brings nothing") << int(UnreadableStreamDriver::Failure::EmptyRead);
    }
    void receiveReply_unreadableStream_ends() {
        QFETCH(int, failure);
        auto driver = std::make_shared<UnreadableStreamDriver>(UnreadableStreamDriver::Failure(failure));
        KobLink link(driver);
        QCOMPARE(link.OpenKob(), KobOpenOk);
        char reply[PollReplySize];
        // The collection must end within two wake-ups, although the driver would keep reporting
        // data up to its cap.
        QCOMPARE(ExchangeCommand(link, "Q", reply, PollReplySize, CommandFirstWaitMs, 2), 0);
        QVERIFY2(driver->wakeUps <= 2, qPrintable(QString::number(driver->wakeUps)));
    }

    // Only a bare ACK gives 0. NAK, silence or an ordinary frame give 2. A frame whose payload is
    // the single byte 0x06 is also taken as acknowledgement.
    void singleByteCommands_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("result");
        QTest::newRow("ack") << int(Action::Ack) << QByteArray() << 0;
        QTest::newRow("nak") << int(Action::Nak) << QByteArray() << 2;
        QTest::newRow("silence") << int(Action::Silence) << QByteArray() << 2;
        QTest::newRow("a frame") << int(Action::Replace) << QByteArray("OK") << 2;
        QTest::newRow("a frame of the byte ACK") << int(Action::Replace) << QByteArray("\x06") << 0;
    }
    void singleByteCommands() {
        QFETCH(int, action);
        QFETCH(QByteArray, payload);
        QFETCH(int, result);
        // The same rule is installed for all three commands, so all of them must react alike.
        for (Command c : {Command::H, Command::Params, Command::Request})
            sim->kob->addRule(Rule{c, Action(action), payload});
        const qint64 before = sim->nowMs();
        QCOMPARE(SendH(sim->link, '1'), result);
        QCOMPARE(SendParams(sim->link, 0x01, 0x04, 0x00, 0x06), result);
        QCOMPARE(SendRequest(sim->link, "011900123400000020"), result);
        // Under silence, each of the three commands waits its full 250 ms, so at least 750 ms of
        // virtual time pass.
        if (Action(action) == Action::Silence)
            QVERIFY(sim->nowMs() - before >= 3 * 250);
        // The payloads show the encoding. SendH prefixes 'h'. SendParams writes 'q' and each byte
        // as two hex digits, so 0x01, 0x04, 0x00, 0x06 becomes "q01040006". SendRequest prefixes
        // 'Q'.
        QCOMPARE(sim->kob->payloads, (QList<QByteArray>{"h1", "q01040006", "Q011900123400000020"}));
    }

    // The rows pin down the result for each identification. Eleven characters are needed, and 10
    // or 12 give 2. Among 11-character ones, "16-1" and "17-2" give 7, while the others listed
    // give 0.
    void checkVersion_data() {
        QTest::addColumn<QByteArray>("identification");
        QTest::addColumn<int>("result");
        QTest::newRow("17-1") << QByteArray("17-1ABCDEFG") << 0;
        QTest::newRow("16-1") << QByteArray("16-1ABCDEFG") << 7;
        QTest::newRow("07-1") << QByteArray("07-1ABCDEFG") << 0;
        QTest::newRow("20-1") << QByteArray("20-1ABCDEFG") << 0;
        QTest::newRow("17-2") << QByteArray("17-2ABCDEFG") << 7;
        QTest::newRow("10 characters") << QByteArray("17-1ABCDEF") << 2;
        QTest::newRow("12 characters") << QByteArray("17-1ABCDEFGH") << 2;
        QTest::newRow("simulated KOB") << QByteArray(SimulatedKob::DefaultIdentification) << 0;
    }
    void checkVersion() {
        QFETCH(QByteArray, identification);
        QFETCH(int, result);
        sim->kob->identification = identification;
        QCOMPARE(CheckVersion(sim->link), result);
    }

    void checkVersion_nak_isNoAnswer() {
        // A NAK to the version command gives 2, the same result as an identification of the wrong
        // length.
        sim->kob->addRule(Rule{Command::Version, Action::Nak});
        QCOMPARE(CheckVersion(sim->link), 2);
    }

    // The identification must fit in KobInfoLength characters. When it does not, the result is 2
    // and the text is left empty. The overload that returns a QString gives the same text.
    void queryInfo() {
        char text[KobInfoLength + 1];
        QCOMPARE(QueryInfo(sim->link, text), 0);
        QCOMPARE(QByteArray(text), QByteArray("17-1 SIMKOB"));
        sim->kob->identification = "17-1 TOOLONGX";
        QCOMPARE(QueryInfo(sim->link, text), 2);
        QCOMPARE(text[0], '\0');
        sim->kob->identification = "17-1 SIMKOB";
        QCOMPARE(QueryInfo(sim->link), QString("17-1 SIMKOB"));
    }

    // A valid band reply is 21 characters with a colon at index 2. The code is the two hex digits
    // before it, so "1F" gives 0x1F. Any other shape gives 8, code 0 and an empty copy.
    void queryBand_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("band");
        QTest::newRow("1F") << QByteArray("1F:" + QByteArray(18, 'x')) << 0 << 0x1F;
        QTest::newRow("colon at index 3") << QByteArray("1F0:" + QByteArray(17, 'x')) << 8 << 0;
        QTest::newRow("20 characters") << QByteArray("1F:" + QByteArray(17, 'x')) << 8 << 0;
    }
    void queryBand() {
        QFETCH(QByteArray, reply);
        QFETCH(int, result);
        QFETCH(int, band);
        sim->kob->addRule(Rule{Command::Band, Action::Replace, reply});
        char copy[BandReplySize];
        // The code starts at 99 so the test can see it being reset to 0 on failure.
        quint8 code = 99;
        QCOMPARE(QueryBand(sim->link, copy, code), result);
        QCOMPARE(int(code), band);
        QCOMPARE(QByteArray(copy), result == 0 ? reply : QByteArray());
    }

    void queryBand_withoutReply_fails() {
        // With no reply at all, the band query fails with 8 and still zeroes the code.
        sim->kob->addRule(Rule{Command::Band, Action::Silence});
        char copy[BandReplySize];
        quint8 code = 99;
        QCOMPARE(QueryBand(sim->link, copy, code), 8);
        QCOMPARE(int(code), 0);
    }

    void pollReply_singleByte_emptiesBuffer() {
        // A NAK to a poll gives 2. The reply buffer is cleared to an empty string rather than
        // holding the single byte.
        sim->kob->addRule(Rule{Command::Poll, Action::Nak});
        char reply[PollReplySize];
        memset(reply, 'Z', sizeof reply);
        QCOMPARE(PollReply(sim->link, reply, 250), 2);
        QCOMPARE(reply[0], '\0');
    }

private:
    std::unique_ptr<SimulatedSetup> sim;
};

QTEST_GUILESS_MAIN(TestKobFrames)
#include "test_kobframes.moc"

// One block transaction against the simulated KOB on a virtual clock.
#include "CommTestSupport.h"
#include "UnpluggingKobDriver.h"
#include "comm/KobFrames.h"
#include "comm/Transaction.h"

#include <QtTest>

using Command = SimulatedKob::Command;
using Action = SimulatedKob::Action;
using Rule = SimulatedKob::Rule;
using Rules = QList<SimulatedKob::Rule>;
// Both types must be registered as metatypes before QTest::addColumn and QFETCH can carry them in
// data tables.
Q_DECLARE_METATYPE(Rules)
Q_DECLARE_METATYPE(Rule)

class TestTransaction : public QObject {
    Q_OBJECT

private slots:
    // Each test starts from a 32-byte read at address 0 of detector 0x1234 on a new simulated
    // setup.
    void init() {
        sim = std::make_unique<SimulatedSetup>();
        request = TransferRequest{};
        request.serial = 0x1234;
        request.address = 0;
        request.length = 32;
    }
    void cleanup() {
        // Every transaction, whether it succeeds or fails, must leave the link closed.
        QVERIFY(!sim->link.handle);
        sim.reset();
    }

    void blockRequestText() {
        TransferRequest read;
        read.sequence = 1;
        read.serial = 0x1234;
        read.length = 32;
        // The read text holds, in hex: sequence 01, the serial, 00 for a read, address 0000 and
        // length 20 (32).
        QCOMPARE(BlockRequestText(read), QByteArray("011900123400000020"));
        TransferRequest write;
        write.sequence = 2;
        write.serial = 0x1234;
        write.isWrite = 1;
        write.address = 16;
        write.length = 3;
        write.data[0] = 0x0A;
        write.data[1] = 0x0B;
        write.data[2] = 0x0C;
        // A write has flag 01, address 0010 (16) and length 03. Exactly `length` data bytes follow
        // it, as upper-case hex pairs.
        QCOMPARE(BlockRequestText(write), QByteArray("0219001234010010030A0B0C"));
    }

    void read_fetchesTheBlock() {
        // The transaction fills request.data, learns the band and counts the sequence up from 0 to
        // 1.
        QCOMPARE(RunTransaction(sim->link, request), TransactionOk);
        const auto& memory = sim->kob->detector(0x1234).memory;
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(request.data), 32),
                 QByteArray(reinterpret_cast<const char*>(memory.data()), 32));
        QCOMPARE(int(request.band), 8);
        QCOMPARE(int(request.sequence), 1);
        // The exchange goes in this order: identification "v", band query "b", "h1", the parameter
        // frame carrying band 08, the request prefixed by "Q", then three bare "Q" polls.
        QCOMPARE(sim->kob->payloads,
                 (QList<QByteArray>{"v", "b", "h1", "q08040006", "Q011900123400000020", "Q", "Q", "Q"}));
        // At least 400 ms of virtual time pass, the same 400 ms that the unplugging test allows
        // for the reset pulse.
        QVERIFY(sim->nowMs() >= 400);
    }

    void write_changesTheDetector() {
        request.isWrite = 1;
        request.address = 16;
        request.length = 3;
        request.data[0] = 0x0A;
        request.data[1] = 0x0B;
        request.data[2] = 0x0C;
        QCOMPARE(RunTransaction(sim->link, request), TransactionOk);
        const auto& memory = sim->kob->detector(0x1234).memory;
        // Bytes 16 and 18 are the first and last of the three bytes written.
        QCOMPARE(memory[16], quint8(0x0A));
        QCOMPARE(memory[18], quint8(0x0C));
        QVERIFY(sim->kob->payloads.contains("Q0119001234010010030A0B0C"));
    }

    void noKob_sendsNothing() {
        // Without an attached KOB the open fails before a single byte reaches the driver.
        sim->kob->attached = false;
        QCOMPARE(RunTransaction(sim->link, request), TransactionOpenFailed);
        QVERIFY(sim->driver->sentBytes.isEmpty());
    }

    void refusedFirmware_sendsNothingElse() {
        sim->kob->identification = "16-1 SIMKOB";
        QCOMPARE(RunTransaction(sim->link, request), TransactionFirmwareRefused);
        // A refused firmware stops the exchange right after "v".
        QCOMPARE(sim->kob->payloads, QList<QByteArray>{"v"});
    }

    // Only an identification frame naming other firmware is a KOB too old; anything
    // else at the port is no KOB answering. Either way nothing follows the "v".
    void identification_data() {
        QTest::addColumn<Rule>("rule");
        QTest::addColumn<QByteArray>("identification");
        QTest::addColumn<int>("result");
        const QByteArray current = SimulatedKob::DefaultIdentification;
        QTest::newRow("silence") << Rule{Command::Version, Action::Silence} << current
                                 << TransactionNoKobAnswer;
        QTest::newRow("a byte that is no frame")
            << Rule{Command::Version, Action::Raw, "x"} << current << TransactionNoKobAnswer;
        QTest::newRow("NAK") << Rule{Command::Version, Action::Nak} << current << TransactionNoKobAnswer;
        QTest::newRow("a frame with a faulty checksum")
            << Rule{Command::Version, Action::BadChecksum} << current << TransactionNoKobAnswer;
        QTest::newRow("a frame that is no identification")
            << Rule{Command::Version, Action::Replace, "HELLO"} << current << TransactionNoKobAnswer;
        // An identification delayed to twice CommandFirstWaitMs counts as no answer. The row "slow
        // but in time" below, at half of it, still succeeds.
        QTest::newRow("too slow") << Rule{Command::Version,      Action::Delay, {}, 0, 1, 1, 0,
                                          2 * CommandFirstWaitMs}
                                  << current << TransactionNoKobAnswer;
        QTest::newRow("older firmware") << Rule{Command::Other, Action::Silence} << QByteArray("16-1 SIMKOB")
                                        << TransactionFirmwareRefused;
        QTest::newRow("another release") << Rule{Command::Other, Action::Silence} << QByteArray("17-2 SIMKOB")
                                         << TransactionFirmwareRefused;
        QTest::newRow("current firmware, slow but in time")
            << Rule{Command::Version, Action::Delay, {}, 0, 1, 1, 0, CommandFirstWaitMs / 2} << current
            << TransactionOk;
    }
    void identification() {
        QFETCH(Rule, rule);
        QFETCH(QByteArray, identification);
        QFETCH(int, result);
        sim->kob->addRule(rule);
        sim->kob->identification = identification;
        QCOMPARE(RunTransaction(sim->link, request), result);
        // A failed identification must never be followed by another frame.
        if (result != TransactionOk)
            QCOMPARE(sim->kob->payloads, QList<QByteArray>{"v"});
    }

    void bandLearnedOnce() {
        // A valid band reply is two characters, a colon and 18 more. Here it yields band 0x1F,
        // which then appears in the parameter frame as "q1F040006".
        sim->kob->addRule(Rule{Command::Band, Action::Replace, "1F:" + QByteArray(18, 'x')});
        QCOMPARE(RunTransaction(sim->link, request), TransactionOk);
        QVERIFY(sim->kob->payloads.contains("q1F040006"));
        QCOMPARE(int(request.band), 0x1F);
        // A second transaction on the same link reuses the learned band, so the KOB sees only one
        // band query.
        QCOMPARE(RunTransaction(sim->link, request), TransactionOk);
        QCOMPARE(sim->kob->count(Command::Band), 1);
    }

    void bandFailure_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("no reply") << int(Action::Silence) << QByteArray();
        // This reply has the same 21 characters as a valid one, but the colon is moved one place
        // to the right, so it is taken as malformed.
        QTest::newRow("malformed") << int(Action::Replace) << QByteArray("1F0:" + QByteArray(17, 'x'));
        QTest::newRow("NAK") << int(Action::Nak) << QByteArray();
    }
    void bandFailure() {
        QFETCH(int, action);
        QFETCH(QByteArray, payload);
        sim->kob->addRule(Rule{Command::Band, Action(action), payload});
        QCOMPARE(RunTransaction(sim->link, request), TransactionBandFailed);
        // After a failed band query nothing more is sent, and request.band stays 0.
        QCOMPARE(sim->kob->payloads, (QList<QByteArray>{"v", "b"}));
        QCOMPARE(int(request.band), 0);
    }

    void tooLong_stillCountsTheSequence() {
        // A 65-byte request is refused before "h" is sent, but the sequence has already advanced
        // to 1.
        request.length = 65;
        QCOMPARE(RunTransaction(sim->link, request), TransactionTooLong);
        QCOMPARE(int(request.sequence), 1);
        QCOMPARE(sim->kob->count(Command::H), 0);
    }

    void notAcknowledged_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("sent");
        // The second value is how many frames the KOB received, the refused one included. For
        // example, a NAK on the parameter frame leaves v, b, h1 and q, which is 4.
        QTest::newRow("h") << int(Command::H) << 3;
        QTest::newRow("q") << int(Command::Params) << 4;
        QTest::newRow("request") << int(Command::Request) << 5;
    }
    void notAcknowledged() {
        QFETCH(int, command);
        QFETCH(int, sent);
        sim->kob->addRule(Rule{Command(command), Action::Nak});
        QCOMPARE(RunTransaction(sim->link, request), TransactionNotAcknowledged);
        QCOMPARE(sim->kob->payloads.size(), sent);
    }

    // Replies of the poll and the transaction's result.
    void pollReplies_data() {
        QTest::addColumn<Rules>("rules");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("trace");
        using R = SimulatedKob::Rule;
        // One "05" poll reply ends the transaction with result 12.
        QTest::newRow("gives up") << QList<R>{R{Command::Poll, Action::Replace, "05"}} << 12 << QString();
        // Fifty failed polls are still tolerated and the transaction succeeds. The fifty-first
        // failure ends it with result 12.
        QTest::newRow("50 failed polls")
            << QList<R>{R{Command::Poll, Action::Silence, {}, 0, 50}} << 0 << QString();
        QTest::newRow("51 failed polls")
            << QList<R>{R{Command::Poll, Action::Silence, {}, 0, 51}} << 12 << QString();
        QTest::newRow("NAKs count as failed")
            << QList<R>{R{Command::Poll, Action::Nak, {}, 0, 51}} << 12 << QString();
        // A two-byte reply that means nothing known is traced as the decimal values of its bytes
        // run together: 'A' is 65 and 'B' is 66, giving 6566, and 0xC4 and 0x41 give 196 and 65,
        // that is 19665. Polling then goes on to success.
        QTest::newRow("other pair") << QList<R>{R{Command::Poll, Action::Replace, "AB"}} << 0
                                    << QString("Other reply, 2 bytes: 6566");
        QTest::newRow("other pair beyond ASCII") << QList<R>{R{Command::Poll, Action::Replace, "\xC4\x41"}}
                                                 << 0 << QString("Other reply, 2 bytes: 19665");
        // A 5-character reply is traced and skipped, and polling goes on.
        QTest::newRow("short payload") << QList<R>{R{Command::Poll, Action::Replace, "ABCDE"}} << 0
                                       << QString("Reply length is not 2 or >=10");
        QTest::newRow("20 characters") << QList<R>{R{Command::Poll, Action::Replace, QByteArray(20, '0')}}
                                       << 13 << QString("Unknown R/W parameter");
        QTest::newRow("unknown kind")
            << QList<R>{R{Command::Poll, Action::UnknownKind}} << 13 << QString("Unknown R/W parameter");
        QTest::newRow("wrong length data")
            << QList<R>{R{Command::Poll, Action::WrongLengthData}} << 13 << QString();
        // Three faulty frames, whether by checksum or by stray bytes before STX, are outlasted,
        // and the transaction succeeds.
        QTest::newRow("faulty checksum")
            << QList<R>{R{Command::Poll, Action::BadChecksum, {}, 0, 3}} << 0 << QString();
        QTest::newRow("bytes before STX")
            << QList<R>{R{Command::Poll, Action::BytesBeforeStx, {}, 0, 3}} << 0 << QString();
        // A reply that comes in 5-byte pieces 150 ms apart is put back together.
        QTest::newRow("pieces") << QList<R>{R{Command::Poll, Action::Pieces, {}, 0, -1, 5, 150}} << 0
                                << QString();
    }
    void pollReplies() {
        QFETCH(Rules, rules);
        QFETCH(int, result);
        QFETCH(QString, trace);
        for (const auto& rule : rules)
            sim->kob->addRule(rule);
        TraceCapture traces;
        QCOMPARE(RunTransaction(sim->link, request), result);
        // Rows with an empty trace check only the result.
        if (!trace.isEmpty())
            QCOMPARE(traces.count(trace), 1);
    }

    void dataReplyLength_data() {
        QTest::addColumn<int>("characters");
        QTest::addColumn<int>("result");
        QTest::newRow("37") << 37 << 13;
        QTest::newRow("38") << 38 << 0;
        QTest::newRow("40") << 40 << 13;
    }
    void dataReplyLength() {
        QFETCH(int, characters);
        QFETCH(int, result);
        request.length = 3;
        // The record is 32 header characters followed by 8 data characters, 40 in all. For a
        // 3-byte read, 38 characters carry exactly 3 bytes. A cut of 37 splits a byte, and 40
        // carries one byte more than was asked, so both fail with result 13.
        const QByteArray record = QByteArray(24, '0') + "02" + QByteArray(6, '0') + "0A0B0C0D";
        sim->kob->addRule(Rule{Command::Poll, Action::Replace, record.left(characters)});
        QCOMPARE(RunTransaction(sim->link, request), result);
        if (result == 0)
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(request.data), 3), QByteArray("\x0A\x0B\x0C"));
    }

    // Every data character must be a hex digit: the pair rule would make a byte of
    // anything (":" reads as 10, "@" as 9, "ZZ" as 35*16+35).
    void dataCharacters_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("upper case") << QByteArray("0A0BFF") << TransactionOk << QByteArray("\x0A\x0B\xFF");
        QTest::newRow("lower case") << QByteArray("0a0bff") << TransactionOk << QByteArray("\x0A\x0B\xFF");
        QTest::newRow("ZZ") << QByteArray("ZZ0BFF") << TransactionReplyError << QByteArray();
        QTest::newRow("G") << QByteArray("0A0G0C") << TransactionReplyError << QByteArray();
        QTest::newRow("colon after the digits")
            << QByteArray("0A:B0C") << TransactionReplyError << QByteArray();
        QTest::newRow("at sign before the letters")
            << QByteArray("0A0B0@") << TransactionReplyError << QByteArray();
        QTest::newRow("blank") << QByteArray("0A0B0 ") << TransactionReplyError << QByteArray();
        QTest::newRow("beyond ASCII") << QByteArray("0A\xC4"
                                                    "0C")
                                      << TransactionReplyError << QByteArray();
    }
    void dataCharacters() {
        QFETCH(QByteArray, data);
        QFETCH(int, result);
        QFETCH(QByteArray, bytes);
        request.length = 3;
        // Filling request.data with 0x77 first shows whether a failed reply copied any byte into
        // it.
        std::fill(std::begin(request.data), std::end(request.data), quint8(0x77));
        const QByteArray record = QByteArray(24, '0') + "02" + QByteArray(6, '0') + data;
        sim->kob->addRule(Rule{Command::Poll, Action::Replace, record});
        QCOMPARE(RunTransaction(sim->link, request), result);
        // A faulty reply leaves nothing of itself behind.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(request.data), 3),
                 result == TransactionOk ? bytes : QByteArray(3, '\x77'));
    }

    // An outcome without data completes a write; a read it answers has received
    // nothing, which is a faulty reply, never a success with the old data.
    void acknowledgementWithoutData_data() {
        QTest::addColumn<int>("isWrite");
        QTest::addColumn<Rule>("rule");
        QTest::addColumn<int>("result");
        // The "03" at offset 24, where the data records carry "02", is followed by no data
        // characters.
        const QByteArray acknowledgement = QByteArray(24, '0') + "03" + QByteArray(6, '0');
        QTest::newRow("write acknowledged")
            << 1 << Rule{Command::Poll, Action::Replace, acknowledgement} << 0;
        QTest::newRow("read answered by an acknowledgement")
            << 0 << Rule{Command::Poll, Action::Replace, acknowledgement} << 13;
        QTest::newRow("read answered by the detector's own acknowledgement")
            << 0 << Rule{Command::Poll, Action::NoData} << 13;
    }
    void acknowledgementWithoutData() {
        QFETCH(int, isWrite);
        QFETCH(Rule, rule);
        QFETCH(int, result);
        request.isWrite = quint8(isWrite);
        request.length = 3;
        request.data[0] = 0x77;
        sim->kob->addRule(rule);
        QCOMPARE(RunTransaction(sim->link, request), result);
        // In every row, including the successful write, request.data keeps its 0x77.
        QCOMPARE(request.data[0], quint8(0x77));
    }

    void unknownDetector_timesOut() {
        request.serial = 0x4321;
        // An unknown serial ends as no answer within 2000 ms of virtual time.
        QCOMPARE(RunTransaction(sim->link, request), TransactionNoAnswer);
        QVERIFY(sim->nowMs() < 2000);
    }

    // A KOB that never stops answering busy (or anything else that is not counted
    // as a failure) ends the poll loop after a minute of polling.
    void endlessPolls_endAfterTheTimeLimit_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("busy") << QByteArray("02");
        QTest::newRow("other pair") << QByteArray("AB");
        QTest::newRow("short payload") << QByteArray("ABCDE");
    }
    void endlessPolls_endAfterTheTimeLimit() {
        QFETCH(QByteArray, payload);
        // The replacement applies to every poll, so the poll loop never sees a success.
        sim->kob->addRule(Rule{Command::Poll, Action::Replace, payload, 0, -1});
        QCOMPARE(RunTransaction(sim->link, request), TransactionNoAnswer);
        // The loop ends at the time limit and less than 2000 ms after it.
        QVERIFY(sim->nowMs() >= PollTimeLimitMs);
        QVERIFY(sim->nowMs() < PollTimeLimitMs + 2000);
    }

    void failedPollsMixedWithBusy_stillEndAtTheFailureLimit() {
        // Busy answers between failures do not reset the count of failures.
        sim->kob->addRule(Rule{Command::Poll, Action::Silence, {}, 0, 51});
        // The detector gives 30 busy answers in addition to the 51 silent polls.
        sim->kob->detector(0x1234).busyPolls = 30;
        QCOMPARE(RunTransaction(sim->link, request), TransactionNoAnswer);
    }

    // Whatever exchange the KOB is pulled out in, the transaction ends at once as a
    // KOB that is not there, not as what a failed exchange would mean otherwise.
    void unpluggedMidTransaction_endsAsNotFound_data() {
        QTest::addColumn<int>("frame");
        QTest::addColumn<QByteArray>("lastPayload");
        // The frame number counts frames written: 1 is "v", 2 is "b", 3 is "h", 4 is "q", 5 is the
        // request and 6 to 8 are the polls. The frame being written when the KOB is pulled never
        // arrives, so the last payload received is the one before it.
        QTest::newRow("during v (else: firmware refused)") << 1 << QByteArray();
        QTest::newRow("during b (else: band failed)") << 2 << QByteArray("v");
        QTest::newRow("during h (else: not acknowledged)") << 3 << QByteArray("b");
        QTest::newRow("during the request") << 5 << QByteArray("q08040006");
        QTest::newRow("during the first poll (else: 51 polls)") << 6 << QByteArray("Q011900123400000020");
        QTest::newRow("during the last poll") << 8 << QByteArray("Q");
    }
    void unpluggedMidTransaction_endsAsNotFound() {
        QFETCH(int, frame);
        QFETCH(QByteArray, lastPayload);
        // The unplugging driver wraps the simulated driver and pulls the KOB while frame `frame`
        // is written. The link runs over the wrapper.
        auto unplugging = std::make_shared<UnpluggingKobDriver>(sim->driver, frame);
        KobLink link(unplugging);
        QCOMPARE(RunTransaction(link, request), TransactionOpenFailed);
        QVERIFY(unplugging->unplugged());
        QCOMPARE(unplugging->framesWritten, frame);
        // When the KOB is pulled during "v", nothing was received at all, so the expected last
        // payload is empty.
        QCOMPARE(sim->kob->payloads.isEmpty() ? QByteArray() : sim->kob->payloads.last(), lastPayload);
        QVERIFY(!link.handle);
        // The reset pulse and at most the polls before the unplugging, no waiting out.
        QVERIFY2(sim->nowMs() < 400 + 8 * CommandFirstWaitMs, qPrintable(QString::number(sim->nowMs())));
    }

    // A USB-serial adapter hands each reply over only once its latency timer has
    // run out: every reply of a transaction waits that long once (the 100-byte
    // outcome record too: its first 62 bytes fill a packet that goes at once), and
    // the link waits not a moment longer.
    void adapterLatency_costsOneTimerPerReply_data() {
        QTest::addColumn<int>("latencyMs");
        QTest::newRow("ideal adapter") << 0;
        QTest::newRow("1 ms") << 1;
        QTest::newRow("16 ms, the default") << 16;
    }
    void adapterLatency_costsOneTimerPerReply() {
        QFETCH(int, latencyMs);
        // A second setup with no latency runs the same request on its own clock and serves as the
        // baseline.
        SimulatedSetup ideal;
        TransferRequest idealRequest = request;
        QCOMPARE(RunTransaction(ideal.link, idealRequest), TransactionOk);

        sim->driver->latencyMs = latencyMs;
        QCOMPARE(RunTransaction(sim->link, request), TransactionOk);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(request.data), 32),
                 QByteArray(reinterpret_cast<const char*>(idealRequest.data), 32));
        const qint64 replies = sim->kob->payloads.size();
        // Eight frames go out and each gets exactly one reply.
        QCOMPARE(replies, 8);
        // The extra virtual time is exactly one latency per reply, 8 × 16 ms = 128 ms at the
        // default setting.
        QCOMPARE(sim->clock.nowUs() - ideal.clock.nowUs(), replies * latencyMs * 1000);
    }

private:
    std::unique_ptr<SimulatedSetup> sim;
    TransferRequest request;
};

// The tests run without a GUI application object.
QTEST_GUILESS_MAIN(TestTransaction)
#include "test_transaction.moc"

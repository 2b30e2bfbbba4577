// Transfer sessions against the simulated KOB on a virtual clock.
#include "CommTestSupport.h"
#include "comm/Session.h"

#include <QtTest>
#include <cstring>

using Command = SimulatedKob::Command;
using Action = SimulatedKob::Action;
using Rule = SimulatedKob::Rule;

namespace {

// Polls of one successful run: the detector's busy answers, then the outcome.
constexpr int PollsPerRun = 3;

// Returns the bytes from first to last, both included, so the length is last - first + 1; for
// example 0 to 66 gives 67 bytes. The quint8 pointer is cast to char because QByteArray takes char
// data.
QByteArray bytesOf(const quint8* data, int first, int last) {
    return QByteArray(reinterpret_cast<const char*>(data) + first, last - first + 1);
}

} // namespace

// Each test runs RunSession over a new simulated setup and a new ProgData, then checks the session
// result, the request texts and traces the KOB saw, the image bytes and the marks the session
// left.
class TestSession : public QObject {
    Q_OBJECT

private slots:
    // Both objects are built again for every test, so marks, image bytes and detector memory never
    // carry over between tests. Serial 0x1234 is the detector whose memory the tests compare
    // against.
    void init() {
        sim = std::make_unique<SimulatedSetup>();
        data = std::make_unique<ProgData>();
        request = TransferRequest{};
        request.serial = 0x1234;
    }
    void cleanup() {
        // Every session, whatever its result, must leave the link closed.
        QVERIFY(!sim->link.handle);
        data.reset();
        sim.reset();
    }

    // With no byte marked, the session returns before opening the KOB, so opens stays 0, and it
    // traces exactly one line.
    void nothingMarked_opensNoKob() {
        TraceCapture traces;
        QCOMPARE(RunSession(*data, request, sim->link), SessionNothingToTransfer);
        QCOMPARE(sim->kob->opens, 0);
        QCOMPARE(traces.lines, QStringList{"Nothing to read/write from/to memory"});
    }

    void fullRead_inFourRuns() {
        markRead();
        TraceCapture traces;
        QCOMPARE(RunSession(*data, request, sim->link), SessionDone);
        // The 92 marked bytes (67 + 25) go in four runs. Sequence 01 reads 0x20 bytes at 0x0000,
        // 02 reads 0x20 at 0x0020, 03 reads the 3 bytes 64 to 66 at 0x0040, and 04 reads 0x19 (25)
        // bytes at 0x0070 (112). No run is longer than 32 bytes, and no run bridges the unmarked
        // gap from 67 to 111.
        QCOMPARE(requests(), (QList<QByteArray>{"011900123400000020", "021900123400002020",
                                                "03190012340000400"
                                                "3",
                                                "04190012340000701"
                                                "9"}));
        const auto& memory = sim->kob->detector(0x1234).memory;
        QCOMPARE(bytesOf(data->Image, 0, 66), bytesOf(memory.data(), 0, 66));
        QCOMPARE(bytesOf(data->Image, 112, 136), bytesOf(memory.data(), 112, 136));
        // Byte 67 is not marked, so the image keeps the 0 it started with.
        QCOMPARE(data->Image[67], quint8(0));
        QCOMPARE(data->Marks[0], quint8(ProgData::MarkRead));
        QCOMPARE(data->Marks[136], quint8(ProgData::MarkRead));
        // One success trace for each of the four runs.
        QCOMPARE(traces.count("KOB_OK Read of data"), 4);
        QCOMPARE(traces.lines.last(), QString("COMM_END"));
    }

    void write_sendsTheImageOfEachRun() {
        data->Image[20] = 0x42;
        data->Image[61] = 0x24;
        // These are two separate runs of 9 and 30 bytes, split by the unmarked bytes 29 to 31.
        // Each run opens the KOB once, which gives the two opens checked below.
        data->SetMarks(20, 28, ProgData::MarkToWrite);
        data->SetMarks(32, 61, ProgData::MarkToWrite);
        request.isWrite = 1;
        TraceCapture traces;
        QCOMPARE(RunSession(*data, request, sim->link), SessionDone);
        QCOMPARE(sim->kob->opens, 2);
        const auto& memory = sim->kob->detector(0x1234).memory;
        QCOMPARE(bytesOf(memory.data(), 20, 28), bytesOf(data->Image, 20, 28));
        QCOMPARE(bytesOf(memory.data(), 32, 61), bytesOf(data->Image, 32, 61));
        // Byte 29 lies between the two runs and keeps the detector's own value.
        QCOMPARE(memory[29], quint8(36)); // not marked, not written
        QCOMPARE(data->Marks[20], quint8(ProgData::MarkWritten));
        QCOMPARE(data->Marks[61], quint8(ProgData::MarkWritten));
        QCOMPARE(traces.count("KOB_OK write OK"), 2);
    }

    void firstRunTimesOutTwice_endsWithTimeout() {
        markRead();
        // The detector stays silent, so the first run never succeeds.
        sim->kob->detector(0x1234).answers = false;
        TraceCapture traces;
        QCOMPARE(RunSession(*data, request, sim->link), SessionTimeout);
        QCOMPARE(traces.notes(),
                 (QStringList{"Try once more", "COMM_TIMEOUT (Tried 2 times without connection to device)"}));
        // The retry asks for the same block at address 0000 again, but under the next sequence
        // number, 02.
        QCOMPARE(requests(), (QList<QByteArray>{"011900123400000020", "021900123400000020"}));
        // Nothing was read, so the whole image stays zero and the first mark is still MarkToRead.
        QCOMPARE(bytesOf(data->Image, 0, 255), QByteArray(256, '\0'));
        QCOMPARE(data->Marks[0], quint8(ProgData::MarkToRead));
    }

    void secondRunTimesOutOnce_goesOn() {
        markRead();
        // The rule passes over the PollsPerRun polls of the first run and then replaces the next
        // poll reply with "05". The second run therefore times out once. The trace shows no "Try
        // once more" note, which this session gives only for the first run.
        sim->kob->addRule(Rule{Command::Poll, Action::Replace, "05", PollsPerRun});
        TraceCapture traces;
        QCOMPARE(RunSession(*data, request, sim->link), SessionDone);
        QCOMPARE(traces.count("KOB_CONFIG_REPLY_TIMEOUT"), 1);
        QCOMPARE(traces.count("Try once more"), 0);
    }

    // Told once per run that succeeded, with its bytes already marked; a run tried
    // again is told once, a session that gives up tells nothing of the failed run.
    void runDone_followsEachSuccessfulRun_data() {
        QTest::addColumn<bool>("answers");
        QTest::addColumn<QList<int>>("markedAtEachCall");
        // The callback fires after each run that succeeds: 32 marked bytes after run 1, 64 after
        // run 2 (retried but reported once), 67 after the 3-byte run and 92 after the 25-byte run.
        // A silent detector gives no call at all.
        QTest::newRow("second run retried once") << true << QList<int>{32, 64, 67, 92};
        QTest::newRow("detector silent") << false << QList<int>{};
    }
    void runDone_followsEachSuccessfulRun() {
        QFETCH(bool, answers);
        QFETCH(QList<int>, markedAtEachCall);
        markRead();
        sim->kob->detector(0x1234).answers = answers;
        sim->kob->addRule(Rule{Command::Poll, Action::Replace, "05", PollsPerRun});
        QList<int> marked;
        // The marks are counted on a copy, so the callback touches nothing in data while the
        // session runs.
        RunSession(*data, request, sim->link, [&] {
            ProgData copy;
            std::memcpy(copy.Marks, data->Marks, ProgData::ImageSize);
            marked.append(copy.CountMarks(ProgData::MarkRead));
        });
        QCOMPARE(marked, markedAtEachCall);
    }

    void writeTimeout_triesOnceMore() {
        data->SetMarks(20, 28, ProgData::MarkToWrite);
        request.isWrite = 1;
        // The first poll of the only run is replaced by "05". The session notes "Try once more"
        // once, retries the run and still ends as done.
        sim->kob->addRule(Rule{Command::Poll, Action::Replace, "05"});
        TraceCapture traces;
        QCOMPARE(RunSession(*data, request, sim->link), SessionDone);
        QCOMPARE(traces.count("Try once more"), 1);
    }

    // Nothing that answers as a KOB ends the session at once, as no KOB would.
    void noKobAnswer_endsTheSessionAtOnce() {
        markRead();
        // Every identification answer is a lone raw byte with no frame. The session gives up after
        // the first open and sends nothing but "v".
        sim->kob->addRule(Rule{Command::Version, Action::Raw, "\xFF", 0, -1});
        QCOMPARE(RunSession(*data, request, sim->link), SessionNoKobAnswer);
        QCOMPARE(sim->kob->opens, 1);
        QCOMPARE(sim->kob->payloads, QList<QByteArray>{"v"});
    }

    void replyErrorsCountFromTheLastSuccess() {
        // The 64 marked bytes make two runs.
        data->SetMarks(0, 63, ProgData::MarkToRead);
        sim->kob->addRule(Rule{Command::Poll, Action::WrongLengthData, {}, 0, 2});
        sim->kob->addRule(Rule{Command::Poll, Action::WrongLengthData, {}, 1, 2});
        TraceCapture traces;
        QCOMPARE(RunSession(*data, request, sim->link), SessionDone);
        // Four faulty replies in all is more than the three that end a session (see
        // thirdReplyError_endsWithTimeout). The session still completes, so the count must restart
        // after each run that succeeds.
        QCOMPARE(traces.count("CONFIG_REPLY_ERROR"), 4);
    }

    void thirdReplyError_endsWithTimeout() {
        markRead();
        // The rule spoils every poll reply, so the third reply error ends the session.
        sim->kob->addRule(Rule{Command::Poll, Action::UnknownKind, {}, 0, -1});
        TraceCapture traces;
        QCOMPARE(RunSession(*data, request, sim->link), SessionTimeout);
        QCOMPARE(traces.count("CONFIG_REPLY_ERROR"), 3);
        QCOMPARE(traces.lines.last(), QString("COMM_TIMEOUT because iReplyErrorCount >=3!"));
    }

    // A data character that is no hex digit spoils the reply, never a byte: the run
    // is tried again as after any faulty reply, and given up after the third.
    void nonHexData_isRetriedAsAReplyError_data() {
        QTest::addColumn<QByteArray>("characters");
        QTest::addColumn<int>("times");
        QTest::addColumn<int>("result");
        // The second value is how many replies the rule spoils, and -1 spoils all of them. With 32
        // bytes marked there is one run.
        QTest::newRow("once: the next try brings the bytes") << QByteArray("ZZ") << 1 << SessionDone;
        QTest::newRow("twice") << QByteArray("0:") << 2 << SessionDone;
        QTest::newRow("every time: given up") << QByteArray("G1") << -1 << SessionTimeout;
    }
    void nonHexData_isRetriedAsAReplyError() {
        QFETCH(QByteArray, characters);
        QFETCH(int, times);
        QFETCH(int, result);
        data->SetMarks(0, 31, ProgData::MarkToRead);
        sim->kob->addRule(Rule{Command::Poll, Action::NonHexData, characters, 0, times});
        TraceCapture traces;
        QCOMPARE(RunSession(*data, request, sim->link), result);
        // When every reply is spoiled, the number of error traces is capped at
        // SessionMaxReplyErrors.
        QCOMPARE(traces.count("CONFIG_REPLY_ERROR"), times < 0 ? SessionMaxReplyErrors : times);
        const auto& memory = sim->kob->detector(0x1234).memory;
        if (result == SessionDone) {
            QCOMPARE(bytesOf(data->Image, 0, 31), bytesOf(memory.data(), 0, 31));
        } else {
            // A run that was given up leaves the image zero and the marks unchanged.
            QCOMPARE(bytesOf(data->Image, 0, 31), QByteArray(32, '\0'));
            QCOMPARE(data->Marks[0], quint8(ProgData::MarkToRead));
        }
    }

    void timeoutReplyErrorTimeout_endsWithTimeout() {
        markRead();
        // One run meets three kinds of failure in turn. The first try times out, the second gets a
        // reply of the wrong length, and every later poll gets "05". All three tries open the KOB,
        // which gives three opens, and the session ends as a timeout.
        sim->kob->addRule(Rule{Command::Poll, Action::Replace, "05"});
        sim->kob->addRule(Rule{Command::Poll, Action::WrongLengthData});
        // Passes over the busy answers of the second try, whose outcome the rule above spoils.
        sim->kob->addRule(Rule{Command::Poll, Action::Replace, "05", PollsPerRun - 1, -1});
        QCOMPARE(RunSession(*data, request, sim->link), SessionTimeout);
        QCOMPARE(sim->kob->opens, 3);
    }

    void kobUnpluggedAfterFirstRun_keepsWhatWasRead() {
        markRead();
        // The KOB vanishes after its first open, so only the first 32-byte run gets through.
        sim->kob->unplugAfterOpens = 1;
        QCOMPARE(RunSession(*data, request, sim->link), SessionKobNotFound);
        const auto& memory = sim->kob->detector(0x1234).memory;
        QCOMPARE(bytesOf(data->Image, 0, 31), bytesOf(memory.data(), 0, 31));
        QCOMPARE(data->Marks[31], quint8(ProgData::MarkRead));
        QCOMPARE(data->Marks[32], quint8(ProgData::MarkToRead));
        QCOMPARE(data->Image[32], quint8(0));
        // Cursor is set back to 0 before counting, so the count covers the whole image. That is 92
        // marked bytes less the 32 already read, which leaves 60.
        data->Cursor = 0;
        QCOMPARE(data->CountMarks(ProgData::MarkToRead), 67 + 25 - 32);
    }

    void refusedFirmware_endsAtOnce() {
        markRead();
        // An identification naming other firmware ends the session after one open, with no retry.
        sim->kob->identification = "16-1 SIMKOB";
        QCOMPARE(RunSession(*data, request, sim->link), SessionKobFirmwareTooOld);
        QCOMPARE(sim->kob->opens, 1);
    }

    // A KOB that keeps refusing ends the session after three tries of the run.
    void refusals_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("transaction");
        // The third value is the transaction result that the session traces for each refused try.
        // Each try opens the KOB again, so opens equals SessionMaxRefusals.
        QTest::newRow("request not acknowledged") << int(Command::H) << int(Action::Nak) << 2;
        QTest::newRow("band query failed") << int(Command::Band) << int(Action::Silence) << 8;
    }
    void refusals() {
        QFETCH(int, command);
        QFETCH(int, action);
        QFETCH(int, transaction);
        markRead();
        sim->kob->addRule(Rule{Command(command), Action(action), {}, 0, -1});
        TraceCapture traces;
        QCOMPARE(RunSession(*data, request, sim->link), SessionTimeout);
        QCOMPARE(sim->kob->opens, SessionMaxRefusals);
        QCOMPARE(traces.count(QString("default: iSessionResult=%1").arg(transaction)), SessionMaxRefusals);
        QCOMPARE(data->Marks[0], quint8(ProgData::MarkToRead));
    }

    void refusalOnce_isRetried() {
        markRead();
        sim->kob->addRule(Rule{Command::Params, Action::Nak});
        sim->kob->addRule(Rule{Command::Band, Action::Silence, {}, 3});
        TraceCapture traces;
        QCOMPARE(RunSession(*data, request, sim->link), SessionDone);
        // The refused parameter frame is traced once as result 2. The retried run then completes
        // the session.
        QCOMPARE(traces.count("default: iSessionResult=2"), 1);
    }

private:
    void markRead() {
        // This marks 0 to 66 and 112 to 136, 92 bytes in all. Other tests rely on these giving
        // runs of 32, 32, 3 and 25 bytes.
        data->ClearMarks();
        data->SetMarks(0, 66, ProgData::MarkToRead);
        data->SetMarks(112, 136, ProgData::MarkToRead);
    }
    // The block request texts the KOB received, in order.
    QList<QByteArray> requests() const {
        // Only the block requests are kept, and mid(1) drops the leading command letter. For
        // example, "Q011900123400000020" becomes "011900123400000020".
        QList<QByteArray> texts;
        for (const QByteArray& payload : sim->kob->payloads)
            if (SimulatedKob::classify(payload) == Command::Request)
                texts << payload.mid(1);
        return texts;
    }

    // Both are rebuilt in init for every test.
    std::unique_ptr<SimulatedSetup> sim;
    std::unique_ptr<ProgData> data;
    TransferRequest request;
};

// The tests run without a GUI application object.
QTEST_GUILESS_MAIN(TestSession)
#include "test_session.moc"

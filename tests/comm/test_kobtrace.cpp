// The trace of a transfer kept for support: what it records, how far back, and the
// file it is saved as.
#include "CommTestSupport.h"
#include "TestFiles.h"
#include "comm/KobFrames.h"
#include "comm/KobTraceLog.h"
#include "comm/Transaction.h"
#include "config/Progdata.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QDateTime Started(QDate(2026, 3, 15), QTime(10, 15, 0), Qt::UTC);

QStringList texts(const KobTraceLog& log) {
    QStringList list;
    for (const KobTraceLog::Line& line : log.lines())
        list.append(line.text);
    return list;
}

} // namespace

class TestKobTrace : public QObject {
    Q_OBJECT

private slots:
    void file_headerAndLines() {
        KobTraceLog log;
        log.restart(Started);
        log.identification = QStringLiteral("17-1 SIMKOB");
        log.port = QStringLiteral("/dev/ttyUSB0");
        log.transfer = QStringLiteral("Read of detector 4660");
        log.append(0, QStringLiteral("Try once more"));
        log.append(13250, QStringLiteral("COMM_END"));
        QCOMPARE(log.text(QStringLiteral("Detvik 1.0.0")),
                 QByteArray("Detvik communication trace\n"
                            "Program: Detvik 1.0.0\n"
                            "Transfer: Read of detector 4660\n"
                            "KOB identification: 17-1 SIMKOB\n"
                            "KOB port: /dev/ttyUSB0\n"
                            "Transfer started: 2026-03-15T10:15:00Z\n"
                            "Trace lines: 2\n"
                            "\n"
                            "       0 ms  Try once more\n"
                            "   13250 ms  COMM_END\n"));
    }

    // A KOB that keeps sending rubbish must not make the trace grow without end:
    // the newest lines stay, and the file says how many went before them.
    void ring_keepsTheNewestLines_data() {
        QTest::addColumn<int>("appended");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QString>("countLine");
        QTest::newRow("fewer than the bound") << 2 << QStringList{"1", "2"} << "Trace lines: 2\n";
        QTest::newRow("as many as the bound") << 3 << QStringList{"1", "2", "3"} << "Trace lines: 3\n";
        QTest::newRow("more than the bound")
            << 5 << QStringList{"3", "4", "5"} << "Trace lines: 3 (the 2 lines before them were dropped)\n";
    }
    void ring_keepsTheNewestLines() {
        QFETCH(int, appended);
        QFETCH(QStringList, kept);
        QFETCH(QString, countLine);
        KobTraceLog log(3);
        log.restart(Started);
        for (int i = 1; i <= appended; ++i)
            log.append(i, QString::number(i));
        QCOMPARE(texts(log), kept);
        QVERIFY(QString::fromUtf8(log.text("Detvik")).contains(countLine));
        // The next transfer starts afresh.
        log.restart(Started);
        QVERIFY(log.lines().empty());
        QCOMPARE(log.droppedLines(), 0);
    }

    // While a recording runs, every trace line lands in its log with the time on the
    // link's clock, and the KOB's identification and port with them; once it ends,
    // nothing more does.
    void recording_keepsTheTraceOfATransaction() {
        SimulatedSetup sim;
        sim.kob->addRule(
            SimulatedKob::Rule{SimulatedKob::Command::Poll, SimulatedKob::Action::Replace, "07"});
        TransferRequest request;
        request.serial = 0x1234;
        request.length = 8;
        KobTraceLog log;
        const qint64 startMs = 1000;
        sim.clock.sleepUntilUs(startMs * 1000);
        {
            KobTraceRecording recording(log, sim.link.clock(), Started);
            QCOMPARE(RunTransaction(sim.link, request), TransactionOk);
        }
        QCOMPARE(log.startedAt(), Started);
        const QStringList lines = texts(log);
        // Every frame sent, in order, and every reply whole right after it.
        QStringList sent;
        for (const QByteArray& payload : sim.kob->payloads)
            sent.append("Sent: " +
                        TraceBytes(SimulatedKob::frame(payload), int(SimulatedKob::frame(payload).size())));
        QCOMPARE(lines.filter(QRegularExpression("^Sent: ")), sent);
        const auto received = [](const QByteArray& bytes) {
            return "Received: " + TraceBytes(bytes.constData(), int(bytes.size()));
        };
        const int identified = int(lines.indexOf(received(SimulatedKob::frame("17-1 SIMKOB"))));
        QCOMPARE(identified, 1);
        const int replaced = int(lines.indexOf(received(SimulatedKob::frame("07"))));
        QVERIFY(replaced > identified);
        QCOMPARE(lines.at(replaced + 1), QStringLiteral("Other reply, 2 bytes: 4855"));
        // After the reset pulse, the first exchange.
        QVERIFY(log.lines().front().ms >= 400);
        QVERIFY(log.lines().back().ms <= sim.nowMs() - startMs);
        QCOMPARE(log.identification, QStringLiteral("17-1 SIMKOB"));
        QCOMPARE(log.port, QStringLiteral("/dev/ttyUSB0"));

        KobTrace(QStringLiteral("after the transfer"));
        NoteKobIdentification(QStringLiteral("99-9 OTHER"));
        QCOMPARE(texts(log), lines);
        QCOMPARE(log.identification, QStringLiteral("17-1 SIMKOB"));
    }

    // A reply that is no frame goes into the trace whole, as it came: that is how
    // a KOB's answers are learnt.
    void replyThatIsNoFrame_isTracedWhole_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("line");
        QTest::newRow("control bytes and text") << QByteArray("\xFF"
                                                              "ab<\x02",
                                                              5)
                                                << "Received: <FF>ab<3C><02>";
        QTest::newRow("a frame cut short") << QByteArray("\x02"
                                                         "17-1 SIM")
                                           << "Received: <02>17-1 SIM";
        QTest::newRow("a single byte") << QByteArray("\x15") << "Received: <15>";
    }
    void replyThatIsNoFrame_isTracedWhole() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, line);
        SimulatedSetup sim;
        sim.kob->addRule(
            SimulatedKob::Rule{SimulatedKob::Command::Version, SimulatedKob::Action::Raw, reply});
        TransferRequest request;
        request.serial = 0x1234;
        request.length = 8;
        KobTraceLog log;
        {
            KobTraceRecording recording(log, sim.link.clock(), Started);
            QCOMPARE(RunTransaction(sim.link, request), TransactionNoKobAnswer);
        }
        QCOMPARE(texts(log).filter("Received: "), QStringList{line});
    }

    // A recording inside another takes the lines until it ends; then the outer one
    // records again.
    void recordings_nest() {
        VirtualKobClock clock;
        KobTraceLog outer;
        KobTraceLog inner;
        KobTraceRecording outerRecording(outer, clock, Started);
        KobTrace(QStringLiteral("one"));
        {
            KobTraceRecording innerRecording(inner, clock, Started);
            KobTrace(QStringLiteral("two"));
        }
        KobTrace(QStringLiteral("three"));
        QCOMPARE(texts(outer), (QStringList{"one", "three"}));
        QCOMPARE(texts(inner), QStringList{"two"});
    }

    // Saved as the program saves configurations: a target that is no regular file
    // is refused and left alone, an existing file is replaced whole.
    void save_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<int>("problem");
        QTest::newRow("new file") << "trace.txt" << true << int(FileProblem::Kind::None);
        QTest::newRow("existing file") << "old.txt" << true << int(FileProblem::Kind::None);
        QTest::newRow("a folder") << "folder" << false << int(FileProblem::Kind::NotRegularFile);
        QTest::newRow("in a missing folder")
            << "missing/trace.txt" << false << int(FileProblem::Kind::System);
    }
    void save() {
        QFETCH(QString, target);
        QFETCH(bool, saved);
        QFETCH(int, problem);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        QFile old(dir.filePath("old.txt"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(5000, 'o'));
        old.close();
        KobTraceLog log;
        log.restart(Started);
        log.append(7, QStringLiteral("COMM_END"));

        FileProblem why;
        QCOMPARE(log.save(dir.filePath(target), QStringLiteral("Detvik 1.0.0"), &why), saved);
        QCOMPARE(int(why.kind), problem);
        if (saved)
            QCOMPARE(fileBytes(dir.filePath(target)), log.text(QStringLiteral("Detvik 1.0.0")));
        QCOMPARE(fileBytes(dir.filePath("old.txt")).size(),
                 target == "old.txt" ? log.text("Detvik 1.0.0").size() : 5000);
        QVERIFY(QFileInfo(dir.filePath("folder")).isDir());
    }
};

QTEST_GUILESS_MAIN(TestKobTrace)
#include "test_kobtrace.moc"

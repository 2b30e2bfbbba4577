// The one choice of a driver: the endpoint a face gives decides which KOB the link
// talks to. "PTY" stands for a pseudo-terminal's device, "MISSING" for a device
// that does not exist.
#include "PseudoTerminal.h"
#include "comm/KobDrivers.h"
#include "comm/KobLink.h"

#include <QTemporaryDir>
#include <QtTest>

// Registering these enum types as Qt metatypes lets QTest use them as data columns and compare
// them with QTEST and QCOMPARE.
Q_DECLARE_METATYPE(KobPresence::State)
Q_DECLARE_METATYPE(KobOpenProblem::Kind)

class TestKobDrivers : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the training flag, the port text handed to the driver, the presence it should
    // report, the port it should report the KOB at, and the problem opening should leave. In
    // training, the port is ignored, even one that does not exist.
    void endpointChoosesTheKob_data() {
        QTest::addColumn<bool>("training");
        QTest::addColumn<QString>("port");
        QTest::addColumn<KobPresence::State>("presence");
        QTest::addColumn<QString>("presentAt");
        QTest::addColumn<KobOpenProblem::Kind>("openProblem");
        QTest::newRow("training: the simulated KOB, at no port")
            << true << "" << KobPresence::State::Present << "" << KobOpenProblem::Kind::None;
        QTest::newRow("training wins over a port")
            << true << "MISSING" << KobPresence::State::Present << "" << KobOpenProblem::Kind::None;
        QTest::newRow("a named port is opened") << false << "PTY" << KobPresence::State::Present << "PTY"
                                                << KobOpenProblem::Kind::None;
        QTest::newRow("a named port that does not exist")
            << false << "MISSING" << KobPresence::State::Absent << "" << KobOpenProblem::Kind::NotFound;
    }

    void endpointChoosesTheKob() {
        QFETCH(bool, training);
        QFETCH(QString, port);
        QFETCH(QString, presentAt);
        // The pseudo-terminal supplies a device that exists. The fresh temporary directory
        // supplies a path, "no-such-kob", that nothing has created.
        PseudoTerminal pty;
        QVERIFY(pty.isValid());
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The lambda takes the text by value because QString::replace changes it in place. For
        // example, "PTY" becomes the pseudo-terminal's slave name. An empty text stays empty, so
        // rows without a port still compare equal.
        const auto resolve = [&](QString text) {
            return text.replace("PTY", pty.slaveName).replace("MISSING", dir.filePath("no-such-kob"));
        };
        // The driver is chosen from the training flag and the resolved port alone, and it must
        // never come back null.
        const std::shared_ptr<KobDriver> driver = MakeKobDriver({training, resolve(port)});
        QVERIFY(driver);
        const KobPresence presence = driver->lookForKob(QByteArray(KobLink::Description));
        QTEST(presence.state, "presence");
        QCOMPARE(presence.port, resolve(presentAt));

        QFETCH(KobOpenProblem::Kind, openProblem);
        // Opening must succeed exactly in the rows that expect no problem.
        QCOMPARE(driver->openByDescription(QByteArray(KobLink::Description)),
                 openProblem == KobOpenProblem::Kind::None);
        const KobOpenProblem problem = driver->lastOpenProblem();
        QCOMPARE(problem.kind, openProblem);
        // A problem must name the port that was asked for, after resolving. That port is only
        // checked when opening failed.
        if (openProblem != KobOpenProblem::Kind::None)
            QCOMPARE(problem.port, resolve(port));
        // The driver is closed in every row, including rows where opening failed.
        driver->close();
    }
};

QTEST_GUILESS_MAIN(TestKobDrivers)
#include "test_kobdrivers.moc"

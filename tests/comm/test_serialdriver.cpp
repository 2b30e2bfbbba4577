// The serial driver against a pseudo-terminal, which has no modem-control lines.
#include "CommTestSupport.h"
#include "PseudoTerminal.h"
#include "comm/KobFrames.h"
#include "comm/SerialKobDriver.h"

#include <QElapsedTimer>
#include <QtTest>
#include <cerrno>
#include <sys/stat.h>

Q_DECLARE_METATYPE(KobOpenProblem::Kind)

class TestSerialDriver : public QObject {
    Q_OBJECT

private slots:
    void init() {
        pty = std::make_unique<PseudoTerminal>();
        QVERIFY(pty->isValid());
        driver = std::make_shared<SerialKobDriver>(pty->slaveName);
    }
    void cleanup() {
        driver.reset();
        pty.reset();
    }

    void namedPort_opensWithTheKobLineSettings() {
        KobLink link(driver);
        QCOMPARE(link.OpenKob(), KobOpenOk);
        QVERIFY(!driver->hasModemLines());
        termios settings{};
        QCOMPARE(::tcgetattr(pty->slave, &settings), 0);
        QCOMPARE(::cfgetospeed(&settings), speed_t(B57600));
        QCOMPARE(settings.c_cflag & CSIZE, tcflag_t(CS8));
        QVERIFY(settings.c_cflag & CSTOPB);
        QVERIFY(!(settings.c_cflag & PARENB));
        QVERIFY(!(settings.c_cflag & CRTSCTS));
        QVERIFY(!(settings.c_iflag & (IXON | IXOFF)));
    }

    void dtrWithoutModemLines_isNoFailure() {
        QVERIFY(driver->openByDescription(KobLink::Description));
        QVERIFY(driver->raiseDtr());
        QVERIFY(driver->lowerDtr());
    }

    void write_reachesThePeer() {
        KobLink link(driver);
        QCOMPARE(link.OpenKob(), KobOpenOk);
        QCOMPARE(link.WriteText("\x02v76\x03"), 5u);
        QCOMPARE(pty->receive(2000), QByteArray("\x02v76\x03"));
    }

    void waitReadAndQueueCount() {
        KobLink link(driver);
        QCOMPARE(link.OpenKob(), KobOpenOk);
        QCOMPARE(link.BytesQueued(), 0u);
        pty->send("abc");
        QVERIFY(link.WaitForData(5000));
        waitForQueued(link, 3);
        QCOMPARE(link.BytesQueued(), 3u);
        char buffer[8] = {};
        QCOMPARE(link.ReadAvailable(buffer, 2), 2u);
        QCOMPARE(QByteArray(buffer, 2), QByteArray("ab"));
        QCOMPARE(link.BytesQueued(), 1u);
        QCOMPARE(link.ReadAvailable(buffer, 8), 1u);
        QCOMPARE(buffer[0], 'c');
    }

    void waitWithoutData_timesOut() {
        KobLink link(driver);
        QCOMPARE(link.OpenKob(), KobOpenOk);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!link.WaitForData(100));
        QVERIFY(timer.elapsed() >= 90);
    }

    // The event resets itself: bytes already reported do not wake the next wait,
    // bytes that arrived since then (seen by a queue count) do.
    void waitIsAutoReset() {
        KobLink link(driver);
        QCOMPARE(link.OpenKob(), KobOpenOk);
        pty->send("x");
        QVERIFY(link.WaitForData(5000));
        QVERIFY(!link.WaitForData(50));
        pty->send("y");
        waitForQueued(link, 2);
        QVERIFY(link.WaitForData(0));
    }

    // A port whose device goes away (the KOB pulled out) fails its exchanges and says
    // that it is lost; a port that merely stays quiet is not.
    void unpluggedPort_isLost() {
        KobLink link(driver);
        QCOMPARE(link.OpenKob(), KobOpenOk);
        QVERIFY(!link.WaitForData(20));
        QVERIFY(!link.KobLost());
        pty->unplug();
        QCOMPARE(CheckVersion(link), CommandRefused);
        QVERIFY(link.KobLost());
        link.CloseKob();
        QVERIFY(!link.KobLost());
        QCOMPARE(link.OpenKob(), KobOpenFailed);
        QCOMPARE(driver->lastOpenProblem().kind, KobOpenProblem::Kind::NotFound);
    }

    // A named port is there as long as its device is; without a name the KOB is
    // looked for by its description, and this machine has none.
    void lookForKob() {
        QCOMPARE(driver->lookForKob(KobLink::Description),
                 (KobPresence{KobPresence::State::Present, pty->slaveName}));
        pty->unplug();
        QCOMPARE(driver->lookForKob(KobLink::Description), (KobPresence{KobPresence::State::Absent, {}}));
        QCOMPARE(SerialKobDriver().lookForKob(KobLink::Description).state, KobPresence::State::Absent);
    }

    void purge_discardsEverythingQueued() {
        KobLink link(driver);
        QCOMPARE(link.OpenKob(), KobOpenOk);
        pty->send(QByteArray(300, 'z'));
        waitForQueued(link, 300);
        TraceCapture traces;
        QVERIFY(link.PurgeReceived());
        QCOMPARE(link.BytesQueued(), 0u);
        QCOMPARE(traces.lines.first(), QString("Purging 300 bytes."));
    }

    // The problem names the port and the system's reason.
    void missingPort_failsToOpen() {
        auto missing = std::make_shared<SerialKobDriver>("/dev/detvik-no-such-port");
        KobLink link(missing);
        TraceCapture traces;
        QCOMPARE(link.OpenKob(), KobOpenFailed);
        QVERIFY(!link.handle);
        QVERIFY(traces.lines.join('\n').contains("/dev/detvik-no-such-port"));
        QCOMPARE(missing->lastOpenProblem().kind, KobOpenProblem::Kind::NotFound);
        QCOMPARE(missing->lastOpenProblem().port, QStringLiteral("/dev/detvik-no-such-port"));
        QCOMPARE(missing->lastOpenProblem().reason, qt_error_string(ENOENT));
    }

    // Another program that has the KOB open (a second Detvik, a terminal program)
    // holds it: that is said, never the remedy for missing permissions.
    void portHeldByAnotherProgram_isInUse() {
        QSerialPort other(pty->slaveName);
        QVERIFY2(other.open(QIODevice::ReadWrite), qPrintable(other.errorString()));
        QVERIFY(!driver->openByDescription(KobLink::Description));
        QCOMPARE(driver->lastOpenProblem().kind, KobOpenProblem::Kind::InUse);
        QCOMPARE(driver->lastOpenProblem().port, pty->slaveName);
        other.close();
        QVERIFY(driver->openByDescription(KobLink::Description));
    }

    void openFailureKind_data() {
        QTest::addColumn<QSerialPort::SerialPortError>("error");
        QTest::addColumn<bool>("mayUseDevice");
        QTest::addColumn<KobOpenProblem::Kind>("kind");
        QTest::newRow("no such port")
            << QSerialPort::DeviceNotFoundError << true << KobOpenProblem::Kind::NotFound;
        QTest::newRow("refused, device not ours")
            << QSerialPort::PermissionError << false << KobOpenProblem::Kind::AccessDenied;
        // Root, or a user of the device's group: a refusal means that someone holds it.
        QTest::newRow("refused, device ours")
            << QSerialPort::PermissionError << true << KobOpenProblem::Kind::InUse;
        QTest::newRow("anything else") << QSerialPort::OpenError << true << KobOpenProblem::Kind::Other;
    }
    void openFailureKind() {
        QFETCH(QSerialPort::SerialPortError, error);
        QFETCH(bool, mayUseDevice);
        QFETCH(KobOpenProblem::Kind, kind);
        QCOMPARE(SerialKobDriver::openFailureKind(error, mayUseDevice), kind);
    }

    void noKobAttached_failsToOpen() {
        QVERIFY(SerialKobDriver::findPortByDescription(KobLink::Description).isEmpty());
        KobLink link(std::make_shared<SerialKobDriver>());
        TraceCapture traces;
        QCOMPARE(link.OpenKob(), KobOpenFailed);
        QCOMPARE(traces.lines,
                 QStringList{"No serial port with the description \"Tarv KOB - Active USB Interface\" "
                             "found."});
    }

    void portWithoutPermission_namesTheRemedy() {
        if (::geteuid() == 0)
            QSKIP("root may open any port");
        QCOMPARE(::chmod(pty->slaveName.toLocal8Bit().constData(), 0), 0);
        TraceCapture traces;
        QVERIFY(!driver->openByDescription(KobLink::Description));
        // The messages name the port and the remedy for a refused one.
        QCOMPARE(driver->lastOpenProblem().kind, KobOpenProblem::Kind::AccessDenied);
        QCOMPARE(driver->lastOpenProblem().port, pty->slaveName);
        QVERIFY2(traces.lines.join('\n').contains(pty->slaveName), qPrintable(traces.lines.join('\n')));
    }

private:
    static void waitForQueued(KobLink& link, quint32 count) {
        for (int i = 0; i < 100 && link.BytesQueued() < count; ++i)
            link.WaitForData(50);
    }

    std::unique_ptr<PseudoTerminal> pty;
    std::shared_ptr<SerialKobDriver> driver;
};

QTEST_GUILESS_MAIN(TestSerialDriver)
#include "test_serialdriver.moc"

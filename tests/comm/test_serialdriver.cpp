// The serial driver against a pseudo-terminal, which has no modem-control lines.
#include "CommTestSupport.h"
#include "PseudoTerminal.h"
#include "comm/KobFrames.h"
#include "comm/SerialKobDriver.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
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

    // One port, two links (two programs, or two windows of one): the second is told
    // that the port is in use and sends nothing, until the first has closed it.
    void twoLinksOnOnePort_theSecondIsRefused() {
        KobLink first(driver);
        auto secondDriver = std::make_shared<SerialKobDriver>(pty->slaveName);
        KobLink second(secondDriver);
        QCOMPARE(first.OpenKob(), KobOpenOk);
        QCOMPARE(second.OpenKob(), KobOpenFailed);
        QVERIFY(!second.handle);
        QCOMPARE(secondDriver->lastOpenProblem().kind, KobOpenProblem::Kind::InUse);
        QCOMPARE(secondDriver->lastOpenProblem().port, pty->slaveName);
        QCOMPARE(second.WriteText("\x02v76\x03"), 0u);
        QCOMPARE(pty->receive(100), QByteArray());
        first.CloseKob();
        QCOMPARE(second.OpenKob(), KobOpenOk);
        QCOMPARE(second.WriteText("\x02v76\x03"), 5u);
        QCOMPARE(pty->receive(2000), QByteArray("\x02v76\x03"));
    }

    // A program that claims the device with its advisory lock (as terminal programs
    // do) holds it: the link does not use the port beside it.
    void portLockedByAnotherProgram_isInUse() {
        const int other = ::open(QFile::encodeName(pty->slaveName).constData(), O_RDWR | O_NOCTTY);
        QVERIFY(other >= 0);
        QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), 0);
        KobLink link(driver);
        QCOMPARE(link.OpenKob(), KobOpenFailed);
        QCOMPARE(driver->lastOpenProblem().kind, KobOpenProblem::Kind::InUse);
        QCOMPARE(driver->lastOpenProblem().port, pty->slaveName);
        QCOMPARE(pty->receive(100), QByteArray());
        ::close(other);
        QCOMPARE(link.OpenKob(), KobOpenOk);
    }

    // While the link has the port no other program gets it: the device refuses a
    // further open (for an ordinary user) or its advisory lock is taken; closing the
    // link gives both back.
    void openLink_claimsThePortUntilItCloses() {
        KobLink link(driver);
        QCOMPARE(link.OpenKob(), KobOpenOk);
        const QByteArray path = QFile::encodeName(pty->slaveName);
        int other = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (other >= 0) {
            QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), -1);
            QCOMPARE(errno, EWOULDBLOCK);
            ::close(other);
        } else {
            QCOMPARE(errno, EBUSY);
        }
        link.CloseKob();
        other = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(other >= 0);
        QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), 0);
        ::close(other);
    }

    // A path that is no serial port is named as such, not by the system's reason
    // for a failed line set-up ("Inappropriate ioctl for device").
    void pathThatIsNoSerialPort_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("regular file") << "file";
        QTest::newRow("folder") << "folder";
        QTest::newRow("/dev/null") << "/dev/null";
        QTest::newRow("/dev/zero") << "/dev/zero";
    }
    void pathThatIsNoSerialPort() {
        QFETCH(QString, path);
        QTemporaryDir dir;
        if (path == "file") {
            path = dir.filePath("port.txt");
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("unchanged");
        } else if (path == "folder") {
            path = dir.path();
        }
        auto notSerial = std::make_shared<SerialKobDriver>(path);
        KobLink link(notSerial);
        QCOMPARE(link.OpenKob(), KobOpenFailed);
        QVERIFY(!link.handle);
        QCOMPARE(notSerial->lastOpenProblem().kind, KobOpenProblem::Kind::NotSerial);
        QCOMPARE(notSerial->lastOpenProblem().port, path);
        QVERIFY(!SerialKobDriver::isSerialDevice(path));
        if (path.endsWith("port.txt")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("unchanged"));
        }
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

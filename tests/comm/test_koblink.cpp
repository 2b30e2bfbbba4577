// The link's own rules, on a scripted driver that records every call.
#include "CommTestSupport.h"

#include <QtTest>

namespace {

// Records each driver call as a text line in `calls`, and stamps the DTR calls with the virtual
// clock's time, so tests can compare whole call sequences; queueCount is the only override that
// records nothing.
class ScriptedDriver : public KobDriverBase {
public:
    // Time moves only when this driver sleeps, that is, when a wait times out.
    VirtualKobClock virtualClock;
    QStringList calls;
    bool present = true;
    bool lowerDtrFails = false;
    bool endless = false; // the device keeps sending whatever is read
    QByteArray queued;
    // One-shot: the next wait returns true at once without moving the clock, then the flag clears.
    bool signalNext = false;

    bool openByDescription(const QByteArray& description) override {
        calls << "open:" + QString::fromLatin1(description);
        return present;
    }
    void close() override { calls << "close"; }
    bool setBaudRate(quint32 baud) override {
        calls << QString("baud:%1").arg(baud);
        return true;
    }
    bool setDataCharacteristics(quint8 w, quint8 s, quint8 p) override {
        calls << QString("data:%1,%2,%3").arg(w).arg(s).arg(p);
        return true;
    }
    bool setFlowControl(quint16 f, char x, char y) override {
        calls << QString("flow:%1,%2,%3").arg(f).arg(int(x)).arg(int(y));
        return true;
    }
    bool raiseDtr() override {
        calls << QString("dtr+@%1").arg(virtualClock.nowMs());
        return true;
    }
    bool lowerDtr() override {
        calls << QString("dtr-@%1").arg(virtualClock.nowMs());
        return !lowerDtrFails;
    }
    bool setTimeouts(quint32 r, quint32 w) override {
        calls << QString("timeouts:%1,%2").arg(r).arg(w);
        return true;
    }
    // Reports the queue size without recording a call, so purge tests see only their reads.
    bool queueCount(quint32& count) override {
        count = quint32(queued.size());
        return true;
    }
    bool enableReceiveEvent() override {
        calls << "event";
        return true;
    }
    bool waitForReceived(int timeoutMs) override {
        calls << QString("wait:%1").arg(timeoutMs);
        if (signalNext) {
            signalNext = false;
            return true;
        }
        // A timed-out wait costs its whole time-out, so WaitForData(250) moves the clock from 0 to
        // 250.
        virtualClock.sleepMs(timeoutMs);
        return false;
    }
    bool read(char* buffer, quint32 count, quint32& countRead) override {
        calls << QString("read:%1").arg(count);
        // Capped by both the request and the queue: with 300 queued and 250 asked, 250 are copied.
        countRead = qMin<quint32>(count, quint32(queued.size()));
        memcpy(buffer, queued.constData(), countRead);
        if (!endless)
            queued.remove(0, int(countRead));
        return true;
    }
    bool write(const char* bytes, quint32 count, quint32& countWritten) override {
        calls << "write:" + QString::fromLatin1(bytes, int(count));
        countWritten = count;
        return true;
    }
    KobClock& clock() override { return virtualClock; }
};

} // namespace

class TestKobLink : public QObject {
    Q_OBJECT

private slots:
    // A fresh driver and link for every test, so `calls` starts empty and the clock starts at 0.
    void init() {
        driver = std::make_shared<ScriptedDriver>();
        link = std::make_unique<KobLink>(driver);
    }
    void cleanup() {
        link.reset();
        driver.reset();
    }

    // The test fixes the exact order and arguments of the set-up calls: the port is opened by its
    // description, then given 57600 baud, data characteristics 8,2,0 and flow 0,0,0, then DTR is
    // lowered at time 0 and the receive event is enabled last.
    void openSetsTheLineUp() {
        QCOMPARE(link->OpenKob(), KobOpenOk);
        QCOMPARE(driver->calls, (QStringList{"open:Tarv KOB - Active USB Interface", "baud:57600",
                                             "data:8,2,0", "flow:0,0,0", "dtr-@0", "event"}));
        QVERIFY(link->handle);
        QVERIFY(link->rxEvent);
    }

    // Without a device no handle is kept, so closing has nothing to do and makes no driver call.
    void openWithoutKob_closeMakesNoDriverCall() {
        driver->present = false;
        QCOMPARE(link->OpenKob(), KobOpenFailed);
        QVERIFY(!link->handle);
        driver->calls.clear();
        link->CloseKob();
        QVERIFY(driver->calls.isEmpty());
    }

    // The handle exists before DTR fails, so the failed open still leaves the link open, and only
    // CloseKob closes the port.
    void failingDtrWhileOpening_failsButStaysOpenUntilClosed() {
        driver->lowerDtrFails = true;
        QCOMPARE(link->OpenKob(), KobOpenFailed);
        QVERIFY(link->handle);
        link->CloseKob();
        QVERIFY(!link->handle);
        QCOMPARE(driver->calls.last(), QString("close"));
    }

    // On a link that was never opened, every operation returns its neutral value, and
    // PurgeReceived reports success. A clock still at 0 shows that PulseDtr did not sleep either.
    void closedLink_makesNoDriverCall() {
        char buffer[8];
        QVERIFY(!link->WaitForData(1000));
        QCOMPARE(link->ReadAvailable(buffer, 8), 0u);
        QCOMPARE(link->BytesQueued(), 0u);
        QCOMPARE(link->WriteText("v"), 0u);
        QVERIFY(link->PurgeReceived());
        link->PulseDtr();
        link->SetTimeouts(10, 100);
        link->CloseKob();
        QVERIFY(driver->calls.isEmpty());
        QCOMPARE(driver->virtualClock.nowMs(), 0);
    }

    // DTR goes up at 0 and down at 100, and the call returns at 400, 300 ms after the line was
    // lowered.
    void pulseDtr_takes400ms() {
        link->OpenKob();
        driver->calls.clear();
        link->PulseDtr();
        QCOMPARE(driver->calls, (QStringList{"dtr+@0", "dtr-@100"}));
        QCOMPARE(driver->virtualClock.nowMs(), 400);
    }

    // Each row expects the smaller of the queued count and the maximum.
    void readAvailable_data() {
        QTest::addColumn<int>("queued");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("expected");
        QTest::newRow("more queued than asked") << 300 << 250 << 250;
        QTest::newRow("fewer queued") << 20 << 250 << 20;
        QTest::newRow("none queued") << 0 << 250 << 0;
    }
    // Reading takes only what is already queued: there is no wait call, and the clock stays at 0.
    void readAvailable() {
        QFETCH(int, queued);
        QFETCH(int, maximum);
        QFETCH(int, expected);
        link->OpenKob();
        driver->queued = QByteArray(queued, 'x');
        char buffer[300];
        QCOMPARE(int(link->ReadAvailable(buffer, quint32(maximum))), expected);
        QVERIFY(!driver->calls.join(' ').contains("wait"));
        QCOMPARE(driver->virtualClock.nowMs(), 0);
    }

    // The 300 queued bytes are read in two steps, 256 and then the remaining 44. Each step is
    // traced with the count queued before its read.
    void purge_readsInChunksAndTracesQueuedCount() {
        link->OpenKob();
        driver->queued = QByteArray(300, 'x');
        driver->calls.clear();
        TraceCapture traces;
        QVERIFY(link->PurgeReceived());
        QCOMPARE(driver->calls, (QStringList{"read:256", "read:44"}));
        QCOMPARE(traces.lines, (QStringList{"Purging 300 bytes.", "Purging 44 bytes."}));
    }

    // The queue never drains, so the purge stops after MaxPurgeReads reads and still succeeds;
    // since queue counts are not recorded, the call count equals the number of reads.
    void purge_ofDeviceThatKeepsSending_stops() {
        link->OpenKob();
        driver->queued = QByteArray(10, 'x');
        driver->endless = true;
        driver->calls.clear();
        QVERIFY(link->PurgeReceived());
        QCOMPARE(driver->calls.size(), KobLink::MaxPurgeReads);
    }

    // Closing first purges the 5 queued bytes in one read, then closes, and clears both the handle
    // and the event.
    void close_purgesThenCloses() {
        link->OpenKob();
        driver->queued = QByteArray(5, 'x');
        driver->calls.clear();
        link->CloseKob();
        QCOMPARE(driver->calls, (QStringList{"read:5", "close"}));
        QVERIFY(!link->handle);
        QVERIFY(!link->rxEvent);
    }

    // A wait sleeps until the receive event or the time-out, and nothing else:
    // a window that waits with it never runs on this thread.
    void waitForData_waitsForTheEventOrTheTimeOut() {
        // A timed-out wait moves the clock by its full 250 ms, while a signalled one returns
        // without moving it.
        link->OpenKob();
        QVERIFY(link->isOpen());
        QVERIFY(!link->WaitForData(250));
        QCOMPARE(driver->virtualClock.nowMs(), 250);
        driver->signalNext = true;
        QVERIFY(link->WaitForData(250));
        QCOMPARE(driver->virtualClock.nowMs(), 250);
        link->CloseKob();
        QVERIFY(!link->isOpen());
    }

private:
    std::shared_ptr<ScriptedDriver> driver;
    std::unique_ptr<KobLink> link;
};

QTEST_GUILESS_MAIN(TestKobLink)
#include "test_koblink.moc"

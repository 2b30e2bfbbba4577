// Watching whether a KOB is connected: the drivers' looks, and the watch that asks
// them now and then without getting in the way.
#include "CommTestSupport.h"
#include "comm/KobPresenceWatch.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <deque>

Q_DECLARE_METATYPE(KobPresence)

namespace {

using State = KobPresence::State;

// A driver whose looks give the answers a test lines up, and count themselves.
class LookingDriver : public SimulatedKobDriver {
public:
    explicit LookingDriver(VirtualKobClock& clock)
        : SimulatedKobDriver(std::make_shared<SimulatedKob>(), clock) {}
    KobPresence lookForKob(const QByteArray&) const override {
        ++looks;
        lookThread = QThread::currentThread();
        if (answers.empty())
            return {};
        const KobPresence answer = answers.front();
        if (answers.size() > 1)
            answers.pop_front();
        return answer;
    }
    mutable std::deque<KobPresence> answers;
    mutable int looks = 0;
    mutable QThread* lookThread = nullptr;
};

// Runs every look at once, on the test's thread.
void runAtOnce(std::function<void()> look) {
    look();
}

} // namespace

class TestKobPresence : public QObject {
    Q_OBJECT

private slots:
    void simulatedKob_data() {
        QTest::addColumn<bool>("attached");
        QTest::addColumn<QByteArray>("description");
        QTest::addColumn<KobPresence>("presence");
        QTest::newRow("attached") << true << QByteArray(SimulatedKob::DefaultDescription)
                                  << KobPresence{State::Present, "/dev/ttyUSB0"};
        QTest::newRow("unplugged") << false << QByteArray(SimulatedKob::DefaultDescription)
                                   << KobPresence{State::Absent, {}};
        QTest::newRow("another adapter")
            << true << QByteArray("USB Serial") << KobPresence{State::Absent, {}};
    }
    void simulatedKob() {
        QFETCH(bool, attached);
        QFETCH(QByteArray, description);
        QFETCH(KobPresence, presence);
        SimulatedSetup sim;
        sim.kob->attached = attached;
        QCOMPARE(sim.driver->lookForKob(description), presence);
    }

    // Each change is told once, with the port; the same answer again tells nothing.
    void lookNow_tellsEachChange() {
        VirtualKobClock clock;
        auto driver = std::make_shared<LookingDriver>(clock);
        driver->answers = {{State::Absent, {}},
                           {State::Absent, {}},
                           {State::Present, "/dev/ttyUSB1"},
                           {State::Present, "/dev/ttyUSB2"},
                           {State::Absent, {}}};
        KobPresenceWatch watch([driver] { return driver; });
        watch.setRunner(runAtOnce);
        QStringList told;
        connect(&watch, &KobPresenceWatch::changed, this, [&told](const KobPresence& p) {
            told.append(p.state == State::Present ? p.port : QStringLiteral("absent"));
        });
        QCOMPARE(watch.presence().state, State::Unknown);
        for (int i = 0; i < 5; ++i)
            watch.lookNow();
        QCOMPARE(driver->looks, 5);
        QCOMPARE(told, (QStringList{"absent", "/dev/ttyUSB1", "/dev/ttyUSB2", "absent"}));
        QCOMPARE(watch.presence(), (KobPresence{State::Absent, {}}));
    }

    // While the KOB is busy (a transfer holds it) and while a look is under way, no
    // look starts.
    void noLookWhileBusyOrLooking() {
        VirtualKobClock clock;
        auto driver = std::make_shared<LookingDriver>(clock);
        driver->answers = {{State::Present, "/dev/ttyUSB0"}};
        KobPresenceWatch watch([driver] { return driver; });
        std::function<void()> pending;
        watch.setRunner([&pending](std::function<void()> look) { pending = std::move(look); });
        bool busy = true;
        watch.setBusy([&busy] { return busy; });

        watch.lookNow();
        QVERIFY(!pending);
        busy = false;
        watch.lookNow();
        QVERIFY(pending);
        auto first = std::exchange(pending, {});
        watch.lookNow();
        QVERIFY(!pending);
        first();
        QCOMPARE(driver->looks, 1);
        QCOMPARE(watch.presence().state, State::Present);
        watch.lookNow();
        QVERIFY(pending);
    }

    // The owner may give its link another driver: every look asks for the one in use.
    void everyLookAsksForTheDriver() {
        VirtualKobClock clock;
        auto serial = std::make_shared<LookingDriver>(clock);
        serial->answers = {{State::Absent, {}}};
        auto training = std::make_shared<LookingDriver>(clock);
        training->answers = {{State::Present, {}}};
        std::shared_ptr<KobDriver> inUse = serial;
        KobPresenceWatch watch([&inUse] { return inUse; });
        watch.setRunner(runAtOnce);
        watch.start();
        QCOMPARE(watch.presence().state, State::Absent);
        inUse = training;
        watch.lookNow();
        QCOMPARE(watch.presence(), (KobPresence{State::Present, {}}));
        QCOMPARE(serial->looks, 1);
        QCOMPARE(training->looks, 1);
    }

    // By default a look runs on a thread of its own, and its answer comes back to
    // the watch's thread.
    void lookRunsOnAnotherThread() {
        VirtualKobClock clock;
        auto driver = std::make_shared<LookingDriver>(clock);
        driver->answers = {{State::Present, "/dev/ttyUSB0"}};
        KobPresenceWatch watch([driver] { return driver; });
        QThread* toldOn = nullptr;
        connect(&watch, &KobPresenceWatch::changed, this, [&toldOn] { toldOn = QThread::currentThread(); });
        QSignalSpy changes(&watch, &KobPresenceWatch::changed);
        watch.lookNow();
        QVERIFY(changes.wait(10000));
        QVERIFY(driver->lookThread);
        QVERIFY(driver->lookThread != QThread::currentThread());
        QCOMPARE(toldOn, QThread::currentThread());
        QCOMPARE(watch.presence().port, QStringLiteral("/dev/ttyUSB0"));
    }
};

QTEST_GUILESS_MAIN(TestKobPresence)
#include "test_kobpresence.moc"

// The simulated KOB's default detectors, which training mode and
// `detvik-cli --simulate` offer, must decode like real detectors; its driver
// models the USB adapter's latency timer.
#include "VirtualKobClock.h"
#include "comm/SimulatedKob.h"
#include "comm/SimulatedKobDriver.h"
#include "lang/Listini.h"
#include "params/ParamCodec.h"
#include "params/ParamForm.h"
#include "params/ParamLists.h"

#include <QtTest>

class TestSimulatedKob : public QObject {
    Q_OBJECT

private slots:
    void defaultDetectors_decode_data() {
        QTest::addColumn<int>("serial");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("unitId");
        QTest::addColumn<QString>("serialText");
        QTest::newRow("typical") << 0x1234 << ConvertSuccess << "1234"
                                 << "1900001234";
        QTest::newRow("without unit id code") << 0x5678 << ConvertSuccess << ""
                                              << "1900005678";
        QTest::newRow("product type 10") << 0x0A10 << ConvertInvalidProductType << ""
                                         << "";
        QTest::newRow("site, product type 25") << 0x2003 << ConvertSuccess << "2003"
                                               << "1900002003";
        QTest::newRow("site, product type 9") << 0x3002 << ConvertSuccess << "3002"
                                              << "0900003002";
        QTest::newRow("site, stores a byte wrongly") << 0x5001 << ConvertSuccess << "5001"
                                                     << "1900005001";
    }
    void defaultDetectors_decode() {
        QFETCH(int, serial);
        QFETCH(int, result);
        QFETCH(QString, unitId);
        QFETCH(QString, serialText);
        SimulatedKob kob;
        kob.loadDefaultDetectors();
        QVERIFY(kob.detectors.contains(quint16(serial)));

        ListIni language;
        language.LoadLanguageFile(QStringLiteral(DETVIK_DATA_DIR "/lang/English-1033.lang"));
        ParamLists lists;
        lists.FillAll(language);
        ParamForm form;
        form.setLanguage(&language);
        int messages = 0;
        form.setMessageSink([&](Ctl, const QString&) { ++messages; });
        FillParamCombos(form, lists, language);

        QCOMPARE(ConvertMemoryToForm(kob.detector(quint16(serial)).memory.data(), form, lists), result);
        QCOMPARE(messages, 0);
        if (result == ConvertSuccess) {
            QCOMPARE(form.text(QStringLiteral("edtPIR_UnitIdCode")), unitId);
            QCOMPARE(form.text(QStringLiteral("edtPIR_SerialNumber")), serialText);
            QCOMPARE(form.text(QStringLiteral("cbbxPIR_AlarmFrequencyBand")), QStringLiteral(" 868.2 MHz"));
        }
    }

    // A reply of `size` bytes answering "v" at 57600 baud: with a latency timer the
    // host gets nothing before a packet is full (62 bytes, at once) or the line has
    // been quiet for the latency after the last byte; a reply in pieces further
    // apart than the latency goes piece by piece.
    void adapterLatency_handsOverInPackets_data() {
        QTest::addColumn<int>("latencyMs");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("gapMs");
        // Byte counts readable at: the last byte's arrival, just before the
        // latency after it, and at the latency after it.
        QTest::addColumn<QList<int>>("readable");
        QTest::newRow("no latency") << 0 << 15 << 0 << QList<int>{15, 15, 15};
        QTest::newRow("short reply waits the latency") << 16 << 15 << 0 << QList<int>{0, 0, 15};
        QTest::newRow("1 ms") << 1 << 15 << 0 << QList<int>{0, 0, 15};
        QTest::newRow("a full packet goes at once") << 16 << 100 << 0 << QList<int>{62, 62, 100};
        QTest::newRow("exactly one packet") << 16 << 62 << 0 << QList<int>{62, 62, 62};
        QTest::newRow("pieces with quiet gaps") << 16 << 15 << 20 << QList<int>{10, 10, 15};
    }
    void adapterLatency_handsOverInPackets() {
        QFETCH(int, latencyMs);
        QFETCH(int, size);
        QFETCH(int, gapMs);
        QFETCH(QList<int>, readable);
        VirtualKobClock clock;
        auto kob = std::make_shared<SimulatedKob>();
        // The identification frame (15 bytes) in pieces of 5 bytes `gapMs` apart, or
        // `size` bytes in one go.
        constexpr int piece = 5;
        if (gapMs > 0)
            kob->addRule(
                {SimulatedKob::Command::Version, SimulatedKob::Action::Pieces, {}, 0, 1, piece, gapMs});
        else
            kob->addRule({SimulatedKob::Command::Version, SimulatedKob::Action::Raw, QByteArray(size, 'r')});
        SimulatedKobDriver driver(kob, clock);
        driver.latencyMs = latencyMs;
        QVERIFY(driver.openByDescription(SimulatedKob::DefaultDescription));
        QVERIFY(driver.enableReceiveEvent());
        const QByteArray frame = SimulatedKob::frame("v");
        quint32 written = 0;
        QVERIFY(driver.write(frame.constData(), quint32(frame.size()), written));

        const qint64 sent = SimulatedKobDriver::lineTimeUs(frame.size());
        const int pieceLength = gapMs > 0 ? piece : size;
        const int pieces = size / pieceLength;
        const qint64 lastByte =
            sent + pieces * SimulatedKobDriver::lineTimeUs(pieceLength) + qint64(gapMs) * 1000 * (pieces - 1);
        const qint64 latencyUs = qint64(latencyMs) * 1000;
        const QList<qint64> times{lastByte, lastByte + latencyUs - 1, lastByte + latencyUs};
        for (int i = 0; i < times.size(); ++i) {
            clock.sleepUntilUs(times[i]);
            quint32 count = 0;
            QVERIFY(driver.queueCount(count));
            QCOMPARE(int(count), readable[i]);
        }
        // The event was signalled for what was handed over; nothing is left to come.
        QVERIFY(driver.waitForReceived(0));
        QVERIFY(!driver.waitForReceived(1000));
    }

    // The site set as its help tells it: twelve detectors, one of which never answers.
    void siteSet_answersAsTold() {
        SimulatedKob kob;
        kob.loadDefaultDetectors();
        QCOMPARE(kob.detectors.size(), 12);
        QVERIFY(SimulatedKob::defaultSetHelp().contains(QStringLiteral("twelve detectors")));
        for (auto it = kob.detectors.cbegin(); it != kob.detectors.cend(); ++it) {
            QCOMPARE(it->answers, it.key() != 0x4001);
            QCOMPARE(it->storesWrong.isEmpty(), it.key() != 0x5001);
            QVERIFY2(SimulatedKob::defaultSetHelp().contains(QString::number(it.key())),
                     qPrintable(QString::number(it.key())));
        }
    }
};

QTEST_GUILESS_MAIN(TestSimulatedKob)
#include "test_simulatedkob.moc"

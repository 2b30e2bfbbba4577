// The simulated KOB's default detectors, which training mode and
// `detvik-cli --simulate` offer, must decode like real detectors.
#include "comm/SimulatedKob.h"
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
        QTest::newRow("typical") << 0x1234 << ConvertSuccess << "1234";
        QTest::newRow("without unit id code") << 0x5678 << ConvertSuccess << "";
        QTest::newRow("product type 10") << 0x0A10 << ConvertInvalidProductType << "";
    }
    void defaultDetectors_decode() {
        QFETCH(int, serial);
        QFETCH(int, result);
        QFETCH(QString, unitId);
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
            QCOMPARE(form.text(QStringLiteral("edtPIR_SerialNumber")),
                     QStringLiteral("19%1").arg(serial, 8, 16, QLatin1Char('0')).toUpper());
            QCOMPARE(form.text(QStringLiteral("cbbxPIR_AlarmFrequencyBand")), QStringLiteral(" 868.2 MHz"));
        }
    }
};

QTEST_GUILESS_MAIN(TestSimulatedKob)
#include "test_simulatedkob.moc"

// Comparing two configurations: the controls that show a difference, the bytes no
// control shows, and the labels both programs print.
#include "CodecFixture.h"
#include "params/ConfigCompare.h"
#include "params/ParamCodec.h"

#include <QtTest>

namespace {

using Changes = QList<QPair<int, int>>;

// Builds a configuration image by copying the fixture's base image and writing each (offset,
// value) pair into it in list order, so a later pair on the same offset wins; for example {{80,
// 0x5A}} gives the base image with only byte 80 set to 0x5A.
QByteArray changed(const Changes& changes) {
    QByteArray image = CodecFixture::baseImage();
    for (const auto& [offset, value] : changes)
        image[offset] = char(value);
    return image;
}

// Keeps the order of the controls it is given, so the QCOMPARE against the expected names also
// checks the order in which the comparison marks them.
QStringList names(const QList<Ctl>& controls) {
    QStringList list;
    for (const Ctl control : controls)
        list.append(ParamControls::nameOf(control));
    return list;
}

} // namespace

class TestConfigCompare : public QObject {
    Q_OBJECT
private slots:
    void compare_data();
    void compare();
    void everyChangedByteIsReported();
    void labels_data();
    void labels();
};

// Each row describes two images: the shown one, changed by "shown" and then by the user's edits,
// and the other one, changed by "other". It then gives the controls expected to be marked, the
// byte offsets reported with no control behind them, and the shown and other text of each
// differing parameter.
void TestConfigCompare::compare_data() {
    QTest::addColumn<Changes>("shown");     // bytes of the configuration shown
    QTest::addColumn<QStringList>("edits"); // then edited by the user: "control=text" or "control#index"
    QTest::addColumn<Changes>("other");     // bytes of the other file
    QTest::addColumn<QStringList>("marked");
    QTest::addColumn<QList<int>>("bytes");
    QTest::addColumn<QStringList>("values"); // "shown|other" of each differing parameter

    QTest::newRow("the same file") << Changes{} << QStringList{} << Changes{} << QStringList{} << QList<int>{}
                                   << QStringList{};
    QTest::newRow("an alarm type") << Changes{} << QStringList{}
                                   << Changes{{ParamMap::AlarmTypeInactivity, 2}}
                                   << QStringList{"cbbxPIR_AlarmTypeInactivity"} << QList<int>{}
                                   << QStringList{"Alarm|Call"};
    // Units index 0 and "120" are typed into the shown form, and the other file stores 120 in that
    // field's byte. Once encoded, the two images agree, so nothing is reported.
    QTest::newRow("120 minutes typed, 2 hours stored")
        << Changes{} << QStringList{"cbbxPIR_RadioTestIntervalUnits#0", "edtPIR_RadioTestInterval=120"}
        << Changes{{ParamMap::RadioTestInterval + 1, 120}} << QStringList{} << QList<int>{} << QStringList{};
    // One of a unit in the singular, more in the plural.
    QTest::newRow("the same digits in other units")
        << Changes{{ParamMap::InactivityTime + 1, 60}} << QStringList{}
        << Changes{{ParamMap::InactivityTime + 1, 1}}
        << QStringList{"edtPIR_InactivityTime", "cbbxPIR_InactivityTimeUnits"} << QList<int>{}
        << QStringList{"1 hour|1 minute"};
    // The same stored number, 120 against 2, is shown as "2 hours" against "2 minutes". Both the
    // number edit and its units box are marked.
    QTest::newRow("more than one of a unit")
        << Changes{{ParamMap::InactivityTime + 1, 120}} << QStringList{}
        << Changes{{ParamMap::InactivityTime + 1, 2}}
        << QStringList{"edtPIR_InactivityTime", "cbbxPIR_InactivityTimeUnits"} << QList<int>{}
        << QStringList{"2 hours|2 minutes"};
    // A preset that the switches select is shown on its _Read edit, so that edit is marked with
    // "0|90".
    QTest::newRow("a switch preset") << Changes{} << QStringList{}
                                     << Changes{{ParamMap::StaticPowerSaveTimePreset + 1, 90}}
                                     << QStringList{"edtPIR_StaticPowerSaveTime_Read"} << QList<int>{}
                                     << QStringList{"0|90"};
    // A preset byte that no switch selects appears on no control. It is reported only as a raw
    // byte offset.
    QTest::newRow("a preset the switches do not select")
        << Changes{} << QStringList{} << Changes{{ParamMap::DoorOutPassageTimePresetDip4On + 1, 45}}
        << QStringList{} << QList<int>{ParamMap::DoorOutPassageTimePresetDip4On + 1} << QStringList{};
    // Setting the Dip5 bit changes which preset the pulse count shows, so both the pulse count
    // readout and the switch edit are marked.
    QTest::newRow("a switch that selects the other preset")
        << Changes{} << QStringList{} << Changes{{ParamMap::DipSwitch, ParamMap::Dip5}}
        << QStringList{"cbbxPIR_PulseCount_Read", "edtPIR_DipSwitch"} << QList<int>{}
        << QStringList{"2 pulses|3 pulses", "0000 0000|0000 1000"};
    // Offset 80 stands for a byte with no control behind it. A difference there still counts, but
    // only as a byte.
    QTest::newRow("a byte no control is behind") << Changes{} << QStringList{} << Changes{{80, 0x5A}}
                                                 << QStringList{} << QList<int>{80} << QStringList{};
    // Decoding resets a motion window of 12 to 3, so both forms show 3 and no control is marked.
    // The differing stored byte is still listed.
    QTest::newRow("a value the decoder corrects when shown")
        << Changes{{ParamMap::MotionTimeWindow, 3}} << QStringList{}
        << Changes{{ParamMap::MotionTimeWindow, 12}} << QStringList{}
        << QList<int>{ParamMap::MotionTimeWindow} << QStringList{};
    // The edit reaches the shown image only through the encoding step in compare(). The other file
    // keeps 0, so the parameter reads "9|0".
    QTest::newRow("an edit the user made")
        << Changes{} << QStringList{"edtPIR_MaxBursts=9"} << Changes{} << QStringList{"edtPIR_MaxBursts"}
        << QList<int>{} << QStringList{"9|0"};
}

// The configuration shown is decoded, edited and encoded as the window does
// before it compares; the other file is decoded as it stands.
void TestConfigCompare::compare() {
    QFETCH(Changes, shown);
    QFETCH(QStringList, edits);
    QFETCH(Changes, other);
    QFETCH(QStringList, marked);
    QFETCH(QList<int>, bytes);
    QFETCH(QStringList, values);
    // Fixture a holds the shown side. Its form, lists and language are the ones passed to the
    // comparison.
    CodecFixture a;
    QByteArray shownImage = changed(shown);
    // A failed decode would leave the form in an unknown state, so the row stops here instead of
    // comparing.
    QCOMPARE(ConvertMemoryToForm(::bytes(shownImage), a.form, a.lists), ConvertSuccess);
    // An edit written "name#index" picks a combo item, and one written "name=text" sets a text.
    // section() splits at the first separator, so a text may itself contain '='.
    for (const QString& edit : edits) {
        if (edit.contains(u'#'))
            a.form.pickItem(edit.section(u'#', 0, 0), edit.section(u'#', 1).toInt());
        else
            a.form.setText(edit.section(u'=', 0, 0), edit.section(u'=', 1));
    }
    // Encoding back into shownImage makes the compared bytes carry the user's edits. Without this
    // step the "an edit the user made" row would find equal images.
    QCOMPARE(ConvertFormToMemory(::bytes(shownImage), a.form, a.lists), ConvertSuccess);
    CodecFixture b;
    QByteArray otherImage = changed(other);
    // The other file is decoded without checking the result, just as it is loaded.
    ConvertMemoryToForm(::bytes(otherImage), b.form, b.lists);

    // Only a's language is passed, so every label and value text comes out in the shown side's
    // language.
    const ConfigComparison comparison =
        CompareConfigurations(a.form, ::bytes(shownImage), b.form, ::bytes(otherImage), a.language);

    QCOMPARE(names(comparison.markedControls()), marked);
    QList<int> offsets;
    // Each reported difference must carry the real byte from both images at its offset, not just
    // the offset.
    for (const ByteDifference& difference : comparison.bytes) {
        offsets.append(difference.offset);
        QCOMPARE(difference.value, quint8(shownImage[difference.offset]));
        QCOMPARE(difference.otherValue, quint8(otherImage[difference.offset]));
    }
    QCOMPARE(offsets, bytes);
    QStringList shownValues;
    for (const ParamDifference& difference : comparison.parameters)
        shownValues.append(difference.value + u'|' + difference.otherValue);
    QCOMPARE(shownValues, values);
    // Equality is expected exactly when no control is marked and no raw byte differs. Each row
    // with parameter values also lists marked controls.
    QCOMPARE(comparison.isEqual(), marked.isEmpty() && bytes.isEmpty());
}

// No change of any single byte passes as equal, whether a control shows it or not.
void TestConfigCompare::everyChangedByteIsReported() {
    // Only the fixture's lists and language are used; no form is decoded for CompareImages.
    const CodecFixture fixture;
    const QByteArray base = CodecFixture::baseImage();
    // Each offset up to ProgData::ImageSize is changed in its lowest bit and then in its highest
    // bit. That is two separate one-bit changes per byte, each compared against the untouched
    // base.
    for (int offset = 0; offset < ProgData::ImageSize; ++offset) {
        for (const quint8 flip : {quint8(0x01), quint8(0x80)}) {
            QByteArray other = base;
            other[offset] = char(quint8(other[offset]) ^ flip);
            // CompareImages works from raw byte pointers, so this loop covers bytes that no
            // control decodes as well as those that one does.
            const ConfigComparison comparison = CompareImages(
                reinterpret_cast<const quint8*>(base.constData()),
                reinterpret_cast<const quint8*>(other.constData()), fixture.lists, fixture.language);
            // The failing offset is named in the message, so a gap in coverage shows which byte
            // slipped through.
            QVERIFY2(!comparison.isEqual(), qPrintable(QStringLiteral("offset %1").arg(offset)));
        }
    }
}

// Each row names a language file, a control and the label expected for it. A units box and a
// switch preset have no row of their own and borrow the row of their interval or override.
void TestConfigCompare::labels_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("label");
    QTest::newRow("a row of its own") << "English-1033.lang"
                                      << "edtPIR_MaxBursts"
                                      << "Max number of bursts";
    QTest::newRow("a units box: its interval's row") << "English-1033.lang"
                                                     << "cbbxPIR_InactivityTimeUnits"
                                                     << "Inactivity alarm time (0 = off)";
    QTest::newRow("a switch preset: its override's row") << "English-1033.lang"
                                                         << "edtPIR_StaticPowerSaveTime_Read"
                                                         << "Static / power save time (s) (read of switches)";
    // The service view's rows speak the language as every other row does.
    QTest::newRow("a service-view row") << "English-1033.lang"
                                        << "edtPIR_WatchdogReset"
                                        << "Watchdog reset counter";
    QTest::newRow("a service-view row in Swedish") << "Svenska-1053.lang"
                                                   << "edtPIR_LowBatteryThreshold"
                                                   << "Gräns för låg batterinivå (V)";
    QTest::newRow("a service-view row in German") << "Deutsch-1031.lang"
                                                  << "cbbxPIR_AlarmTypeTechnicalFailure"
                                                  << "Technische Störung";
}

// A fresh ListIni is loaded per row, so labels from one language cannot carry into the next row.
void TestConfigCompare::labels() {
    QFETCH(QString, file);
    QFETCH(QString, control);
    QFETCH(QString, label);
    ListIni language;
    // The path is built by literal concatenation, so DETVIK_DATA_DIR must expand to a string
    // literal.
    language.LoadLanguageFile(QStringLiteral(DETVIK_DATA_DIR "/lang/") + file);
    QCOMPARE(ParamLabel(ParamForm::idOf(control), language), label);
}

// Runs the tests with a GUI-less application object, since the tested form holds no widgets.
QTEST_GUILESS_MAIN(TestConfigCompare)
#include "test_configcompare.moc"

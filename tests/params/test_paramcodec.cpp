// Decoding an image into the form, encoding the form into an image, and the
// message a conversion result calls for.
#include "CodecFixture.h"

#include "files/FileAccess.h"
#include "params/ConversionReport.h"
#include "params/ParamCodec.h"

#include <QLocale>
#include <QtTest>

using Patch = QList<int>; // offset, value, offset, value...

namespace {

// Writes each offset/value pair of the patch into the image. The value is narrowed to a char, so
// 0xFF lands as the byte 0xFF. Because the loop needs both i and i + 1, an odd trailing offset
// that has no value is skipped.
void apply(QByteArray& image, const Patch& patch) {
    for (qsizetype i = 0; i + 1 < patch.size(); i += 2)
        image[patch.at(i)] = char(patch.at(i + 1));
}

// "name=text" compares a control's current text, "name#n" a combo box's position,
// "name<n" an edit's maximum length.
void expectControls(const ParamForm& form, const QStringList& expectations) {
    // Each expectation is split at its first '=', '#' or '<'. A control name therefore must not
    // contain one of those characters, and everything after the operator is the expected text or
    // number.
    for (const QString& e : expectations) {
        const qsizetype at = e.indexOf(QRegularExpression(QStringLiteral("[=#<]")));
        const QString name = e.left(at);
        const QString value = e.mid(at + 1);
        // Checks the name against the control table first, so a misspelt name fails here with the
        // name in the message instead of being compared as some other value.
        QVERIFY2(ParamControls::byName(name).has_value(), qPrintable(name));
        // Any operator other than '=' or '#' falls through to the maximum-length comparison, which
        // is how '<' is handled.
        switch (e.at(at).unicode()) {
        case u'=':
            QCOMPARE(form.text(name), value);
            break;
        case u'#':
            QCOMPARE(form.index(name), value.toInt());
            break;
        default:
            QCOMPARE(form.maxLength(name), value.toInt());
        }
    }
}

// Builds a decimal with the default locale's decimal point, so "3" and "6" give "3.6" under a
// locale that uses a dot and "3,6" under one that uses a comma.
QString tenths(const char* units, const char* tenth) {
    return QLatin1String(units) + QLocale().decimalPoint() + QLatin1String(tenth);
}

} // namespace

// Data-driven Qt Test cases for ConvertMemoryToForm, ConvertFormToMemory and ConversionReport.
// Each slot with a _data partner runs once per row, and every case builds its own CodecFixture, so
// no form state passes from one row to the next.
class TestParamCodec : public QObject {
    Q_OBJECT
private slots:
    void decode_data();
    void decode();
    void decode_bandResults_data();
    void decode_bandResults();
    void decode_unknownProductType_touchesNothing_data();
    void decode_unknownProductType_touchesNothing();
    void decode_motionWindowOutOfRange_reportsWhileDecoding();
    void encode_data();
    void encode();
    void encode_unknownProductType_writesNothing();
    void encode_refusedText_keepsItsBytes_data();
    void encode_refusedText_keepsItsBytes();
    void roundTrip_shippedDefault_givesBackEveryByte_data();
    void roundTrip_shippedDefault_givesBackEveryByte();
    void roundTrip_keepsTheBandWords_data();
    void roundTrip_keepsTheBandWords();
    void roundTrip_namedExceptions_data();
    void roundTrip_namedExceptions();
    void report_data();
    void report();
};

// Each row patches the fixture's base image and lists the controls the decoded form must show.
// decode() also requires that no check message is raised, so every value in these rows is one the
// checks accept.
void TestParamCodec::decode_data() {
    QTest::addColumn<Patch>("patch");
    QTest::addColumn<QStringList>("expected");
    // With byte 112 at 0 no switch overrides anything, so the Read controls show the preset bytes:
    // the pulse count from byte 47 (2), the passage time from byte 53 (7) and the alarm delay from
    // byte 64 (9).
    QTest::newRow("switches all off")
        << Patch{112, 0x00, 47, 2, 48, 3, 53, 7, 54, 0x01, 55, 0x00, 64, 9}
        << QStringList{"cbbxPIR_ActiveMode_Read#1",        "cbbxPIR_PulseCount_Read=2 pulses",
                       "edtPIR_DoorOutPassageTime_Read=7", "edtPIR_StaticPowerSaveAlarmDelay_Read=9",
                       "cbbxPIR_LedAfterAlarm_Read#0",     "cbbxPIR_LedAfterMovement_Read#0",
                       "cbbxPIR_DisableOffMode_Read#0",    "edtPIR_DipSwitch=0000 0000"};
    // In byte 112, bit 0 is DIP1, bit 1 is DIP2 and so on. 0x06 sets DIP2 and DIP3, which gives
    // the same mode as DIP3 alone; this row checks that mode by its item text rather than its
    // position.
    QTest::newRow("DIP2 and DIP3: mode 3")
        << Patch{112, 0x06} << QStringList{"cbbxPIR_ActiveMode_Read=Door out"};
    QTest::newRow("DIP2: mode 2") << Patch{112, 0x02} << QStringList{"cbbxPIR_ActiveMode_Read#2"};
    QTest::newRow("DIP3 alone: mode 3") << Patch{112, 0x04} << QStringList{"cbbxPIR_ActiveMode_Read#3"};
    // 0x88 sets bits 3 and 7. The passage time then comes from bytes 54-55 as 0x012C = 300 instead
    // of from byte 53, the alarm delay shows 0 instead of byte 64's 9, and the switch text has a 1
    // in its fourth and eighth digits.
    QTest::newRow("DIP4 and DIP8") << Patch{112, 0x88, 53, 7, 54, 0x01, 55, 0x2C, 64, 9}
                                   << QStringList{"edtPIR_DoorOutPassageTime_Read=300",
                                                  "edtPIR_StaticPowerSaveAlarmDelay_Read=0",
                                                  "cbbxPIR_DisableOffMode_Read#1",
                                                  "edtPIR_DipSwitch=0001 0001"};
    // 0x81 sets bits 0 and 7. The text lists bit 0 first, with a blank after four digits, which
    // gives "1000 0001" and not the usual binary order.
    QTest::newRow("DIP1 first in the text") << Patch{112, 0x81} << QStringList{"edtPIR_DipSwitch=1000 0001"};
    // Bit 4 switches the pulse count source from byte 47 to byte 48, so 4 is shown rather than 2.
    QTest::newRow("DIP5: pulse count from 48")
        << Patch{112, 0x10, 47, 2, 48, 4} << QStringList{"cbbxPIR_PulseCount_Read=4 pulses"};
    QTest::newRow("DIP6 and DIP7: LEDs yes")
        << Patch{112, 0x60} << QStringList{"cbbxPIR_LedAfterAlarm_Read#1", "cbbxPIR_LedAfterMovement_Read#1"};
    // Bytes 40-41 form one big-endian word (0x0100 = 256), and so do bytes 51-52 (0xFFFF = 65535).
    // Byte 46 = 4 selects pulse-count position 3. Byte 56 = 255 is shown without raising a
    // message, and byte 58 = 9 is the top of the accepted motion window.
    QTest::newRow("override values") << Patch{39,  3,  40, 0x01, 41, 0x00, 63, 200, 51, 0xFF, 52, 0xFF, 56,
                                              255, 58, 9,  46,   4,  65,   99, 49,  1,  50,   0,  60,   1}
                                     << QStringList{"cbbxPIR_ActiveMode#3",
                                                    "edtPIR_StaticPowerSaveTime=256",
                                                    "edtPIR_StaticPowerSaveAlarmDelay=200",
                                                    "edtPIR_DoorOutPassageTime=65535",
                                                    "edtPIR_ExitCloseDoorTime=255",
                                                    "edtPIR_MotionTimeWindow=9",
                                                    "cbbxPIR_PulseCount#3",
                                                    "edtPIR_MovementTimeFrame=99",
                                                    "cbbxPIR_LedAfterAlarm#1",
                                                    "cbbxPIR_LedAfterMovement#0",
                                                    "cbbxPIR_DisableOffMode#1"};
    // Bytes 44-45 hold minutes, big-endian. 0x0078 = 120 divides into whole hours, so the form
    // shows 2 with the hours unit (position 1) and the edit's length limit becomes 4.
    QTest::newRow("inactivity 120 minutes shows 2 hours")
        << Patch{44, 0x00, 45, 0x78}
        << QStringList{"edtPIR_InactivityTime=2", "cbbxPIR_InactivityTimeUnits#1", "edtPIR_InactivityTime<4"};
    // 0x5A = 90 minutes is not a whole number of hours, so the value stays in minutes and the
    // length limit is 5.
    QTest::newRow("inactivity 90 minutes")
        << Patch{44, 0x00, 45, 0x5A}
        << QStringList{"edtPIR_InactivityTime=90", "cbbxPIR_InactivityTimeUnits=minutes",
                       "edtPIR_InactivityTime<5"};
    // Zero counts as a whole number of hours, so it is shown as 0 with the hours unit.
    QTest::newRow("inactivity 0 shows 0 hours")
        << Patch{44, 0, 45, 0} << QStringList{"edtPIR_InactivityTime=0", "cbbxPIR_InactivityTimeUnits#1"};
    // The same hour rule applied to two other intervals: 0xFFF0 = 65520 minutes is 1092 hours,
    // while 0x003D = 61 minutes stays in minutes.
    QTest::newRow("radio test and battery check intervals")
        << Patch{24, 0xFF, 25, 0xF0, 27, 0x00, 28, 0x3D}
        << QStringList{"edtPIR_RadioTestInterval=1092", "cbbxPIR_RadioTestIntervalUnits#1",
                       "edtPIR_BatteryCheckInterval=61", "cbbxPIR_BatteryCheckIntervalUnits#0"};
    // Byte 115 holds the major version in its high nibble and the minor version in its low nibble.
    // Byte 116 is a release candidate number that is left out when 0, so 0x21 with 0 gives "v2.1".
    QTest::newRow("firmware v2.1") << Patch{115, 0x21, 116, 0} << QStringList{"edtPIR_FirmwareVersion=v2.1"};
    // 0xF0 gives major 15 and minor 0, and byte 116 = 0x0A adds " rc10", written in decimal.
    QTest::newRow("firmware v15.0 rc10")
        << Patch{115, 0xF0, 116, 0x0A} << QStringList{"edtPIR_FirmwareVersion=v15.0 rc10"};
    // Each of bytes 117-119 is shown as its two hex digits, so 0x11 0x05 0x23 reads "110523". Byte
    // 114 is shown as a plain decimal.
    QTest::newRow("production date and firmware type")
        << Patch{117, 0x11, 118, 0x05, 119, 0x23, 114, 7}
        << QStringList{"edtPIR_ProductionDate=110523", "edtPIR_Firmwaretype=7"};
    QTest::newRow("product name of type 9") << Patch{122, 9} << QStringList{"edtPIR_ProductName=BQT540"};
    // Under protocol 1 the serial is the hex digits of bytes 122, 120, 121, 124 and 125, in that
    // order. The encode rows show that the first two digits belong to byte 122. Byte 123 (0xEE)
    // plays no part.
    QTest::newRow("protocol 1 serial in hex")
        << Patch{18, 1, 120, 0x12, 121, 0x34, 123, 0xEE, 124, 0x56, 125, 0x78}
        << QStringList{"edtPIR_SerialNumber=1912345678", "edtPIR_RadioProtocol=QARL"};
    // Protocol 5 reads one number from bytes 123, 121, 124 and 125, high byte to low: 0x04FFFFFF =
    // 83886079, the largest value the encode rows accept.
    QTest::newRow("protocol 5 largest serial")
        << Patch{18, 5, 123, 0x04, 121, 0xFF, 124, 0xFF, 125, 0xFF}
        << QStringList{"edtPIR_SerialNumber=83886079", "edtPIR_RadioProtocol=ZENTA"};
    // A protocol number without a name leaves both the protocol text and the serial text empty.
    QTest::newRow("unknown protocol: empty protocol and serial")
        << Patch{18, 6} << QStringList{"edtPIR_SerialNumber=", "edtPIR_RadioProtocol="};
    // Bytes 128-129 form a big-endian count: 0x1234 = 4660.
    QTest::newRow("watchdog counter")
        << Patch{128, 0x12, 129, 0x34} << QStringList{"edtPIR_WatchdogReset=4660"};
    // Threshold bytes count tenths of a volt: 36 shows 3.6, 100 shows 10.0 and 5 shows 0.5, each
    // with the locale's decimal point.
    QTest::newRow("battery thresholds")
        << Patch{29, 36, 30, 100, 31, 5}
        << QStringList{"edtPIR_LowBatteryThreshold=" + tenths("3", "6"),
                       "edtPIR_EmptyBatteryThreshold=" + tenths("10", "0"),
                       "edtPIR_PirDisableBatteryThreshold=" + tenths("0", "5")};
    // Alarm-type bytes select combo items by value. 99 matches no item, so that combo is left
    // unselected (position -1) and the decode still succeeds.
    QTest::newRow("alarm types, unlisted one left empty")
        << Patch{32, 0, 33, 4, 38, 99}
        << QStringList{"cbbxPIR_AlarmTypeMovement=None", "cbbxPIR_AlarmTypeDoorOut=Technical",
                       "cbbxPIR_AlarmTypeTechnicalFailure#-1"};
    // FFFF in bytes 16-17 is shown as four hex digits, and decode() confirms that no message is
    // raised for it.
    QTest::newRow("unit id FFFF shown without a message")
        << Patch{16, 0xFF, 17, 0xFF} << QStringList{"edtPIR_UnitIdCode=FFFF"};
    // A zero unit id is shown as an empty text, not as "0000".
    QTest::newRow("unit id 0 is empty") << Patch{16, 0, 17, 0} << QStringList{"edtPIR_UnitIdCode="};
    // Byte 20 splits into nibbles: 0x2F gives a short count of 2 and a long count of 15. Bytes 21
    // and 22 are shown as plain decimals.
    QTest::newRow("nibbles, bursts") << Patch{20, 0x2F, 21, 7, 22, 12}
                                     << QStringList{"edtPIR_MaxShort=2", "edtPIR_MaxLong=15",
                                                    "edtPIR_MaxBursts=7", "edtPIR_TimeBetweenBursts=12"};
    // Only bit 0 of byte 23 counts, so 0xFE, which sets every other bit, still shows position 0.
    QTest::newRow("ignore ack bit 0 only") << Patch{23, 0xFE} << QStringList{"cbbxPIR_IgnoreAck#0"};
    QTest::newRow("ignore ack bit set") << Patch{23, 0x03} << QStringList{"cbbxPIR_IgnoreAck=Yes"};
    // Byte 19 is read as a signed byte, so 0xF6 shows -10. Bytes 126-127 are shown as four hex
    // digits, keeping the leading zero.
    QTest::newRow("external transmitter, xtal, tx power, equipment")
        << Patch{62, 1, 126, 0x0A, 127, 0xBC, 19, 0xF6, 61, 200}
        << QStringList{"cbbxPIR_ExternalTransmitter#1", "edtPIR_RadioXtalError=0ABC",
                       "edtPIR_RadioTxPower=-10", "edtPIR_EquipmentType=200"};
}

// Decodes the patched base image and checks four things: the call succeeds, IsDecoding is cleared
// again afterwards, no change check raised a message, and the listed controls hold their expected
// values.
void TestParamCodec::decode() {
    QFETCH(Patch, patch);
    QFETCH(QStringList, expected);
    CodecFixture f;
    QByteArray image = CodecFixture::baseImage();
    apply(image, patch);
    QCOMPARE(ConvertMemoryToForm(bytes(image), f.form, f.lists), ConvertSuccess);
    // IsDecoding is the flag that lets texts be set without their checks, as encode() relies on.
    // If it were left set, later edits would skip those checks.
    QVERIFY(!f.form.IsDecoding);
    QCOMPARE(f.messages, QStringList());
    expectControls(f.form, expected);
}

// Bytes 0-15 hold four 32-bit words: config band low and high, then alarm band low and high. The
// result is ConvertSuccess or the offset of the band that failed, and a failed band's combo is
// left at -1.
void TestParamCodec::decode_bandResults_data() {
    QTest::addColumn<QList<quint32>>("words"); // config low, high, alarm low, high
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("configIndex");
    QTest::addColumn<int>("alarmIndex");
    // All-ones words select the band at position 0.
    const quint32 kob = 0xFFFFFFFF;
    QTest::newRow("KOB standard selected, no failure")
        << QList<quint32>{kob, kob, 868212500, 868237500} << ConvertSuccess << 0 << 2;
    // Zero words in the config band select position 3, the same band the alarm's frequency pair
    // gives in this row.
    QTest::newRow("zero words read as 869.2")
        << QList<quint32>{0, 0, 869212500, 869237500} << ConvertSuccess << 3 << 3;
    // A low word from one band and a high word from another do not form a band. The alarm band
    // fails with its offset 8, while the config band still decodes to position 0.
    QTest::newRow("alarm words of two bands")
        << QList<quint32>{kob, kob, 869212500, 868212500} << 8 << 0 << -1;
    QTest::newRow("alarm band not listed") << QList<quint32>{kob, kob, 868712500, 868737500} << 8 << 0 << -1;
    // A config band failure reports offset 0. The all-ones alarm words still decode to position 0.
    QTest::newRow("config band fails") << QList<quint32>{868712500, 868237500, kob, kob} << 0 << -1 << 0;
    // When both bands fail the reported offset is 0. As the row name says, the config band is
    // decoded last, so its failure is the one reported.
    QTest::newRow("both fail: config decoded last")
        << QList<quint32>{868712500, 868237500, 868712500, 868737500} << 0 << -1 << -1;
}

void TestParamCodec::decode_bandResults() {
    QFETCH(QList<quint32>, words);
    QFETCH(int, result);
    QFETCH(int, configIndex);
    QFETCH(int, alarmIndex);
    CodecFixture f;
    QByteArray image = CodecFixture::baseImage();
    // WriteU32 at 4 * i places the four words at offsets 0, 4, 8 and 12, in the byte order the map
    // uses.
    for (int i = 0; i < 4; ++i)
        ParamMap::WriteU32(bytes(image), 4 * i, words.at(i));
    QCOMPARE(ConvertMemoryToForm(bytes(image), f.form, f.lists), result);
    QCOMPARE(f.form.index(QStringLiteral("cbbxPIR_ConfigFrequencyBand")), configIndex);
    QCOMPARE(f.form.index(QStringLiteral("cbbxPIR_AlarmFrequencyBand")), alarmIndex);
}

// Three product types that the decoder refuses: 0, 10 and the highest byte value.
void TestParamCodec::decode_unknownProductType_touchesNothing_data() {
    QTest::addColumn<int>("productType");
    QTest::newRow("0") << 0;
    QTest::newRow("10") << 10;
    QTest::newRow("255") << 255;
}

// Decodes a good image first so the form holds known values. It then feeds an image of filler
// bytes with only the product type set. The refusal must leave every control exactly as the
// snapshot recorded it and must clear IsDecoding.
void TestParamCodec::decode_unknownProductType_touchesNothing() {
    QFETCH(int, productType);
    CodecFixture f;
    QByteArray good = CodecFixture::baseImage();
    QCOMPARE(ConvertMemoryToForm(bytes(good), f.form, f.lists), ConvertSuccess);
    const QStringList before = f.snapshot();
    // The filler 0x42 makes any byte that did get decoded show up as a change in the snapshot.
    QByteArray bad(ProgData::ImageSize, char(0x42));
    bad[ParamMap::ProductType] = char(productType);
    QCOMPARE(ConvertMemoryToForm(bytes(bad), f.form, f.lists), ConvertInvalidProductType);
    QVERIFY(!f.form.IsDecoding);
    QCOMPARE(f.snapshot(), before);
}

// A motion window of 12 lies outside 3 to 9, so the change check raises its message during
// decoding and the value falls back to 3. An exit close door time of 255 raises nothing, so
// exactly one message is expected.
void TestParamCodec::decode_motionWindowOutOfRange_reportsWhileDecoding() {
    CodecFixture f;
    QByteArray image = CodecFixture::baseImage();
    image[ParamMap::MotionTimeWindow] = 12;
    image[ParamMap::ExitCloseDoorTime] = char(255);
    bool decodingWhenReported = false;
    // The sink records whether IsDecoding was set when the message arrived. This shows the check
    // ran inside ConvertMemoryToForm and not afterwards.
    f.form.setMessageSink([&](Ctl, const QString& message) {
        f.messages.append(message);
        decodingWhenReported = f.form.IsDecoding;
    });
    QCOMPARE(ConvertMemoryToForm(bytes(image), f.form, f.lists), ConvertSuccess);
    QCOMPARE(f.messages, QStringList{QStringLiteral("between 3 and 9")});
    QVERIFY(decodingWhenReported);
    QCOMPARE(f.form.text(QStringLiteral("edtPIR_MotionTimeWindow")), QStringLiteral("3"));
    // The reset value is what a later encoding stores.
    QCOMPARE(ConvertFormToMemory(bytes(image), f.form, f.lists), ConvertSuccess);
    // Reading the byte as quint8 first stops a value above 127 from comparing as negative.
    QCOMPARE(int(quint8(image[ParamMap::MotionTimeWindow])), 3);
}

// Each row changes some controls of a decoded form, then states the expected result (-1 for
// success, otherwise the offset of the failing parameter) and the bytes to find afterwards. Bytes
// not listed in a row are not compared.
void TestParamCodec::encode_data() {
    QTest::addColumn<QStringList>("changes"); // "edit=text" or "combo#position"
    QTest::addColumn<int>("result");
    QTest::addColumn<Patch>("expected"); // offset, value pairs after encoding
    // Empty counts are no counts: the byte fails and keeps what it held.
    QTest::newRow("short and long both empty")
        << QStringList{"edtPIR_MaxShort=", "edtPIR_MaxLong="} << 20 << Patch{};
    // Zero for both counts is stored as 0x33, not as 0x00. A count too large for a nibble gives
    // the same byte.
    QTest::newRow("short and long both 0")
        << QStringList{"edtPIR_MaxShort=0", "edtPIR_MaxLong=0"} << -1 << Patch{20, 0x33};
    // The short count goes in the high nibble and the long count in the low nibble, so 2 and 5
    // make 0x25.
    QTest::newRow("short 2 long 5") << QStringList{"edtPIR_MaxShort=2", "edtPIR_MaxLong=5"} << -1
                                    << Patch{20, 0x25};
    // Only the pair where both counts are 0 is replaced; 0 and 1 store 0x01.
    QTest::newRow("short 0 long 1") << QStringList{"edtPIR_MaxShort=0", "edtPIR_MaxLong=1"} << -1
                                    << Patch{20, 0x01};
    // 1092 hours is 65520 minutes = 0xFFF0, the largest whole number of hours that fits in 16
    // bits.
    QTest::newRow("inactivity 1092 hours")
        << QStringList{"edtPIR_InactivityTime=1092", "cbbxPIR_InactivityTimeUnits#1"} << -1
        << Patch{44, 0xFF, 45, 0xF0};
    // 1093 hours is 65580 minutes, which is above 65535. The parameter at offset 44 therefore
    // fails and keeps the zeros it held.
    QTest::newRow("inactivity 1093 hours fails, bytes kept")
        << QStringList{"edtPIR_InactivityTime=1093", "cbbxPIR_InactivityTimeUnits#1"} << 44
        << Patch{44, 0, 45, 0};
    QTest::newRow("inactivity 90 minutes")
        << QStringList{"edtPIR_InactivityTime=90", "cbbxPIR_InactivityTimeUnits#0"} << -1
        << Patch{44, 0, 45, 0x5A};
    // With no unit selected the value cannot be turned into minutes, so offset 44 fails.
    QTest::newRow("inactivity without units fails")
        << QStringList{"edtPIR_InactivityTime=5", "cbbxPIR_InactivityTimeUnits#-1"} << 44
        << Patch{44, 0, 45, 0};
    // 2000 hours exceeds the 16-bit range of minutes, so offset 24 fails.
    QTest::newRow("radio test 2000 hours fails")
        << QStringList{"edtPIR_RadioTestInterval=2000", "cbbxPIR_RadioTestIntervalUnits#1"} << 24
        << Patch{24, 0, 25, 0};
    // 65535 minutes fills both bytes.
    QTest::newRow("battery check 65535 minutes")
        << QStringList{"edtPIR_BatteryCheckInterval=65535", "cbbxPIR_BatteryCheckIntervalUnits#0"} << -1
        << Patch{27, 0xFF, 28, 0xFF};
    // The switch text is read with its first digit as bit 0, so this text gives the same 0x81 as
    // the decoding row.
    QTest::newRow("switch text 1000 0001")
        << QStringList{"edtPIR_DipSwitch=1000 0001"} << -1 << Patch{112, 0x81};
    // An empty switch text fails at offset 112, and byte 112 is stored as 0.
    QTest::newRow("empty switch text fails and stores 0")
        << QStringList{"edtPIR_DipSwitch="} << 112 << Patch{112, 0};
    // Major and minor go into the two nibbles of byte 115, and the rc number goes into byte 116,
    // or 0 when there is none.
    QTest::newRow("firmware v1.2") << QStringList{"edtPIR_FirmwareVersion=v1.2"} << -1
                                   << Patch{115, 0x12, 116, 0};
    QTest::newRow("firmware v1.2 rc3")
        << QStringList{"edtPIR_FirmwareVersion=v1.2 rc3"} << -1 << Patch{115, 0x12, 116, 3};
    QTest::newRow("firmware v10.3") << QStringList{"edtPIR_FirmwareVersion=v10.3"} << -1
                                    << Patch{115, 0xA3, 116, 0};
    // 16 << 4 is 0x100. Only its low 8 bits are kept, so byte 115 becomes 0.
    QTest::newRow("firmware v16.0 kept to 8 bits")
        << QStringList{"edtPIR_FirmwareVersion=v16.0"} << -1 << Patch{115, 0x00, 116, 0};
    QTest::newRow("firmware v15.0 rc10")
        << QStringList{"edtPIR_FirmwareVersion=v15.0 rc10"} << -1 << Patch{115, 0xF0, 116, 10};
    // Without the leading "v", and in the next row without the dot, the text is not a version.
    // Both bytes are stored as 0 and the result still reports success.
    QTest::newRow("firmware without v")
        << QStringList{"edtPIR_FirmwareVersion=1.2"} << -1 << Patch{115, 0, 116, 0};
    QTest::newRow("firmware without dot")
        << QStringList{"edtPIR_FirmwareVersion=v12"} << -1 << Patch{115, 0, 116, 0};
    QTest::newRow("production date yymmdd")
        << QStringList{"edtPIR_ProductionDate=110523"} << -1 << Patch{117, 0x11, 118, 0x05, 119, 0x23};
    // Four characters are not a three-byte date, so zeros are stored in all three bytes.
    QTest::newRow("production date of 4 characters")
        << QStringList{"edtPIR_ProductionDate=1105"} << -1 << Patch{117, 0, 118, 0, 119, 0};
    // "36" is no voltage: it fails and keeps its byte rather than becoming 0.0 V.
    QTest::newRow("battery threshold 3.6 and 36")
        << QStringList{"edtPIR_LowBatteryThreshold=3.6", "edtPIR_EmptyBatteryThreshold=36"} << 30
        << Patch{29, 36};
    // 25.5 is 255 tenths, the largest value a byte holds.
    QTest::newRow("battery threshold as the decoder shows 25.5")
        << QStringList{"edtPIR_LowBatteryThreshold=25.5"} << -1 << Patch{29, 255};
    // -10 is stored as its two's-complement byte, 0xF6.
    QTest::newRow("tx power -10") << QStringList{"edtPIR_RadioTxPower=-10"} << -1 << Patch{19, 0xF6};
    // The first two digits of a protocol 1 serial go into byte 122 and the rest into bytes 120,
    // 121, 124 and 125. Byte 123 keeps its 0.
    QTest::newRow("protocol 1 serial, byte 123 untouched")
        << QStringList{"edtPIR_SerialNumber=0912345678"} << -1
        << Patch{122, 0x09, 120, 0x12, 121, 0x34, 124, 0x56, 125, 0x78, 123, 0};
    // A protocol 1 serial shorter than ten digits stores zeros in all its bytes, and the result is
    // still success.
    QTest::newRow("protocol 1 serial too short stores zeros")
        << QStringList{"edtPIR_SerialNumber=12345"} << -1 << Patch{122, 0, 120, 0, 121, 0, 124, 0, 125, 0};
    // 83886079 = 0x04FFFFFF goes into bytes 123, 121, 124 and 125, high byte to low. Bytes 122 and
    // 120 keep 25 and 0.
    QTest::newRow("protocol 5 largest serial")
        << QStringList{"edtPIR_RadioProtocol=ZENTA", "edtPIR_SerialNumber=83886079"} << -1
        << Patch{18, 5, 123, 0x04, 121, 0xFF, 124, 0xFF, 125, 0xFF, 122, 25, 120, 0};
    // 83886080 = 0x05000000 is one above the largest, so all four serial bytes are stored as 0.
    QTest::newRow("protocol 5 serial one too many")
        << QStringList{"edtPIR_RadioProtocol=ZENTA", "edtPIR_SerialNumber=83886080"} << -1
        << Patch{123, 0, 121, 0, 124, 0, 125, 0};
    // An empty protocol stores 0 in byte 18 and leaves the serial bytes as they were.
    QTest::newRow("no protocol: serial not written")
        << QStringList{"edtPIR_RadioProtocol=", "edtPIR_SerialNumber=0912345678"} << -1
        << Patch{18, 0, 122, 25, 120, 0};
    // Position 0 stores all ones in both config words.
    QTest::newRow("band KOB standard")
        << QStringList{"cbbxPIR_ConfigFrequencyBand#0"} << -1
        << Patch{0, 0xFF, 1, 0xFF, 2, 0xFF, 3, 0xFF, 4, 0xFF, 5, 0xFF, 6, 0xFF, 7, 0xFF};
    // Position 3 stores zero words, which decoding reads back as the same band.
    QTest::newRow("band 869.2 stores zeros") << QStringList{"cbbxPIR_AlarmFrequencyBand#3"} << -1
                                             << Patch{8, 0, 9, 0, 10, 0, 11, 0, 12, 0, 13, 0, 14, 0, 15, 0};
    // With no alarm band selected the parameter fails at offset 8, and the alarm words keep the
    // bytes they held.
    QTest::newRow("alarm band without selection")
        << QStringList{"cbbxPIR_AlarmFrequencyBand#-1"} << 8 << Patch{8, 0x33, 12, 0x33};
    // When both bands are unselected the reported offset is 0, the config band's offset.
    QTest::newRow("both bands without selection")
        << QStringList{"cbbxPIR_AlarmFrequencyBand#-1", "cbbxPIR_ConfigFrequencyBand#-1"} << 0
        << Patch{0, 0x33};
    // Two alarm types fail and the reported offset is 38, the later of the two. Both keep their
    // byte of 1, while the door-out type selected at position 4 stores 4.
    QTest::newRow("movement and technical failure without selection")
        << QStringList{"cbbxPIR_AlarmTypeMovement#-1", "cbbxPIR_AlarmTypeTechnicalFailure#-1",
                       "cbbxPIR_AlarmTypeDoorOut#4"}
        << 38 << Patch{32, 1, 38, 1, 33, 4};
    // An unselected ignore-ack fails at offset 23 and stores 0.
    QTest::newRow("ignore ack without selection")
        << QStringList{"cbbxPIR_IgnoreAck#-1"} << 23 << Patch{23, 0};
    // Position 1 stores just bit 0.
    QTest::newRow("ignore ack yes") << QStringList{"cbbxPIR_IgnoreAck#1"} << -1 << Patch{23, 1};
    // The crystal error needs four hex digits. Two digits fail at offset 126, and zeros are
    // stored.
    QTest::newRow("xtal of 2 characters fails with zeros")
        << QStringList{"edtPIR_RadioXtalError=12"} << 126 << Patch{126, 0, 127, 0};
    QTest::newRow("xtal 0ABC") << QStringList{"edtPIR_RadioXtalError=0ABC"} << -1
                               << Patch{126, 0x0A, 127, 0xBC};
    // Hex digits in lower case are accepted and stored as FF FF.
    QTest::newRow("unit id pasted ffff")
        << QStringList{"edtPIR_UnitIdCode=ffff"} << -1 << Patch{16, 0xFF, 17, 0xFF};
    // "0" is stored as 0x0000.
    QTest::newRow("unit id 0") << QStringList{"edtPIR_UnitIdCode=0"} << -1 << Patch{16, 0, 17, 0};
    // Three digits are read as 0x01A2. The high byte goes to offset 16 and the low byte to offset
    // 17.
    QTest::newRow("unit id 1A2") << QStringList{"edtPIR_UnitIdCode=1A2"} << -1 << Patch{16, 0x01, 17, 0xA2};
    // Both the product name and a protocol 1 serial write byte 122. What remains there is the
    // serial's first two digits, 0x19.
    QTest::newRow("unlisted product name stores 0, serial wins for protocol 1")
        << QStringList{"edtPIR_ProductName=XYZ", "edtPIR_SerialNumber=1900000000"} << -1 << Patch{122, 0x19};
    // The override controls store their values directly. 65535 fills bytes 40-41, 300 becomes 0x01
    // 0x2C at bytes 51-52, pulse-count position 3 stores 4, and watchdog 4660 becomes 0x12 0x34.
    QTest::newRow("overrides and codes")
        << QStringList{"cbbxPIR_ActiveMode#3",          "edtPIR_StaticPowerSaveTime=65535",
                       "edtPIR_DoorOutPassageTime=300", "edtPIR_ExitCloseDoorTime=20",
                       "edtPIR_MotionTimeWindow=7",     "cbbxPIR_PulseCount#3",
                       "cbbxPIR_LedAfterMovement#1",    "edtPIR_EquipmentType=200",
                       "cbbxPIR_ExternalTransmitter#1", "edtPIR_WatchdogReset=4660",
                       "edtPIR_Firmwaretype=7",         "edtPIR_StaticPowerSaveAlarmDelay=9"}
        << -1 << Patch{39, 3,  40, 0xFF, 41,  0xFF, 51, 0x01, 52,   0x2C, 56,   20,  58, 7,  46,
                       4,  50, 1,  61,   200, 62,   1,  128,  0x12, 129,  0x34, 114, 7,  63, 9};
    // Unselected override combos cause no failure and keep 1, 2 and 0 in bytes 39, 46 and 49.
    QTest::newRow("unselected override codes are left alone")
        << QStringList{"cbbxPIR_ActiveMode#-1", "cbbxPIR_PulseCount#-1", "cbbxPIR_LedAfterAlarm#-1"} << -1
        << Patch{39, 1, 46, 2, 49, 0};
    // The image being encoded holds 1 at byte 62, so the expected 0 shows that an unselected
    // external transmitter is written rather than kept.
    QTest::newRow("external transmitter without selection stores 0")
        << QStringList{"cbbxPIR_ExternalTransmitter#-1"} << -1 << Patch{62, 0};
    // The extremes a text can hold: every one is stored or refused by its rule,
    // without arithmetic that overflows.
    QTest::newRow("hours, the smallest integer")
        << QStringList{"edtPIR_InactivityTime=-2147483648", "cbbxPIR_InactivityTimeUnits#1"} << 44
        << Patch{44, 0, 45, 0};
    // The largest integer, given as hours, fails at offset 44 and its bytes are kept, just as with
    // the smallest.
    QTest::newRow("hours, the largest integer")
        << QStringList{"edtPIR_InactivityTime=2147483647", "cbbxPIR_InactivityTimeUnits#1"} << 44
        << Patch{44, 0, 45, 0};
    // 65536 minutes needs 17 bits, so it fails at offset 24.
    QTest::newRow("minutes beyond 16 bits")
        << QStringList{"edtPIR_RadioTestInterval=65536", "cbbxPIR_RadioTestIntervalUnits#0"} << 24
        << Patch{24, 0, 25, 0};
    // Negative minutes fail at offset 24 rather than wrapping into the 16-bit field.
    QTest::newRow("negative minutes")
        << QStringList{"edtPIR_RadioTestInterval=-1", "cbbxPIR_RadioTestIntervalUnits#0"} << 24
        << Patch{24, 0, 25, 0};
    // A major too large for a nibble leaves byte 115 at 0, while the rc number 1 still reaches
    // byte 116.
    QTest::newRow("firmware of the largest major")
        << QStringList{"edtPIR_FirmwareVersion=v999999999.0 rc1"} << -1 << Patch{115, 0, 116, 1};
    // A negative minor stores 0 in both bytes.
    QTest::newRow("firmware of a negative minor")
        << QStringList{"edtPIR_FirmwareVersion=v1.-1"} << -1 << Patch{115, 0, 116, 0};
    // A count of 99 does not fit a nibble, so the byte becomes 0x33 and the result is still
    // success.
    QTest::newRow("counts beyond a nibble")
        << QStringList{"edtPIR_MaxShort=99", "edtPIR_MaxLong=2"} << -1 << Patch{20, 0x33};
    // Hex digits in lower case are the hex digits the key filter upper-cases.
    QTest::newRow("unit id in lower case")
        << QStringList{"edtPIR_UnitIdCode=ab12"} << -1 << Patch{16, 0xAB, 17, 0x12};
}

// Decodes the base image into the form and applies the row's changes. It then encodes into a
// second image that differs from the decoded one at byte 62 and bytes 8-11. This lets the test
// tell a byte that was kept apart from one rewritten with its decoded value.
void TestParamCodec::encode() {
    QFETCH(QStringList, changes);
    QFETCH(int, result);
    QFETCH(Patch, expected);
    CodecFixture f;
    QByteArray image = CodecFixture::baseImage();
    image[ParamMap::ExternalTransmitter] = 1;
    QByteArray original = CodecFixture::baseImage();
    QVERIFY(ConvertMemoryToForm(bytes(original), f.form, f.lists) == ConvertSuccess);
    f.form.IsDecoding = true; // set texts as the decoder does, without the checks
    for (const QString& change : changes) {
        const qsizetype eq = change.indexOf(u'=');
        // A change with '=' after its name sets a text. Any other change is split at '#' into a
        // name and a combo position, where -1 means no selection.
        if (eq > 0)
            f.form.setText(change.left(eq), change.mid(eq + 1));
        else
            f.form.setIndex(change.section(u'#', 0, 0), change.section(u'#', 1).toInt());
    }
    f.form.IsDecoding = false;
    // Encode into an image that differs from the decoded one only where a kept
    // byte shows: 8-11 hold an unknown word and 62 holds 1.
    image[8] = image[9] = image[10] = image[11] = char(0x33);
    // The copy taken just before encoding is what the unnamed offsets are compared against.
    const QByteArray before = image;
    QCOMPARE(ConvertFormToMemory(bytes(image), f.form, f.lists), result);
    // Both sides are compared as quint8, so 0xFF in the image matches 255 in the patch. The
    // failure message names the offset and both values.
    for (qsizetype i = 0; i + 1 < expected.size(); i += 2)
        QVERIFY2(quint8(image[expected.at(i)]) == quint8(expected.at(i + 1)),
                 qPrintable(QStringLiteral("byte %1 is %2, expected %3")
                                .arg(expected.at(i))
                                .arg(quint8(image[expected.at(i)]))
                                .arg(expected.at(i + 1))));
    // Bytes the map does not name are never touched.
    for (int offset : {67, 100, 111, 113, 130, 136, 200, 255})
        QCOMPARE(image[offset], before[offset]);
}

// A text the edit's key filter would not have let in is never read as a number
// (which would make "6O" or "abc" a 0, "-1" a 255): the parameter fails at its
// offset, its bytes stay, and the others are still encoded.
void TestParamCodec::encode_refusedText_keepsItsBytes_data() {
    // Each row puts into one edit a text that its key filter would refuse. It names the offset the
    // result must report and how many bytes the parameter spans from that offset.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("width"); // the parameter's bytes from the result's offset
    // The letter O in place of a zero makes the two-byte word at offset 40 fail.
    QTest::newRow("the letter O for a zero") << "edtPIR_StaticPowerSaveTime"
                                             << "6O" << 40 << 2;
    QTest::newRow("a minus sign") << "edtPIR_MaxBursts"
                                  << "-1" << 21 << 1;
    QTest::newRow("letters") << "edtPIR_TimeBetweenBursts"
                             << "ab" << 22 << 1;
    QTest::newRow("letters for a battery voltage") << "edtPIR_LowBatteryThreshold"
                                                   << "abc" << 29 << 1;
    QTest::newRow("a letter in an interval") << "edtPIR_BatteryCheckInterval"
                                             << "3x" << 27 << 2;
    QTest::newRow("no hex digit") << "edtPIR_UnitIdCode"
                                  << "1z" << 16 << 2;
    // The smallest integer is refused for a one-byte count.
    QTest::newRow("the smallest integer for a count") << "edtPIR_MaxShort"
                                                      << "-2147483648" << 20 << 1;
    // A trailing blank is enough to refuse the text.
    QTest::newRow("a blank after the digits") << "edtPIR_EquipmentType"
                                              << "7 " << 61 << 1;
    // A digit from another script is refused, just as letters are.
    QTest::newRow("a digit of another script") << "edtPIR_MissingAckBeforeSleep"
                                               << "\u0663" << 26 << 1;
    QTest::newRow("a control character") << "edtPIR_MotionTimeWindow"
                                         << "5\t" << 58 << 1;
    // An emptied field would be stored as 0; a voltage of another form as 0.0 V
    // or as a value of other digits.
    QTest::newRow("an empty number") << "edtPIR_MaxBursts"
                                     << "" << 21 << 1;
    QTest::newRow("an empty motion time window") << "edtPIR_MotionTimeWindow"
                                                 << "" << 58 << 1;
    // A voltage without its separator fails at offset 29.
    QTest::newRow("a voltage without separator") << "edtPIR_LowBatteryThreshold"
                                                 << "33" << 29 << 1;
    QTest::newRow("a voltage without whole volts") << "edtPIR_EmptyBatteryThreshold"
                                                   << ".5" << 30 << 1;
    // Three digits without a separator fail at offset 31.
    QTest::newRow("three digits for a voltage") << "edtPIR_PirDisableBatteryThreshold"
                                                << "124" << 31 << 1;
}

// Decodes the base image, then overwrites the parameter's bytes with 0xA5 so that any rewrite of
// them would show. It then sets the refused text the way the program sets a text.
void TestParamCodec::encode_refusedText_keepsItsBytes() {
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(int, result);
    QFETCH(int, width);
    CodecFixture f;
    QByteArray image = CodecFixture::baseImage();
    QCOMPARE(ConvertMemoryToForm(bytes(image), f.form, f.lists), ConvertSuccess);
    // Every byte of the parameter differs from what the form would store for it.
    for (int i = 0; i < width; ++i)
        image[result + i] = char(0xA5);
    const QByteArray before = image;
    f.form.IsDecoding = true; // set as the program sets a text, without the change check
    f.form.setText(edit, text);
    f.form.IsDecoding = false;
    // The form must record this edit as its first refused one. Encoding then returns that edit's
    // offset and leaves exactly width bytes unchanged from there.
    QCOMPARE(f.form.firstRefusedEdit(), ParamForm::idOf(edit));
    QCOMPARE(ConvertFormToMemory(bytes(image), f.form, f.lists), result);
    QCOMPARE(image.mid(result, width).toHex(), before.mid(result, width).toHex());
}

// A save that changed nothing leaves the band words as the file holds them, also
// when they are not the pair the table stores for the band they show.
void TestParamCodec::roundTrip_keepsTheBandWords_data() {
    // Each row writes four band words and names the alarm band position that decoding must show.
    QTest::addColumn<QList<quint32>>("words"); // config low, high, alarm low, high
    QTest::addColumn<int>("alarmPosition");    // what the alarm band shows
    const quint32 kob = 0xFFFFFFFF;
    // Words 1 and 2 match no listed band. Decoding still succeeds with position 0, and encoding
    // must write the words back unchanged.
    QTest::newRow("an unknown pair") << QList<quint32>{1, 2, 1, 2} << 0;
    // A listed band with its low and high words swapped still shows position 2.
    QTest::newRow("a listed band swapped") << QList<quint32>{868237500, 868212500, 868237500, 868212500} << 2;
    // A zero low word paired with the band's high word shows position 3.
    QTest::newRow("band 1 by one zero and one frequency") << QList<quint32>{0, 869237500, 0, 869237500} << 3;
    QTest::newRow("band 1 by its real words")
        << QList<quint32>{869212500, 869237500, 869212500, 869237500} << 3;
    // All ones for config and zeros for alarm are the pairs the table itself stores.
    QTest::newRow("the stored pairs") << QList<quint32>{kob, kob, 0, 0} << 3;
}

// Decodes, then re-encodes without any change and requires the first 16 bytes to match. It then
// selects another alarm band and requires that only bytes 8-15 change.
void TestParamCodec::roundTrip_keepsTheBandWords() {
    QFETCH(QList<quint32>, words);
    QFETCH(int, alarmPosition);
    CodecFixture f;
    QByteArray image = CodecFixture::baseImage();
    for (int i = 0; i < 4; ++i)
        ParamMap::WriteU32(bytes(image), 4 * i, words.at(i));
    const QByteArray before = image;
    QCOMPARE(ConvertMemoryToForm(bytes(image), f.form, f.lists), ConvertSuccess);
    QCOMPARE(f.form.index(Ctl::cbbxPIR_AlarmFrequencyBand), alarmPosition);
    QCOMPARE(ConvertFormToMemory(bytes(image), f.form, f.lists), ConvertSuccess);
    QCOMPARE(image.left(16).toHex(), before.left(16).toHex());
    // Another band chosen is stored as the table's pair.
    f.form.setIndex(Ctl::cbbxPIR_AlarmFrequencyBand, alarmPosition == 1 ? 2 : 1);
    QCOMPARE(ConvertFormToMemory(bytes(image), f.form, f.lists), ConvertSuccess);
    // The table's pair for the new band differs from the kept words. The config words at bytes 0-7
    // must stay as they were.
    QVERIFY(image.mid(8, 8) != before.mid(8, 8));
    QCOMPARE(image.left(8).toHex(), before.left(8).toHex());
}

// The form is filled from a good image, but the target has product type 0. Encoding must refuse
// and leave all of the 0x5A filler as it was.
void TestParamCodec::encode_unknownProductType_writesNothing() {
    CodecFixture f;
    QByteArray image = CodecFixture::baseImage();
    QCOMPARE(ConvertMemoryToForm(bytes(image), f.form, f.lists), ConvertSuccess);
    QByteArray target(ProgData::ImageSize, char(0x5A));
    target[ParamMap::ProductType] = 0;
    const QByteArray before = target;
    QCOMPARE(ConvertFormToMemory(bytes(target), f.form, f.lists), ConvertInvalidProductType);
    QCOMPARE(target, before);
}

// Adds one row per .lang file in the data directory. The QVERIFY turns an empty directory into a
// failure rather than a run with no rows.
void TestParamCodec::roundTrip_shippedDefault_givesBackEveryByte_data() {
    QTest::addColumn<QString>("languageFile");
    const QDir dir(QStringLiteral(DETVIK_DATA_DIR "/lang"));
    const QStringList files = dir.entryList({QStringLiteral("*.lang")}, QDir::Files);
    QVERIFY(!files.isEmpty());
    for (const QString& file : files)
        QTest::newRow(qPrintable(file)) << dir.filePath(file);
}

// Decoding the default with every shipped language selects an item in every combo
// box, runs no check, keeps every editable value within its typing length, and
// encoding it again gives back all 256 bytes.
void TestParamCodec::roundTrip_shippedDefault_givesBackEveryByte() {
    // Builds the lists and combos from one language file before decoding the shipped default.
    QFETCH(QString, languageFile);
    ListIni language;
    language.LoadLanguageFile(languageFile);
    ParamLists lists;
    lists.FillAll(language);
    ParamForm form;
    FillParamCombos(form, lists, language);
    QStringList messages;
    form.setMessageSink([&](Ctl, const QString& m) { messages.append(m); });

    QByteArray image(ProgData::ImageSize, 0);
    QVERIFY(
        ProgData::ReadConfigFile(QStringLiteral(DETVIK_DATA_DIR "/config/Default_PIR.pir"), bytes(image)));
    // The file must be exactly 256 bytes with product type 25, so the round trip covers the whole
    // stored image.
    QCOMPARE(QueryFileSize(QStringLiteral(DETVIK_DATA_DIR "/config/Default_PIR.pir")), 256u);
    QCOMPARE(int(quint8(image[ParamMap::ProductType])), 25);
    QCOMPARE(ConvertMemoryToForm(bytes(image), form, lists), ConvertSuccess);

    // Iterates over a copy of the control states, so c.text keeps the decoded text while setText
    // changes the form.
    for (const ControlState& c : QList<ControlState>(form.controls())) {
        if (c.kind == ControlKind::Combo) {
            // Every combo must have an item selected; -1 would mean a decoded value that this
            // language's list does not contain.
            QVERIFY2(c.index >= 0, qPrintable(c.name));
        } else if (c.enabled) {
            // Disabled edits are skipped. Enabled ones must fit within their typing length.
            QVERIFY2(c.text.size() <= c.maxLength, qPrintable(c.name));
            // Re-entering each value runs its change check as typing would.
            form.setText(c.name, QString());
            // Clearing the text first means the second call always sets a text different from the
            // current one.
            form.setText(c.name, c.text);
        }
    }
    QCOMPARE(messages, QStringList());

    QByteArray encoded = image;
    QCOMPARE(ConvertFormToMemory(bytes(encoded), form, lists), ConvertSuccess);
    // Hex with blanks makes a failing comparison show which bytes differ.
    QCOMPARE(encoded.toHex(' '), image.toHex(' '));
}

// Each row gives a patch and the bytes expected after decoding and encoding it again, applied on
// top of the patched image. Where both columns match, the round trip must change nothing.
void TestParamCodec::roundTrip_namedExceptions_data() {
    QTest::addColumn<Patch>("patch");
    QTest::addColumn<Patch>("encoded");
    // A zero byte for both counts comes back as 0x33.
    QTest::newRow("both nibbles 0 become 0x33") << Patch{20, 0x00} << Patch{20, 0x33};

    // Only bit 0 of the ignore-ack byte survives, so 0xFF becomes 0x01.
    QTest::newRow("ignore ack keeps bit 0 only") << Patch{23, 0xFF} << Patch{23, 0x01};
    // The band shown is the band of the stored words, so they stay as they are.
    QTest::newRow("band 869.2 by its real words is kept")
        << Patch{8, 0x33, 9, 0xCF, 10, 0x21, 11, 0x54, 12, 0x33, 13, 0xCF, 14, 0x82, 15, 0xFC}
        << Patch{8, 0x33, 9, 0xCF, 10, 0x21, 11, 0x54, 12, 0x33, 13, 0xCF, 14, 0x82, 15, 0xFC};
    // 0x05000000 exceeds the protocol 5 maximum, so its four bytes come back as 0.
    QTest::newRow("protocol 5 serial above the largest becomes zeros")
        << Patch{18, 5, 123, 0x05, 121, 0, 124, 0, 125, 0} << Patch{123, 0, 121, 0, 124, 0, 125, 0};
    // Encoding does not write the bytes read through the DIP switch presets, so they come back
    // unchanged.
    QTest::newRow("switch presets are never encoded")
        << Patch{42, 0x12, 43, 0x34, 47, 9, 48, 9, 53, 7, 54, 1, 55, 2, 57, 8, 59, 15, 64, 200, 66, 77}
        << Patch{42, 0x12, 43, 0x34, 47, 9, 48, 9, 53, 7, 54, 1, 55, 2, 57, 8, 59, 15, 64, 200, 66, 77};
}

// Decodes the patched image, encodes into a copy of it, and compares the result with the patched
// image plus the expected changes.
void TestParamCodec::roundTrip_namedExceptions() {
    QFETCH(Patch, patch);
    QFETCH(Patch, encoded);
    CodecFixture f;
    QByteArray image = CodecFixture::baseImage();
    apply(image, patch);
    QCOMPARE(ConvertMemoryToForm(bytes(image), f.form, f.lists), ConvertSuccess);
    QByteArray result = image;
    QCOMPARE(ConvertFormToMemory(bytes(result), f.form, f.lists), ConvertSuccess);
    QByteArray expected = image;
    apply(expected, encoded);
    QCOMPARE(result.toHex(' '), expected.toHex(' '));
}

// Each row gives a conversion result, the direction and the expected message key and arguments. An
// empty key means no message.
void TestParamCodec::report_data() {
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("encoding");
    QTest::addColumn<QString>("key"); // empty for no message
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("decoding success") << -1 << false << "" << QStringList{};
    QTest::newRow("encoding success") << -1 << true << "" << QStringList{};
    // A decoding refusal of the product type names the type, taken from byte 122 of the image (10
    // here).
    QTest::newRow("decoding product type")
        << -2 << false << "MESSAGE-INVALID_PRODUCT_TYPE_NN" << QStringList{"10"};
    // The same result during encoding gives only the generic message with the code.
    QTest::newRow("encoding product type")
        << -2 << true << "MESSAGE-ENCOUNTERED_ERROR_NN_WHEN_CONVERTING_DATA" << QStringList{"-2"};
    // A non-negative result is an offset. The message carries the byte at that offset in decimal
    // and then the offset, so 8 gives "51" and "8".
    QTest::newRow("decoding offset 8")
        << 8 << false << "MESSAGE-ERROR_CONVERTING_DATA" << QStringList{"51", "8"};
    QTest::newRow("encoding offset 0")
        << 0 << true << "MESSAGE-ERROR_CONVERTING_DATA" << QStringList{"200", "0"};
    QTest::newRow("encoding offset 126")
        << 126 << true << "MESSAGE-ERROR_CONVERTING_DATA" << QStringList{"7", "126"};
    QTest::newRow("other code") << -3 << true << "MESSAGE-ENCOUNTERED_ERROR_NN_WHEN_CONVERTING_DATA"
                                << QStringList{"-3"};
    // 300 lies past the image, so it is treated as an unknown code and no byte is read.
    QTest::newRow("offset beyond the image is not read")
        << 300 << true << "MESSAGE-ENCOUNTERED_ERROR_NN_WHEN_CONVERTING_DATA" << QStringList{"300"};
}

// The image is zero except for the bytes the rows quote: 200 at 0, 51 at 8, 10 at 122 and 7 at
// 126.
void TestParamCodec::report() {
    QFETCH(int, result);
    QFETCH(bool, encoding);
    QFETCH(QString, key);
    QFETCH(QStringList, arguments);
    QByteArray image(ProgData::ImageSize, 0);
    image[0] = char(200);
    image[8] = 51;
    image[122] = 10;
    image[126] = 7;
    const auto message =
        ConversionReport(result, bytes(image), encoding ? Conversion::Encoding : Conversion::Decoding);
    // A message must exist exactly when the row names a key, and every message must be in the
    // COMMON section.
    QCOMPARE(message.has_value(), !key.isEmpty());
    if (!message)
        return;
    QCOMPARE(message->section, QStringLiteral("COMMON"));
    QCOMPARE(message->key, key);
    QCOMPARE(message->arguments, arguments);
}

// Runs the tests with a core application and no GUI.
QTEST_GUILESS_MAIN(TestParamCodec)
#include "test_paramcodec.moc"

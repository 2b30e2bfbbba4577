// The byte map's text conversions, band lookups and fixed lists.
#include "ShippedLanguages.h"
#include "params/ParamControls.h"
#include "params/ParamMap.h"

#include "lang/Listini.h"

#include <QtTest>

class TestParamMap : public QObject {
    Q_OBJECT
private slots:
    void byteToHex_data();
    void byteToHex();
    void wordToHex_data();
    void wordToHex();
    void hexToWord_data();
    void hexToWord();
    void hexPairAt_data();
    void hexPairAt();
    void tenthsFromText_data();
    void tenthsFromText();
    void numberOfText_data();
    void numberOfText();
    void bandCodeOfFrequency_data();
    void bandCodeOfFrequency();
    void bandFrequencies_data();
    void bandFrequencies();
    void everyListedBand_storesWordsThatReadBackAsItsCode();
    void fixedLists_keepTheirTextsAndOrder();
    void bigEndianHelpers_putTheHighByteFirst();
    void controlNames_findTheirControlsOnly_data();
    void controlNames_findTheirControlsOnly();
    void shownBytes_areTheParameterArea();
    void rowLabels_areInEveryShippedLanguage();
};

// Each data-driven slot pairs with a _data slot whose rows QtTest feeds to it one at a time
// through QFETCH. The slots without data check whole tables or lists in one pass.
void TestParamMap::byteToHex_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("hex");
    // The value column is an int so that the rows stay readable. The test narrows it to quint8
    // before calling ByteToHex, so every row must lie in 0..255.
    QTest::newRow("zero") << 0x00 << "00";
    QTest::newRow("0A") << 0x0A << "0A";
    QTest::newRow("FF") << 0xFF << "FF";
    QTest::newRow("19") << 0x19 << "19";
}

void TestParamMap::byteToHex() {
    QFETCH(int, value);
    QFETCH(QString, hex);
    QCOMPARE(ByteToHex(static_cast<quint8>(value)), hex);
}

void TestParamMap::wordToHex_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("hex");
    // A word of two zero bytes gives an empty string rather than "0000". Any other word keeps all
    // four digits with leading zeros, as the 0x0001 row shows.
    QTest::newRow("both zero is empty") << 0 << 0 << "";
    QTest::newRow("0001") << 0 << 1 << "0001";
    QTest::newRow("FFFF") << 0xFF << 0xFF << "FFFF";
    QTest::newRow("high byte first") << 0xAB << 0x00 << "AB00";
}

void TestParamMap::wordToHex() {
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QString, hex);
    // The first array element is the high byte, so {0xAB, 0x00} prints as "AB00".
    const quint8 bytes[2] = {static_cast<quint8>(first), static_cast<quint8>(second)};
    QCOMPARE(WordToHex(bytes), hex);
}

void TestParamMap::hexToWord_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("word");
    // The rows follow how a %x scan reads text. Leading blanks and a 0x prefix are skipped,
    // reading stops at the first non-hex character, and a minus wraps, so -1 becomes 0xFFFF. The
    // five-character text stores zero.
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("one digit") << "1" << 0x0001;
    QTest::newRow("four digits") << "ABCD" << 0xABCD;
    QTest::newRow("lower case") << "ffff" << 0xFFFF;
    QTest::newRow("five characters store zero") << "12345" << 0;
    QTest::newRow("leading digits only") << "1G2" << 0x0001;
    QTest::newRow("no digit") << "XYZ" << 0;
    QTest::newRow("0x prefix as %x reads it") << "0x1F" << 0x001F;
    QTest::newRow("minus wraps as %x does") << "-1" << 0xFFFF;
    QTest::newRow("leading blank skipped") << " 12" << 0x0012;
}

void TestParamMap::hexToWord() {
    QFETCH(QString, text);
    QFETCH(int, word);
    // Both bytes start as 0x55, so every row proves that HexToWord writes both of them, including
    // the rows whose result is zero.
    quint8 bytes[2] = {0x55, 0x55};
    HexToWord(text, bytes);
    // The expected word is split high byte first, so bytes[0] must hold the high byte.
    QCOMPARE(bytes[0], static_cast<quint8>(word >> 8));
    QCOMPARE(bytes[1], static_cast<quint8>(word & 0xFF));
}

void TestParamMap::hexPairAt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("value");
    // The position is 1-based and names the first of two characters. In "091234", position 3 reads
    // "12" and position 5 reads "34". Position 6 would need a seventh character, so it yields 0,
    // like the one-character text does.
    QTest::newRow("non-hex counts 0") << "0G" << 1 << 0x00;
    QTest::newRow("lower case") << "ab" << 1 << 0xAB;
    QTest::newRow("too short") << "1" << 1 << 0;
    QTest::newRow("middle pair") << "091234" << 3 << 0x12;
    QTest::newRow("last pair") << "091234" << 5 << 0x34;
    QTest::newRow("past the end") << "091234" << 6 << 0;
}

void TestParamMap::hexPairAt() {
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, value);
    QCOMPARE(HexPairAt(text, position), static_cast<quint8>(value));
}

void TestParamMap::tenthsFromText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("tenths");
    // Only text with exactly one digit after a dot or a comma converts, and the result is the
    // number of tenths. Text with no separator, with two decimals, or empty text all give 0.
    QTest::newRow("3.6") << "3.6" << 36;
    QTest::newRow("comma separator") << "4,2" << 42;
    QTest::newRow("no separator") << "36" << 0;
    // The decoder shows a byte from 100 tenths on with two digits of volts.
    QTest::newRow("ten volts") << "10.0" << 100;
    // 25.5 is 255 tenths, the largest value that the quint8 result can hold.
    QTest::newRow("the largest byte") << "25.5" << 255;
    QTest::newRow("two decimals") << "1.25" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestParamMap::tenthsFromText() {
    QFETCH(QString, text);
    QFETCH(int, tenths);
    QCOMPARE(TenthsFromText(text), static_cast<quint8>(tenths));
}

void TestParamMap::numberOfText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    // NumberOfText needs the whole text to be a decimal number that fits an int. Letters, empty
    // text and overflow all give 0.
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("decimal") << "255" << 255;
    QTest::newRow("negative") << "-10" << -10;
    QTest::newRow("letters") << "12a" << 0;
    QTest::newRow("too large") << "99999999999" << 0;
}

void TestParamMap::numberOfText() {
    QFETCH(QString, text);
    QFETCH(int, number);
    QCOMPARE(NumberOfText(text), number);
}

void TestParamMap::bandCodeOfFrequency_data() {
    QTest::addColumn<quint32>("frequency");
    QTest::addColumn<int>("code");
    // The lookup compares exact words, not ranges: 868212500 maps to code 8, but 868212501 maps to
    // 0. Code 1 is reached from the zero word and from both 869.2 words. All ones means an unknown
    // band.
    QTest::newRow("zero word is code 1") << quint32(0) << 1;
    QTest::newRow("869.2 low") << quint32(869212500) << 1;
    QTest::newRow("869.2 high") << quint32(869237500) << 1;
    QTest::newRow("868.2 low") << quint32(868212500) << 8;
    QTest::newRow("868.7 unlisted band") << quint32(868737500) << 2;
    QTest::newRow("921.4 last row") << quint32(921437500) << 15;
    QTest::newRow("all ones unknown") << quint32(0xFFFFFFFF) << 0;
    QTest::newRow("near miss") << quint32(868212501) << 0;
}

void TestParamMap::bandCodeOfFrequency() {
    QFETCH(quint32, frequency);
    QFETCH(int, code);
    QCOMPARE(BandCodeOfFrequency(frequency), code);
}

void TestParamMap::bandFrequencies_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<quint32>("low");
    QTest::addColumn<quint32>("high");
    // Each code returns its low and high words. 0x33BFDF14 and 0x33C040BC are 868212500 and
    // 868237500 in decimal, so code 8 gives back the low word that BandCodeOfFrequency maps to 8.
    // Code 1 returns its zero row, while code 0 and code 4 both return all ones.
    QTest::newRow("code 1 takes its zero row") << 1 << quint32(0) << quint32(0);
    QTest::newRow("868.2") << 8 << quint32(0x33BFDF14) << quint32(0x33C040BC);
    QTest::newRow("921.4") << 15 << quint32(921412500) << quint32(921437500);
    QTest::newRow("KOB standard") << 0 << quint32(0xFFFFFFFF) << quint32(0xFFFFFFFF);
    QTest::newRow("code without row") << 4 << quint32(0xFFFFFFFF) << quint32(0xFFFFFFFF);
}

void TestParamMap::bandFrequencies() {
    QFETCH(int, code);
    QFETCH(quint32, low);
    QFETCH(quint32, high);
    QCOMPARE(BandLowFrequency(code), low);
    QCOMPARE(BandHighFrequency(code), high);
}

void TestParamMap::everyListedBand_storesWordsThatReadBackAsItsCode() {
    // Each list entry starts with its code before '=', as in "8= 868.2 MHz". Both stored words of
    // that code must read back as the code. For code 0, that round trip goes through all ones,
    // which reads back as 0.
    for (const QString& entry : FrequencyBandList()) {
        const int code = entry.section(u'=', 0, 0).toInt();
        QCOMPARE(BandCodeOfFrequency(BandLowFrequency(code)), code);
        QCOMPARE(BandCodeOfFrequency(BandHighFrequency(code)), code);
    }
}

void TestParamMap::fixedLists_keepTheirTextsAndOrder() {
    // Each list is compared as a whole, so a renamed or reordered entry fails. After the first
    // entry, the band list is ordered by frequency, not by code.
    QCOMPARE(RadioProtocolList(), (QStringList{"1=QARL", "2=DUVOK", "3=QARL+DUVOK", "4=FOLV", "5=ZENTA"}));
    QCOMPARE(ProductTypeList(), (QStringList{"9=BQT540", "25=PIR"}));
    QCOMPARE(FrequencyBandList(),
             (QStringList{"0= KOB Standard", "12= 866.2 MHz", "8= 868.2 MHz", "1= 869.2 MHz", "3= 906.2 MHz",
                          "7= 916.2 MHz", "14= 921.2 MHz"}));
    // ListTextOfCode returns the text after '=' for a code. For a code the list lacks, such as 6
    // among protocols 1 to 5, it returns an empty string.
    QCOMPARE(ListIni::ListTextOfCode(ProductTypeList(), 25), QStringLiteral("PIR"));
    QCOMPARE(ListIni::ListTextOfCode(RadioProtocolList(), 6), QString());
}

void TestParamMap::bigEndianHelpers_putTheHighByteFirst() {
    // The buffer starts zeroed, so the last two bytes must stay 0. This shows that WriteU16 at
    // offset 4 touches only bytes 4 and 5.
    quint8 image[8] = {};
    ParamMap::WriteU32(image, 0, 0x33BFDF14);
    ParamMap::WriteU16(image, 4, 0xFFF0);
    const quint8 expected[8] = {0x33, 0xBF, 0xDF, 0x14, 0xFF, 0xF0, 0, 0};
    QCOMPARE(QByteArray(reinterpret_cast<char*>(image), 8),
             QByteArray(reinterpret_cast<const char*>(expected), 8));
    // Reading back from the same offsets must restore the values that were written.
    QCOMPARE(ParamMap::ReadU32(image, 0), quint32(0x33BFDF14));
    QCOMPARE(ParamMap::ReadU16(image, 4), quint16(0xFFF0));
}

void TestParamMap::controlNames_findTheirControlsOnly_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    // byName matches whole names, exactly and case-sensitively, and finds only control names. A
    // label with the same suffix as a control is not found.
    QTest::newRow("edit") << "edtPIR_MaxShort" << true;
    QTest::newRow("combo box") << "cbbxPIR_ActiveMode_Read" << true;
    QTest::newRow("misspelt") << "edtPIR_MaxShrot" << false;
    QTest::newRow("other letter case") << "EDTPIR_MAXSHORT" << false;
    QTest::newRow("a label") << "lblPIR_MaxShort" << false;
    QTest::newRow("empty") << "" << false;
}

void TestParamMap::controlNames_findTheirControlsOnly() {
    QFETCH(QString, name);
    QFETCH(bool, found);
    const std::optional<Ctl> id = ParamControls::byName(name);
    QCOMPARE(id.has_value(), found);
    // For each name that is found, nameOf must give back the same text, so the lookup works in
    // both directions.
    if (found)
        QCOMPARE(ParamControls::nameOf(*id), name);
}

// The bytes behind the controls are the parameter area read from a detector
// (0-66 and 112-136) without 113 and 130-136, which carry no parameter.
void TestParamMap::shownBytes_areTheParameterArea() {
    // All 256 offsets are checked, and the failure message carries the offset so that the wrong
    // byte is named.
    for (int offset = 0; offset < 256; ++offset) {
        const bool expected = offset <= 66 || offset == 112 || (offset >= 114 && offset <= 129);
        QVERIFY2(ParamControls::isShownByte(offset) == expected, qPrintable(QString::number(offset)));
    }
}

// The registry names each row label's key; a misspelt one would show as undefined
// text in the window and in detvik-cli's diff.
void TestParamMap::rowLabels_areInEveryShippedLanguage() {
    // English-1033.lang must be among the files, so an empty or wrong file list cannot pass by
    // checking nothing.
    const QStringList files = shippedLanguageFiles();
    QVERIFY(files.contains(QStringLiteral("English-1033.lang")));
    for (const QString& file : files) {
        ListIni language;
        QVERIFY(language.LoadLanguageFile(shippedLanguagePath(file)));
        int labels = 0;
        for (const ParamControl& c : ParamControls::all()) {
            // A control whose label has no section has no row label, so it is skipped.
            if (!c.label.section)
                continue;
            ++labels;
            const QString text =
                language.LookupText(QLatin1String(c.label.section), QLatin1String(c.label.key));
            // A missing key comes back either empty or as text ending in "IS UNDEFINED". Either
            // case fails, with the file and the text in the message.
            QVERIFY2(!text.isEmpty() && !text.endsWith(QLatin1String("IS UNDEFINED")),
                     qPrintable(QStringLiteral("%1: %2").arg(file, text)));
        }
        // At least one label must be checked in each language, so the inner loop cannot pass
        // without checking anything.
        QVERIFY(labels > 0);
    }
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so no window system is needed.
QTEST_GUILESS_MAIN(TestParamMap)
#include "test_parammap.moc"

// The detector serial number a user types: its integer reading, the 16 bits that
// address the detector, and the product type a full serial number names.
#include "params/SerialNumber.h"

#include <QtTest>

class TestSerialNumber : public QObject {
    Q_OBJECT

private slots:
    // A ten-character entry is read as hex, while decimal and "$" entries are read as integers.
    // The serial keeps only the low 16 bits: 70000 minus 65536 is 4464, and -2 keeps 0xFFFE. The
    // entries -1, "12x4", empty text and the eleven-character entry all give 0.
    void serialFromEntry_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<uint>("serial");
        QTest::newRow("10 characters") << "0000001234" << 0x1234u;
        QTest::newRow("10 characters, lower case") << "190000abcd" << 0xABCDu;
        QTest::newRow("decimal") << "4660" << 4660u;
        QTest::newRow("above 16 bits") << "70000" << 4464u;
        QTest::newRow("hex with $") << "$1234" << 0x1234u;
        QTest::newRow("not a number") << "12x4" << 0u;
        QTest::newRow("empty") << "" << 0u;
        QTest::newRow("minus one") << "-1" << 0u;
        QTest::newRow("minus two") << "-2" << 0xFFFEu;
        QTest::newRow("11 characters") << "12345678901" << 0u;
    }
    void serialFromEntry() {
        QFETCH(QString, entry);
        QFETCH(uint, serial);
        QCOMPARE(SerialFromEntry(entry), quint32(serial));
    }

    // The extremes of the entry's integer reading: 32 bits or -1, whatever the
    // signs before and after "$" or "0x".
    void integerOfEntry_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<qint64>("integer");
        QTest::newRow("largest") << "2147483647" << qint64(2147483647);
        // Any value outside the 32-bit int range comes back as -1. So do all 32 bits set
        // ($FFFFFFFF), a lone sign and a lone prefix. This holds whether the sign stands before or
        // after "$" or "0x".
        QTest::newRow("one above the largest") << "2147483648" << qint64(-1);
        QTest::newRow("smallest") << "-2147483648" << qint64(-2147483648LL);
        QTest::newRow("one below the smallest") << "-2147483649" << qint64(-1);
        QTest::newRow("largest in hex") << "$7FFFFFFF" << qint64(2147483647);
        QTest::newRow("smallest in hex") << "-0x80000000" << qint64(-2147483648LL);
        QTest::newRow("32 bits set") << "$FFFFFFFF" << qint64(-1);
        QTest::newRow("64-bit largest") << "9223372036854775807" << qint64(-1);
        QTest::newRow("64-bit smallest, decimal") << "-9223372036854775808" << qint64(-1);
        QTest::newRow("64-bit smallest, hex") << "-$8000000000000000" << qint64(-1);
        QTest::newRow("64-bit smallest behind $") << "$-8000000000000000" << qint64(-1);
        QTest::newRow("64-bit smallest, two signs") << "-$-8000000000000000" << qint64(-1);
        QTest::newRow("64-bit smallest, two signs, 0x") << "-0x-8000000000000000" << qint64(-1);
        QTest::newRow("sign alone") << "-" << qint64(-1);
        QTest::newRow("prefix alone") << "0x" << qint64(-1);
    }
    void integerOfEntry() {
        QFETCH(QString, entry);
        QFETCH(qint64, integer);
        QCOMPARE(IntegerOfEntry(entry), integer);
    }

    // A full serial number begins with the detector's product type; nothing else names one.
    void productTypeOfEntry_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("type"); // -1: none named
        // The first two characters of a ten-character entry are read as a hex product type: "19"
        // is 25, and "0A" or "0a" is 10. "00", a non-hex first character, or any other length
        // names no type.
        QTest::newRow("PIR") << "1900001234" << 25;
        QTest::newRow("product type 10") << "0A00000A10" << 10;
        QTest::newRow("lower-case hex") << "0a00000a10" << 10;
        QTest::newRow("decimal entry") << "4660" << -1;
        QTest::newRow("zeros name no product") << "0000001234" << -1;
        QTest::newRow("no hex digits") << "+900001234" << -1;
        QTest::newRow("nine characters") << "190001234" << -1;
    }
    void productTypeOfEntry() {
        QFETCH(QString, entry);
        QFETCH(int, type);
        const std::optional<quint8> named = ProductTypeOfEntry(entry);
        // A missing type maps to -1, so absent and present results can be compared in the single
        // int column.
        QCOMPARE(named ? int(*named) : -1, type);
    }
};

QTEST_GUILESS_MAIN(TestSerialNumber)
#include "test_serialnumber.moc"

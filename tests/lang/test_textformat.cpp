/*
 * Data-driven Qt checks of FormatText: each row of formatText_data gives a pattern, its values and
 * the expected text, and formatText runs every row; together the rows show %s taking the next
 * value, %N:s taking value N, %% giving one percent, other percent forms staying as written, and
 * placeholders without a value giving empty text.
 */
#include "lang/TextFormat.h"

#include <QTest>

class TestTextFormat : public QObject {
    Q_OBJECT

private slots:
    void formatText_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("expected");
        const QStringList ab{"a", "b"};
        QTest::newRow("next values") << "%s and %s" << ab << "a and b";
        QTest::newRow("by position") << "%1:s before %0:s" << ab << "b before a";
        // After %1:s the next %s takes index 2, so "c" follows "b".
        QTest::newRow("position sets next") << "%1:s %s" << QStringList{"a", "b", "c"} << "b c";
        QTest::newRow("same value twice") << "%0:s%0:s" << ab << "aa";
        QTest::newRow("double percent") << "100%% sure" << ab << "100% sure";
        QTest::newRow("lone percent") << "%" << ab << "%";
        // The first pair becomes one percent and the last lone percent stays, giving "%%".
        QTest::newRow("three percents") << "%%%" << ab << "%%";
        QTest::newRow("trailing percent") << "abc%" << ab << "abc%";
        // A position far beyond any int still gives empty text rather than a wrapped index.
        QTest::newRow("huge position") << "[%999999999999:s]" << ab << "[]";
        QTest::newRow("position past values") << "[%2:s]" << ab << "[]";
        QTest::newRow("no values") << "[%s|%0:s]" << QStringList{} << "[|]";
        QTest::newRow("more placeholders than values") << "%s %s %s" << ab << "a b ";
        QTest::newRow("printf d stays") << "%d" << ab << "%d";
        QTest::newRow("printf n stays") << "%n%n" << ab << "%n%n";
        QTest::newRow("width and precision stay") << "%-5s %.3s %x" << ab << "%-5s %.3s %x";
        QTest::newRow("digits without colon") << "%5" << ab << "%5";
        QTest::newRow("digits and colon only") << "%1:" << ab << "%1:";
        QTest::newRow("colon without digits") << "%:s" << ab << "%:s";
        QTest::newRow("non-ASCII digit") << QStringLiteral("%\u0663:s") << ab << QStringLiteral("%\u0663:s");
        QTest::newRow("value not formatted again") << "%s%s" << QStringList{"%s", "b"} << "%sb";
        QTest::newRow("value with double percent") << "%s" << QStringList{"%%"} << "%%";
        // 100001 percents give 50000 pairs plus one lone percent.
        QTest::newRow("long percent run") << QString(100001, u'%') << ab << QString(50000, u'%') + u'%';
        QTest::newRow("long digit run") << u'%' + QString(100000, u'9') + ":s!" << ab << "!";
        // Only the first two of the 100000 placeholders have values; the rest add nothing.
        QTest::newRow("many placeholders") << QString("%s").repeated(100000) << ab << "ab";
    }

    void formatText() {
        QFETCH(QString, pattern);
        QFETCH(QStringList, values);
        QFETCH(QString, expected);
        QCOMPARE(FormatText(pattern, values), expected);
    }
};

QTEST_GUILESS_MAIN(TestTextFormat)
#include "test_textformat.moc"

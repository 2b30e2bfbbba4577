// The window's command line: the switches, the register a run names, and the files
// to open.
#include "startup/CommandLine.h"

#include <QDir>
#include <QTest>

Q_DECLARE_METATYPE(std::optional<QString>)

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void registerSwitch_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<std::optional<QString>>("url");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("training");
        const QString file = QDir::current().absoluteFilePath(QStringLiteral("hall.pir"));
        // Without --register the URL stays unset, -simulatekob turns on training, and a plain
        // argument becomes a file made absolute against the current folder.
        QTest::newRow("none") << QStringList{"-simulatekob", "hall.pir"} << std::optional<QString>()
                              << QStringList{file} << true;
        // The argument after --register is taken as the URL, so only hall.pir remains as a file to
        // open.
        QTest::newRow("its URL is no file to open")
            << QStringList{"--register", "company.sqlite", "hall.pir"}
            << std::optional<QString>(QStringLiteral("company.sqlite")) << QStringList{file} << false;
        // The switch name matches in any letter case, while the text after '=' is kept exactly as
        // written, including its case and query.
        QTest::newRow("with =, the switch in any letter case, the URL as written")
            << QStringList{"--REGISTER=postgresql://Tech@DB/Detvik?sslmode=require"}
            << std::optional<QString>(QStringLiteral("postgresql://Tech@DB/Detvik?sslmode=require"))
            << QStringList() << false;
        // The value is taken even when it looks like a switch, so -simulatekob here does not turn
        // training on.
        QTest::newRow("the next argument, whatever it is")
            << QStringList{"--register", "-simulatekob"}
            << std::optional<QString>(QStringLiteral("-simulatekob")) << QStringList() << false;
        // The window refuses an empty URL rather than use the setting's register.
        QTest::newRow("the last argument, without its URL")
            << QStringList{"hall.pir", "--register"} << std::optional<QString>(QString()) << QStringList{file}
            << false;
    }
    void registerSwitch() {
        QFETCH(QStringList, arguments);
        QFETCH(std::optional<QString>, url);
        QFETCH(QStringList, files);
        QFETCH(bool, training);
        const CommandLineSwitches switches = ParseCommandLine(arguments);
        // Presence is compared first and the value only when one is expected, because
        // dereferencing an empty optional is undefined.
        QCOMPARE(switches.registerUrl.has_value(), url.has_value());
        if (url)
            QCOMPARE(*switches.registerUrl, *url);
        QCOMPARE(switches.files, files);
        QCOMPARE(switches.simulateKob, training);
    }
};

// No display is needed, so the test runs under a bare QCoreApplication.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"

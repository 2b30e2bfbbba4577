// detvik-cli info, read and write end to end: against the built-in simulated KOB
// (--simulate, in real time) and against a pseudo-terminal named with --port whose
// other end a simulated KOB answers.
#include "KobPeer.h"
#include "comm/SimulatedKob.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

QByteArray memoryBytes(const std::array<quint8, 256>& memory) {
    return QByteArray(reinterpret_cast<const char*>(memory.data()), 256);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The bytes a read fetches (0-66, 112-136) from `source`, the others from `base`.
QByteArray mergedRead(const QByteArray& source, QByteArray base) {
    base.replace(0, 67, source.mid(0, 67));
    base.replace(112, 25, source.mid(112, 25));
    return base;
}

} // namespace

class TestCliDevice : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        english = QStringLiteral(DETVIK_DATA_DIR "/lang/English-1033.lang");
        QVERIFY(QFile::exists(english));
        typical = memoryBytes(SimulatedKob::typicalMemory(0x1234, 25));
    }

    void usageErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("read without serial") << QStringList{"read", "--simulate", "-o", "x.pir"};
        QTest::newRow("read without output") << QStringList{"read", "--simulate", "--serial", "4660"};
        QTest::newRow("port and simulate") << QStringList{"info", "--simulate", "--port", "/dev/null"};
        QTest::newRow("unknown band")
            << QStringList{"read", "--simulate", "--serial", "4660", "--band", "5", "-o", "x.pir"};
        QTest::newRow("serial not a number")
            << QStringList{"read", "--simulate", "--serial", "abc", "-o", "x.pir"};
        QTest::newRow("serial too long")
            << QStringList{"read", "--simulate", "--serial", "19000012345", "-o", "x.pir"};
        QTest::newRow("write without file") << QStringList{"write", "--simulate", "--serial", "4660"};
    }
    void usageErrors() {
        QFETCH(QStringList, arguments);
        QCOMPARE(cli(arguments).status, 64);
    }

    void simulateHelp_namesTheDetectors() {
        const Run run = cli({"read", "--help"});
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.contains("1900001234"));
        QVERIFY(run.out.contains("product type 10"));
    }

    void info_simulated() {
        const Run run = cli({"info", "--simulate"});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QByteArray("17-1 SIMKOB\n"));
    }

    void info_noKob() {
        const Run run = cli({"info", "--port", dir.filePath("no-such-port")});
        QCOMPARE(run.status, 1);
        QVERIFY(run.err.contains("KOB was not found"));
    }

    void read_simulated_data() {
        QTest::addColumn<QString>("serial");
        QTest::newRow("full serial number") << "1900001234";
        QTest::newRow("decimal") << "4660";
    }
    void read_simulated() {
        QFETCH(QString, serial);
        const QString out = dir.filePath("read-" + serial + ".pir");
        const Run run = cli({"read", "--simulate", "--serial", serial, "-o", out});
        QCOMPARE(run.status, 0);
        QCOMPARE(readFile(out), mergedRead(typical, QByteArray(256, '\0')));
        QVERIFY(run.err.contains("read successfully"));
    }

    void read_startsFromBase() {
        const QString base = dir.filePath("base.pir");
        writeFile(base, QByteArray(256, '\x5A'));
        const QString out = dir.filePath("from-base.pir");
        QCOMPARE(cli({"read", "--simulate", "--serial", "4660", "--base", base, "-o", out}).status, 0);
        QCOMPARE(readFile(out), mergedRead(typical, QByteArray(256, '\x5A')));
    }

    void read_unknownDetector_timesOutAndWritesNothing() {
        const QString out = dir.filePath("unknown.pir");
        const Run run = cli({"read", "--simulate", "--serial", "4321", "-o", out});
        QCOMPARE(run.status, 3);
        QVERIFY(run.err.contains("No answer from the device with serial number 4321"));
        QVERIFY(!QFile::exists(out));
    }

    // The transfer succeeds; the pipe named with -o is not swapped for a regular file.
    void read_pipeOutput_isRefused() {
        const QString pipe = dir.filePath("read.pipe");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
        const Run run = cli({"read", "--simulate", "--serial", "4660", "-o", pipe});
        QCOMPARE(run.status, 65);
        QVERIFY2(run.err.contains(pipe.toUtf8() + ": not a regular file"), run.err.constData());
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(pipe).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
    }

    void read_unwritableOutput() {
        const Run run =
            cli({"read", "--simulate", "--serial", "4660", "-o", dir.filePath("missing/dir/x.pir")});
        QCOMPARE(run.status, 65);
    }

    void write_simulated() {
        const QString file = dir.filePath("write.pir");
        writeFile(file, typical);
        const Run run = cli({"write", file, "--simulate", "--serial", "4660"});
        QCOMPARE(run.status, 0);
        QVERIFY(run.err.contains("written successfully"));
    }

    void write_wrongProductType() {
        const QString file = dir.filePath("type10.pir");
        writeFile(file, memoryBytes(SimulatedKob::typicalMemory(0x0A10, 10)));
        const Run run = cli({"write", file, "--simulate", "--serial", "2576"});
        QCOMPARE(run.status, 5);
        QVERIFY(run.err.contains("Invalid product type 10"));
    }

    void write_unreadableFile() {
        QCOMPARE(cli({"write", dir.filePath("none.pir"), "--simulate", "--serial", "4660"}).status, 65);
    }

    void info_onNamedPort() {
        KobPeer peer;
        QVERIFY(peer.pty.isValid());
        peer.start();
        const Run run = cli({"info", "--port", peer.pty.slaveName});
        peer.stop();
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QByteArray("17-1 SIMKOB\n"));
    }

    void info_silentKob_timesOut() {
        KobPeer peer;
        peer.kob.addRule(SimulatedKob::Rule{SimulatedKob::Command::Version, SimulatedKob::Action::Silence});
        peer.start();
        const Run run = cli({"info", "--port", peer.pty.slaveName});
        peer.stop();
        QCOMPARE(run.status, 3);
        QCOMPARE(run.err, QByteArray("KOB: not found\n"));
    }

    void read_onNamedPort() {
        KobPeer peer;
        peer.kob.detector(0x1234).memory[130] = 0x77;
        peer.start();
        const QString out = dir.filePath("port-read.pir");
        const Run run = cli({"read", "--port", peer.pty.slaveName, "--serial", "1900001234", "--band", "12",
                             "-o", out, "--trace"});
        peer.stop();
        QCOMPARE(run.status, 0);
        QCOMPARE(readFile(out),
                 mergedRead(memoryBytes(peer.kob.detector(0x1234).memory), QByteArray(256, '\0')));
        QVERIFY(peer.kob.payloads.contains("q0C040006"));
        QCOMPARE(peer.kob.count(SimulatedKob::Command::Band), 0);
        QVERIFY(run.err.contains("KOB_OK Read of data"));
    }

    // Which bytes a write changes in the detector.
    void write_onNamedPort_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("battery");
        QTest::addColumn<bool>("external");
        QTest::addColumn<bool>("unitId");
        QTest::newRow("default") << QStringList{} << false << false << false;
        QTest::newRow("battery") << QStringList{"--battery"} << true << false << false;
        QTest::newRow("external transmitter")
            << QStringList{"--external-transmitter"} << false << true << false;
        QTest::newRow("unit id") << QStringList{"--unit-id"} << false << false << true;
    }
    void write_onNamedPort() {
        QFETCH(QStringList, options);
        QFETCH(bool, battery);
        QFETCH(bool, external);
        QFETCH(bool, unitId);
        QByteArray image = typical;
        for (int i = 16; i <= 66; ++i)
            image[i] = char(image[i] ^ 0x11);
        const QString file = dir.filePath("port-write.pir");
        writeFile(file, image);

        KobPeer peer;
        peer.start();
        const Run run =
            cli(QStringList{"write", file, "--port", peer.pty.slaveName, "--serial", "4660"} + options);
        peer.stop();
        QCOMPARE(run.status, 0);
        const QByteArray after = memoryBytes(peer.kob.detector(0x1234).memory);
        auto written = [&](int first, int last) {
            return after.mid(first, last - first + 1) == image.mid(first, last - first + 1);
        };
        auto untouched = [&](int first, int last) {
            return after.mid(first, last - first + 1) == typical.mid(first, last - first + 1);
        };
        QVERIFY(written(20, 28));
        QVERIFY(written(32, 61));
        QVERIFY(written(63, 66));
        QVERIFY(untouched(18, 19));
        QCOMPARE(written(29, 31), battery);
        QCOMPARE(untouched(29, 31), !battery);
        QCOMPARE(written(62, 62), external);
        QCOMPARE(written(16, 17), unitId);
        QCOMPARE(untouched(16, 17), !unitId);
        QCOMPARE(run.err.contains("Do you want to change the unit id code from 1234 to 0325?"), !unitId);
    }

private:
    Run cli(const QStringList& arguments) {
        QProcess process;
        process.setWorkingDirectory(dir.path());
        QStringList all = arguments;
        if (!arguments.contains("--help"))
            all << "--lang" << english;
        process.start(QStringLiteral(DETVIK_CLI_PATH), all);
        Run run;
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return run;
        }
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = process.readAllStandardOutput();
        run.err = process.readAllStandardError();
        return run;
    }

    QTemporaryDir dir;
    QString english;
    QByteArray typical;
};

QTEST_GUILESS_MAIN(TestCliDevice)
#include "test_cli_device.moc"

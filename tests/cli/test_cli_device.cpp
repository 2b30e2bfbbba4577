// detvik-cli info, read and write end to end: against the built-in simulated KOB
// (--simulate, in real time) and against a pseudo-terminal named with --port whose
// other end a simulated KOB answers.
#include "KobPeer.h"
#include "TestFiles.h"
#include "comm/SimulatedKob.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

#include <sys/stat.h>

// Runs the detvik-cli executable as a child process for each test and checks its exit status,
// standard output, standard error and the files it leaves behind. The KOB is either the simulated
// one chosen with --simulate or a KobPeer whose pseudo-terminal is passed with --port. Every run
// goes through cli(), which points HOME and the XDG folders into one QTemporaryDir. Settings,
// histories, reports and registers therefore land in that folder and are shared by the tests in
// the order they run. initTestCase must run first: it creates that home, finds the English
// language file and builds the 256-byte typical image that most tests write, read or compare
// against, reads being compared through mergedRead because a read fetches only some byte ranges.
Q_DECLARE_METATYPE(SimulatedKob::Rule)

namespace {

// Result of one detvik-cli run. status stays -1 when the process did not finish within the time
// cli() allows or did not exit normally, so a hang or a crash fails any comparison with a real
// exit code.
struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Copies the simulator's 256-byte memory array into a QByteArray so it can be compared byte for
// byte with files and other images; the length is fixed at 256 by the array type.
QByteArray memoryBytes(const std::array<quint8, 256>& memory) {
    return QByteArray(reinterpret_cast<const char*>(memory.data()), 256);
}

// Returns an empty array when the file cannot be opened, so a missing file compares equal to
// QByteArray() and unequal to any 256-byte image.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes a read fetches (0-66, 112-136) from `source`, the others from `base`.
QByteArray mergedRead(const QByteArray& source, QByteArray base) {
    // Worked example: with a 256-byte zero base, bytes 0-66 (67 bytes) and 112-136 (25 bytes) come
    // from source and the other 164 stay zero. Every caller passes 256-byte images, so each mid()
    // returns exactly as many bytes as replace() removes and the length stays 256.
    base.replace(0, 67, source.mid(0, 67));
    base.replace(112, 25, source.mid(112, 25));
    return base;
}

} // namespace

// Each private slot is one test, and each _data slot fills the rows of the test of the same name.
// They share dir, english and typical, and several read folders that earlier tests also fill, so
// they compare counts taken before and after a run rather than absolute numbers.
class TestCliDevice : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // QTest runs this before every other slot; a failure here stops the run instead of letting
        // each test fail on a missing folder or file.
        QVERIFY(dir.isValid());
        // A private home with a documents folder: the history of runs without
        // --history-dir goes where the window keeps it, inside this test's folder.
        QVERIFY(QDir().mkpath(dir.filePath("home/Documents")));
        // cli() appends this file to every command that prints messages, so the texts compared
        // below are the English ones.
        english = QStringLiteral(DETVIK_DATA_DIR "/lang/English-1033.lang");
        QVERIFY(QFile::exists(english));
        // 0x1234 is 4660 in decimal, the serial most tests pass. The tests treat this image as a
        // product-type-25 configuration and expect it to match the simulated detector's memory in
        // the fetched ranges.
        typical = memoryBytes(SimulatedKob::typicalMemory(0x1234, 25));
    }

    void usageErrors_data() {
        // Each row is a command line the CLI must refuse as misuse; the serial row with eleven
        // digits is one longer than the ten-character full serial numbers used elsewhere.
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
        QTest::newRow("trace file without a name") << QStringList{"info", "--simulate", "--trace-file="};
        QTest::newRow("trace file -") << QStringList{"info", "--simulate", "--trace-file", "-"};
    }
    void usageErrors() {
        QFETCH(QStringList, arguments);
        // 64 is the status every one of these refusals shares, whichever option is wrong.
        QCOMPARE(cli(arguments).status, 64);
    }

    // A band the KOB does not know is refused with the codes it knows, one to
    // try for each band of the select-device dialog's list.
    void unknownBand_namesTheBandsTheKobKnows_data() {
        QTest::addColumn<QString>("band");
        // 5 lies between the known codes 3 and 7, 15 is one above the highest, 14, and "high" is
        // no number, so each row reaches the same refusal by a different path.
        QTest::newRow("a code between two") << "5";
        QTest::newRow("above the highest") << "15";
        QTest::newRow("no number") << "high";
    }
    void unknownBand_namesTheBandsTheKobKnows() {
        QFETCH(QString, band);
        const Run run = cli({"read", "--simulate", "--serial", "4660", "--band", band, "-o", "x.pir"});
        // The comparison includes the newline, so the list of seven codes must end the line.
        QCOMPARE(run.status, 64);
        QVERIFY2(run.err.contains("--band must be one of the band codes 0, 1, 3, 7, 8, 12, 14\n"),
                 run.err.constData());
    }

    void simulateHelp_namesTheDetectors() {
        // --help needs no KOB; the read help names the simulated detectors, so the check looks for
        // a full serial number and the product type of the detector the program cannot show.
        const Run run = cli({"read", "--help"});
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.contains("1900001234"));
        QVERIFY(run.out.contains("product type 10"));
    }

    void info_simulated() {
        const Run run = cli({"info", "--simulate"});
        QCOMPARE(run.status, 0);
        // The whole standard output is the KOB's identification string and a newline, nothing
        // more.
        QCOMPARE(run.out, QByteArray("17-1 SIMKOB\n"));
    }

    // The port named and the system's reason.
    void info_noKob() {
        // The path does not exist inside the temporary folder, so opening it fails and the
        // system's reason follows the port name.
        const Run run = cli({"info", "--port", dir.filePath("no-such-port")});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains("KOB was not found at " + dir.filePath("no-such-port").toUtf8() +
                                  ": No such file or directory."),
                 run.err.constData());
    }

    // Another program holds the port: said so, and the remedy for missing
    // permissions (which root never needs) does not appear.
    void info_portInUse() {
        KobPeer peer;
        peer.start();
        // The test opens the slave end itself first, so the CLI's own open finds it taken; the
        // test keeps it open until the CLI has exited.
        QSerialPort other(peer.pty.slaveName);
        QVERIFY2(other.open(QIODevice::ReadWrite), qPrintable(other.errorString()));
        const Run run = cli({"info", "--port", peer.pty.slaveName});
        other.close();
        peer.stop();
        QCOMPARE(run.status, 1);
        QVERIFY2(
            run.err.contains("The KOB at " + peer.pty.slaveName.toUtf8() + " is in use by another program"),
            run.err.constData());
        QVERIFY(!run.err.contains("dialout"));
        // No payload reached the simulated KOB: the refusal happens when the port is opened,
        // before any frame is sent.
        QVERIFY(peer.kob.payloads.isEmpty());
    }

    void read_simulated_data() {
        QTest::addColumn<QString>("serial");
        // Both spellings address detector 0x1234: the ten-character full serial number and its
        // decimal 4660.
        QTest::newRow("full serial number") << "1900001234";
        QTest::newRow("decimal") << "4660";
    }
    void read_simulated() {
        QFETCH(QString, serial);
        // The serial is part of the output name, so the two rows write different files in the
        // shared folder.
        const QString out = dir.filePath("read-" + serial + ".pir");
        const Run run = cli({"read", "--simulate", "--serial", serial, "-o", out});
        QCOMPARE(run.status, 0);
        // Without --base the bytes a read does not fetch are zero, hence the zero base in the
        // expected image.
        QCOMPARE(readFile(out), mergedRead(typical, QByteArray(256, '\0')));
        QVERIFY(run.err.contains("read successfully"));
    }

    void read_startsFromBase() {
        const QString base = dir.filePath("base.pir");
        // Every byte of the base is one non-zero value, so any unfetched byte that came out zero
        // or from the detector would show as a mismatch.
        writeFile(base, QByteArray(256, '\x5A'));
        const QString out = dir.filePath("from-base.pir");
        QCOMPARE(cli({"read", "--simulate", "--serial", "4660", "--base", base, "-o", out}).status, 0);
        QCOMPARE(readFile(out), mergedRead(typical, QByteArray(256, '\x5A')));
    }

    void read_unknownDetector_timesOutAndWritesNothing() {
        const QString out = dir.filePath("unknown.pir");
        // 4321 names no detector the simulator answers, so the request times out with exit 3, and
        // the output file is not even created.
        const Run run = cli({"read", "--simulate", "--serial", "4321", "-o", out});
        QCOMPARE(run.status, 3);
        QVERIFY(run.err.contains("No answer from the device with serial number 4321"));
        QVERIFY(!QFile::exists(out));
    }

    // The file holds what the detector holds even when the program cannot show it.
    void read_unknownProductType_keepsTheFile() {
        const QString out = dir.filePath("type10.pir");
        // 2576 is 0x0A10, the simulator's product-type-10 detector. Exit 5 reports the type, yet
        // the file holds the fetched ranges of that detector's memory, and no success line is
        // printed.
        const Run run = cli({"read", "--simulate", "--serial", "2576", "-o", out});
        QCOMPARE(run.status, 5);
        QVERIFY(run.err.contains("Invalid product type 10"));
        QCOMPARE(readFile(out),
                 mergedRead(memoryBytes(SimulatedKob::typicalMemory(0x0A10, 10)), QByteArray(256, '\0')));
        QVERIFY(!run.err.contains("read successfully"));
    }

    // The transfer succeeds; the pipe named with -o is not swapped for a regular file.
    void read_pipeOutput_isRefused() {
        const QString pipe = dir.filePath("read.pipe");
        // mkfifo puts a named pipe at the -o path; the read must stop with 65 instead of replacing
        // it.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
        const Run run = cli({"read", "--simulate", "--serial", "4660", "-o", pipe});
        QCOMPARE(run.status, 65);
        QVERIFY2(run.err.contains(pipe.toUtf8() + ": This is not a regular file."), run.err.constData());
        struct stat st {};
        // lstat does not follow links, so S_ISFIFO confirms that the path itself is still the pipe
        // and was not replaced by a regular file.
        QCOMPARE(::lstat(QFile::encodeName(pipe).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
    }

    // A target that cannot be written is told before the detector is woken.
    void read_unwritableOutput_data() {
        QTest::addColumn<QString>("target");
        // Each row pairs a target inside the temporary folder with the reason expected on standard
        // error.
        QTest::addColumn<QString>("reason");
        QTest::newRow("no such folder") << "missing/dir/x.pir"
                                        << "No such file or directory";
        // "." resolves to the temporary folder itself.
        QTest::newRow("a folder") << "."
                                  << "This is not a regular file.";
        QTest::newRow("a file in the folder's place") << "not-a-folder.txt/x.pir"
                                                      << "Not a directory";
    }
    void read_unwritableOutput() {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        const QString path = dir.filePath(target);
        // Only the last row needs a regular file where a folder is expected; the others must find
        // their path missing or a folder.
        if (target.startsWith("not-a-folder"))
            writeFile(dir.filePath("not-a-folder.txt"), "in the way");
        KobPeer peer;
        peer.start();
        // A real peer is used so its payload list can show that no frame was sent: the output is
        // checked before the KOB is spoken to.
        const Run run = cli({"read", "--port", peer.pty.slaveName, "--serial", "4660", "-o", path});
        peer.stop();
        QCOMPARE(run.status, 65);
        QVERIFY2(run.err.contains(reason.toUtf8()), run.err.constData());
        QVERIFY(peer.kob.payloads.isEmpty());
    }

    // A KOB that answers the read with a write's acknowledgement (no data) has read
    // nothing: the file named keeps what it held, and the history keeps nothing.
    void read_answeredWithoutData_keepsTheFile() {
        const QString out = dir.filePath("keep.pir");
        // The output already holds the typical image, so an unchanged file after the run shows
        // that nothing overwrote it.
        writeFile(out, typical);
        const QString history = dir.filePath("nodata-history");
        KobPeer peer;
        peer.kob.addRule(
            SimulatedKob::Rule{SimulatedKob::Command::Poll, SimulatedKob::Action::NoData, {}, 0, -1});
        peer.start();
        const Run run = cli(
            {"read", "--port", peer.pty.slaveName, "--serial", "4660", "-o", out, "--history-dir", history});
        peer.stop();
        QCOMPARE(run.status, 3);
        QVERIFY(run.err.contains("No answer from the device with serial number 4660"));
        QCOMPARE(readFile(out), typical);
        // No folder appears under the history directory, so no entry was created for a read that
        // fetched nothing.
        QVERIFY(QDir(history).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    }

    void write_simulated() {
        const QString file = dir.filePath("write.pir");
        writeFile(file, typical);
        const Run run = cli({"write", file, "--simulate", "--serial", "4660"});
        // Success is shown on standard error; standard output is not checked for a write.
        QCOMPARE(run.status, 0);
        QVERIFY(run.err.contains("written successfully"));
    }

    // Every read, write and site run is recorded with its configuration; one whose
    // register cannot be reached goes on as it would have, its event waits in the
    // outbox, and sync brings it to the register once.
    void register_recordsTransfersAndSyncsWhatWaited() {
        // The register is a SQLite file inside the temporary folder, named with a sqlite: prefix;
        // every run except the offline one uses it and the same history folder.
        const QString reg = "sqlite:" + dir.filePath("register.sqlite");
        const QString history = dir.filePath("register-history");
        const QString file = dir.filePath("register-write.pir");
        writeFile(file, typical);
        // Options shared by the three runs and appended after each command's own arguments.
        const QStringList device{"--simulate", "--history-dir", history, "--register", reg};
        const Run read = cli(QStringList{"read", "--serial", "4660", "-o", dir.filePath("r.pir")} + device);
        QCOMPARE(read.status, 0);
        QVERIFY2(!read.err.contains("Register"), read.err.constData());
        QCOMPARE(cli(QStringList{"write", file, "--serial", "4660"} + device).status, 0);
        const QString listFile = dir.filePath("Harbour.txt");
        // The list has a header line and two detectors. 16385 is not a detector the simulator
        // answers, so the site run ends with 8 and still records both.
        writeFile(listFile, "Serial;Location\n4660;Hall\n16385;Roof\n");
        QCOMPARE(cli(QStringList{"site", "read", listFile} + device).status, 8);

        // The register named here is at port 1 of the loopback address, where the test expects no
        // server. The read still succeeds, and its event is queued in the outbox instead.
        const Run offline =
            cli(QStringList{"read", "--serial", "4660", "-o", dir.filePath("r2.pir"), "--simulate",
                            "--history-dir", history, "--register", "postgresql://detvik@127.0.0.1:1/none"});
        QCOMPARE(offline.status, 0);
        QVERIFY2(offline.err.contains("Register not reached: 1 events wait in the outbox"),
                 offline.err.constData());
        QVERIFY(QFile::exists(dir.filePath("r2.pir")));
        // While the register stays out of reach, sync says what still waits.
        const Run stillAway =
            cli({"register", "sync", "--simulate", "--register", "postgresql://detvik@127.0.0.1:1/none"});
        // Sync against the register that cannot be reached exits 10 and prints two tab-separated
        // counts; "0\t1" is nothing delivered and one event still waiting, the one queued above.
        QCOMPARE(stillAway.status, 10);
        QCOMPARE(stillAway.out, QByteArray("0\t1\n"));
        // The first sync against the SQLite register delivers the single waiting event ("1\t0");
        // the second finds the outbox empty ("0\t0").
        for (int round = 0; round < 2; ++round) {
            const Run sync = cli({"register", "sync", "--simulate", "--register", reg});
            QCOMPARE(sync.status, 0);
            QCOMPARE(sync.out, round == 0 ? QByteArray("1\t0\n") : QByteArray("0\t0\n"));
        }

        // The timeline of the full serial number 1900001234, as JSON, holds the four events of
        // detector 4660, in the order checked below.
        const Run timeline = cli({"register", "timeline", "1900001234", "--register", reg, "--json"});
        QCOMPARE(timeline.status, 0);
        const QJsonArray events = QJsonDocument::fromJson(timeline.out).object().value("events").toArray();
        QStringList seen;
        for (const QJsonValue& value : events) {
            const QJsonObject e = value.toObject();
            // Each event becomes kind/outcome/site/location; events outside a site have an empty
            // site and location, hence the double slashes.
            seen << e.value("kind").toString() + u'/' + e.value("outcome").toString() + u'/' +
                        e.value("site").toString() + u'/' + e.value("location").toString();
            // Every event carries a 64-character SHA-256 hex digest.
            QCOMPARE(e.value("sha256").toString().size(), 64);
        }
        // The offline read comes last: the sync added it after the site run.
        QCOMPARE(seen, (QStringList{"read/done//", "write/done//", "read/done/Harbour/Hall", "read/done//"}));
        // The detector that did not answer is an event of the site, not a detector the register knows.
        const Run site = cli({"register", "events", "--site", "Harbour", "--register", reg});
        // Two lines: the Hall read and the Roof detector's no-answer.
        QCOMPARE(site.out.count('\n'), 2);
        QVERIFY(site.out.contains("\tno-answer\t"));
        const Run detectors = cli({"register", "detectors", "--site", "Harbour", "--register", reg});
        // The text before the first tab is the detector's serial, and the site lists only
        // 1900001234.
        QCOMPARE(detectors.out.left(detectors.out.indexOf('\t')), QByteArray("1900001234"));
        QCOMPARE(detectors.out.count('\n'), 1);
    }

    // On a terminal a progress line follows each status: transactions done of those
    // the whole write plans (4 + 3 + 3), moving as each one completes.
    void write_progressOnATerminal() {
        // Standard error goes to the slave end of a pseudo-terminal, so the CLI sees a terminal
        // and draws progress lines; the test reads what arrived at the other end.
        PseudoTerminal terminal;
        QVERIFY(terminal.isValid());
        const QString file = dir.filePath("progress.pir");
        writeFile(file, typical);
        // A history folder of its own keeps this write's entries in a folder no other test reads.
        const Run run = cli({"write", "--simulate", "--serial", "4660", "--history-dir",
                             dir.filePath("progress-history"), file},
                            terminal.slaveName);
        QCOMPARE(run.status, 0);
        const QString shown = QString::fromUtf8(terminal.receive(1000));
        QStringList counts;
        // Each redraw starts with a carriage return, a 30-character bar of # and ., then
        // done/total; the capture keeps done/total.
        static const QRegularExpression bar(QStringLiteral("\\r\\[[#.]{30}\\] (\\d+/\\d+)"));
        for (const QRegularExpressionMatch& match : bar.globalMatch(shown))
            counts.append(match.captured(1));
        // Trace: 0/10 to 4/10 over the first four transactions; 4/10 repeats when the next status
        // line is printed and the bar is drawn again; 5-7 over the next three; 7/10 repeats at the
        // third status; then 8, 9 and 10. Thirteen bars in all.
        QCOMPARE(counts, (QStringList{"0/10", "1/10", "2/10", "3/10", "4/10", "4/10", "5/10", "6/10", "7/10",
                                      "7/10", "8/10", "9/10", "10/10"}));
        QVERIFY(shown.contains("Writing to the device with serial number 4660"));
    }

    void write_wrongProductType() {
        const QString file = dir.filePath("type10.pir");
        // The file is the product-type-10 image, which the CLI refuses with exit 5 even though the
        // detector is also of type 10.
        writeFile(file, memoryBytes(SimulatedKob::typicalMemory(0x0A10, 10)));
        const Run run = cli({"write", file, "--simulate", "--serial", "2576"});
        QCOMPARE(run.status, 5);
        QVERIFY(run.err.contains("Invalid product type 10"));
    }

    // A product-type-25 configuration is never written into the product-type-10 detector.
    void write_detectorOfAnotherProductType_data() {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QStringList>("options");
        // The rows reach the type mismatch by different routes: the full serial number 0A00000A10
        // names the detector itself; a plain 2576 with history learns the type from the read
        // before the write; with history and verify both off only the unit id check is left to
        // find it.
        QTest::newRow("named by the full serial number") << "0A00000A10" << QStringList{"--no-history"};
        QTest::newRow("found by the read before the write") << "2576" << QStringList{};
        QTest::newRow("found by the unit id check") << "2576" << QStringList{"--no-history", "--no-verify"};
    }
    void write_detectorOfAnotherProductType() {
        QFETCH(QString, serial);
        QFETCH(QStringList, options);
        const QString file = dir.filePath("type25.pir");
        writeFile(file, typical);
        KobPeer peer;
        peer.start();
        // Rows without --no-history get a history folder of their own, so the read before the
        // write has somewhere to be kept.
        if (!options.contains("--no-history"))
            options << "--history-dir" << dir.filePath("type-history");
        const Run run =
            cli(QStringList{"write", file, "--port", peer.pty.slaveName, "--serial", serial} + options);
        peer.stop();
        QCOMPARE(run.status, 5);
        // The serial appears in the message as it was given on the command line, full or decimal.
        QVERIFY2(run.err.contains("The device with serial number " + serial.toUtf8() +
                                  " is of product type 10, but the configuration is for product type 25. "
                                  "Nothing was written."),
                 run.err.constData());
        QVERIFY(!run.err.contains("successfully"));
        // The type-10 detector's memory is exactly as the simulator built it.
        QCOMPARE(memoryBytes(peer.kob.detector(0x0A10).memory),
                 memoryBytes(SimulatedKob::typicalMemory(0x0A10, 10)));
        // No payload starting with Q has "01" at characters 11-12; the same scan is used in the
        // other tests here that expect nothing written.
        for (const QByteArray& payload : peer.kob.payloads)
            QVERIFY(!(payload.startsWith('Q') && payload.mid(11, 2) == "01"));
    }

    // What happened first, then that nothing was written; 3 as for any detector
    // that does not answer, not 4 as for a history that cannot be written.
    void write_backupReadUnanswered() {
        const QString file = dir.filePath("unanswered.pir");
        writeFile(file, typical);
        // 4321 is unknown to the simulator, so the read that precedes the write gets no answer.
        const Run run = cli({"write", file, "--simulate", "--serial", "4321", "--history-dir",
                             dir.filePath("unanswered-history")});
        QCOMPARE(run.status, 3);
        // Exactly three lines. The first is not compared, the second is the no-answer sentence
        // with its full stop, and the third ties it to nothing being written.
        const QList<QByteArray> lines = run.err.trimmed().split('\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[1], QByteArray("No answer from the device with serial number 4321."));
        QVERIFY2(lines[2].contains("could not be read and kept in the history, so nothing was written"),
                 run.err.constData());
    }

    // Written, but the read-back got no answer: its own status, neither success nor
    // the "nothing happened" of a detector that never answered.
    void write_readBackUnanswered_isNotConfirmed() {
        const QString file = dir.filePath("unconfirmed.pir");
        // Byte 21 is changed so the write has something to change that can be seen in the detector
        // afterwards.
        QByteArray image = typical;
        image[21] = 7;
        writeFile(file, image);
        KobPeer peer;
        // The unit id check and the three write requests go through; every request after them is refused.
        peer.kob.addRule(
            SimulatedKob::Rule{SimulatedKob::Command::Request, SimulatedKob::Action::Nak, {}, 4, -1});
        peer.start();
        const Run run =
            cli({"write", file, "--port", peer.pty.slaveName, "--serial", "1900001234", "--no-history"});
        peer.stop();
        // 7 is the status of a write that went through but could not be confirmed.
        QCOMPARE(run.status, 7);
        QVERIFY2(run.err.contains("was written, but what it stored could not be read back to check it"),
                 run.err.constData());
        // The detector holds the file's 7 at byte 21, so the write itself landed before the
        // read-back was refused.
        QCOMPARE(peer.kob.detector(0x1234).memory[21], quint8(7));
    }

    void write_unreadableFile() {
        // none.pir does not exist; an input file that cannot be read ends with 65, as the outputs
        // that cannot be written do above.
        QCOMPARE(cli({"write", dir.filePath("none.pir"), "--simulate", "--serial", "4660"}).status, 65);
    }

    void info_onNamedPort() {
        KobPeer peer;
        // Without a pseudo-terminal the peer has nothing to answer on.
        QVERIFY(peer.pty.isValid());
        peer.start();
        const Run run = cli({"info", "--port", peer.pty.slaveName});
        peer.stop();
        QCOMPARE(run.status, 0);
        // Over a real port the identification line matches the one --simulate gives.
        QCOMPARE(run.out, QByteArray("17-1 SIMKOB\n"));
    }

    // Without --port a device command opens the KobPort device of Detvik.ini, as
    // the window does; --port and --simulate still choose for themselves.
    // "PEER" stands for the pseudo-terminal a simulated KOB answers, "MISSING" for
    // a device that does not exist.
    void kobPortSetting_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("portNamed");
        QTest::newRow("info opens the setting's device") << "PEER" << QStringList{"info"} << 0 << "";
        QTest::newRow("read opens the setting's device")
            << "PEER" << QStringList{"read", "--serial", "1900001234", "-o", "OUT", "--no-history"} << 0
            << "";
        QTest::newRow("a setting naming no device is named in the error")
            << "MISSING" << QStringList{"info"} << 1 << "MISSING";
        QTest::newRow("--port wins over the setting")
            << "MISSING" << QStringList{"info", "--port", "PEER"} << 0 << "";
        QTest::newRow("--simulate ignores the setting")
            << "MISSING" << QStringList{"info", "--simulate"} << 0 << "";
    }

    void kobPortSetting() {
        QFETCH(QString, setting);
        QFETCH(QStringList, arguments);
        KobPeer peer;
        QVERIFY(peer.pty.isValid());
        // The data rows use placeholders; resolve() turns PEER into the peer's slave name, MISSING
        // into a path that does not exist and OUT into the read's output file.
        const QString missing = dir.filePath("no-such-kob");
        const QString out = dir.filePath("kobport-read.pir");
        // Removed first, so the size check below sees only this row's output.
        QFile::remove(out);
        const auto resolve = [&](QString text) {
            return text.replace("PEER", peer.pty.slaveName).replace("MISSING", missing).replace("OUT", out);
        };
        for (QString& argument : arguments)
            argument = resolve(argument);
        // This folder is under XDG_DATA_HOME as cli() sets it, and the CLI reads KobPort from the
        // Detvik.ini there.
        const QString settingsFolder = dir.filePath("home/.local/share/TARV/Detvik");
        QVERIFY(QDir().mkpath(settingsFolder));
        const QString ini = settingsFolder + "/Detvik.ini";
        // The file is written fresh for each row and removed right after the run, so no other test
        // sees a KobPort setting.
        writeFile(ini, "[Detvik]\nKobPort=" + resolve(setting).toUtf8() + "\n");
        peer.start();
        const Run run = cli(arguments);
        peer.stop();
        QFile::remove(ini);
        QFETCH(int, status);
        // QVERIFY2 rather than QCOMPARE, so a failing row prints the CLI's standard error.
        QVERIFY2(run.status == status, run.err.constData());
        if (arguments.first() == "info" && status == 0)
            QCOMPARE(run.out, QByteArray("17-1 SIMKOB\n"));
        // A read through the setting's port leaves a full 256-byte file.
        if (arguments.first() == "read")
            QCOMPARE(readFile(out).size(), 256);
        QFETCH(QString, portNamed);
        // Only the MISSING row expects the setting's path to be named in the error.
        if (!portNamed.isEmpty())
            QVERIFY2(run.err.contains("KOB was not found at " + resolve(portNamed).toUtf8()),
                     run.err.constData());
    }

    // A port where nothing answers as a KOB does is most likely not the KOB's: said
    // so with the port's name, exit 1 as for a missing KOB; a read, a write and info
    // say the same. Only a KOB that names older firmware is told to upgrade. (A reply
    // too slow is the same to the transaction, whose test has the clock for it.)
    void noKobAnswers_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<SimulatedKob::Rule>("rule");
        QTest::addColumn<QByteArray>("identification");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("message");
        // Silence on the version command: the port stays quiet when the KOB is asked to identify
        // itself.
        const SimulatedKob::Rule silent{
            SimulatedKob::Command::Version, SimulatedKob::Action::Silence, {}, 0, -1};
        // Raw answers the version command with a single byte that is no frame.
        const SimulatedKob::Rule garbage{SimulatedKob::Command::Version, SimulatedKob::Action::Raw, "\xFE", 0,
                                         -1};
        // A rule for other commands only: identification is answered normally, and the older
        // firmware string alone decides this row.
        const SimulatedKob::Rule none{SimulatedKob::Command::Other, SimulatedKob::Action::Silence};
        const QByteArray current = SimulatedKob::DefaultIdentification;
        // PORT is replaced by the peer's slave name once the peer exists.
        const QByteArray noKob = "No KOB answers at PORT.";
        QTest::newRow("info, silent port") << "info" << silent << current << 1 << noKob;
        QTest::newRow("info, a byte that is no frame") << "info" << garbage << current << 1 << noKob;
        QTest::newRow("read, silent port") << "read" << silent << current << 1 << noKob;
        QTest::newRow("read, a byte that is no frame") << "read" << garbage << current << 1 << noKob;
        QTest::newRow("write, silent port") << "write" << silent << current << 1 << noKob;
        QTest::newRow("read, older firmware") << "read" << none << QByteArray("16-1 SIMKOB") << 2
                                              << QByteArray("Please upgrade the KOB firmware.");
    }
    void noKobAnswers() {
        QFETCH(QString, command);
        QFETCH(SimulatedKob::Rule, rule);
        QFETCH(QByteArray, identification);
        QFETCH(int, status);
        QFETCH(QByteArray, message);
        const QString out = dir.filePath("no-kob.pir");
        // The file is a read's -o and a write's input; an unchanged file afterwards shows that no
        // read result replaced it.
        writeFile(out, typical);
        KobPeer peer;
        peer.kob.addRule(rule);
        // The identification reply; every row except the older firmware one uses the simulator's
        // default.
        peer.kob.identification = identification;
        peer.start();
        QStringList arguments{command, "--port", peer.pty.slaveName};
        if (command == "read")
            arguments << "--serial"
                      << "4660"
                      << "-o" << out << "--no-history";
        else if (command == "write")
            arguments << out << "--serial"
                      << "4660"
                      << "--no-history";
        const Run run = cli(arguments);
        peer.stop();
        QCOMPARE(run.status, status);
        message.replace("PORT", peer.pty.slaveName.toUtf8());
        QVERIFY2(run.err.contains(message), run.err.constData());
        // Only a KOB that identified itself with older firmware gets the upgrade advice; a silent
        // or garbled port must not.
        if (status == 1)
            QVERIFY(!run.err.contains("upgrade"));
        QCOMPARE(readFile(out), typical);
        // The single "v" payload is the identification request; nothing else was sent, so no
        // detector was addressed.
        QCOMPARE(peer.kob.payloads, QList<QByteArray>{"v"});
        // Standard output stays empty when the command fails.
        QVERIFY(run.out.isEmpty());
    }

    // A path that is no serial port says so, not the system's "Inappropriate ioctl
    // for device".
    void pathThatIsNoSerialPort_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("regular file") << "FILE";
        QTest::newRow("/dev/null") << "/dev/null";
        QTest::newRow("/dev/zero") << "/dev/zero";
    }
    void pathThatIsNoSerialPort() {
        QFETCH(QString, path);
        // FILE stands for a regular file created in the temporary folder; the other rows use real
        // device nodes.
        if (path == "FILE") {
            path = dir.filePath("not-a-port.txt");
            writeFile(path, "text");
        }
        const Run info = cli({"info", "--port", path});
        QCOMPARE(info.status, 1);
        QVERIFY2(info.err.contains(path.toUtf8() + " is not a serial port"), info.err.constData());
        // Both commands name the path as no serial port, and neither passes on the system's ioctl
        // wording.
        QVERIFY(!info.err.contains("ioctl"));
        const Run read =
            cli({"read", "--port", path, "--serial", "4660", "-o", dir.filePath("x.pir"), "--no-history"});
        QCOMPARE(read.status, 1);
        QVERIFY2(read.err.contains(path.toUtf8() + " is not a serial port"), read.err.constData());
        // Being named as a port must not have changed the regular file's contents.
        if (path.endsWith("not-a-port.txt"))
            QCOMPARE(readFile(path), QByteArray("text"));
    }

    // The memory that came back names another detector: it is not this one's. Exit
    // 3, -o as it was, nothing in the history under either number; a write goes no
    // further than that read.
    void answeredByAnotherDetector_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("read") << "read";
        QTest::newRow("write") << "write";
    }
    void answeredByAnotherDetector() {
        QFETCH(QString, command);
        const QString file = dir.filePath("another.pir");
        writeFile(file, typical);
        const QString history = dir.filePath("another-history-" + command);
        KobPeer peer;
        // Detector 0x1234 answers with the memory built for 0xABCD of product type 9, so its reply
        // names 090000ABCD instead of the serial asked for.
        peer.kob.detector(0x1234).memory = SimulatedKob::typicalMemory(0xABCD, 9);
        peer.start();
        // The same file is the read's -o and the write's configuration; either way it must end as
        // it began.
        const Run run = command == "read" ? cli({"read", "--port", peer.pty.slaveName, "--serial", "4660",
                                                 "-o", file, "--history-dir", history})
                                          : cli({"write", file, "--port", peer.pty.slaveName, "--serial",
                                                 "4660", "--history-dir", history});
        peer.stop();
        QCOMPARE(run.status, 3);
        QVERIFY2(
            run.err.contains("The device with serial number 4660 was asked for, but the configuration that "
                             "came back is that of the device with serial number 090000ABCD. Nothing was "
                             "kept."),
            run.err.constData());
        QVERIFY(!run.err.contains("successfully"));
        QCOMPARE(readFile(file), typical);
        // No history folder is created for either serial.
        QVERIFY(QDir(history).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
        // The detector still holds the foreign memory: the write went no further than its read.
        QCOMPARE(memoryBytes(peer.kob.detector(0x1234).memory),
                 memoryBytes(SimulatedKob::typicalMemory(0xABCD, 9)));
        for (const QByteArray& payload : peer.kob.payloads)
            QVERIFY(!(payload.startsWith('Q') && payload.mid(11, 2) == "01"));
    }

    // Read A, write B without the history, write C: the third reads the detector
    // whole, and what it keeps as the configuration it replaces is B, what the
    // detector held, not the read A.
    void writeWithoutHistory_endsTheFreshnessOfTheReadBefore() {
        const QString fileB = dir.filePath("fresh-b.pir");
        QByteArray b = typical;
        b[21] = 7;
        writeFile(fileB, b);
        const QString fileC = dir.filePath("fresh-c.pir");
        QByteArray c = typical;
        c[21] = 5;
        writeFile(fileC, c);
        const QString historyRoot = dir.filePath("home");
        // Lists every before-write entry anywhere under the shared home, where the default history
        // lives.
        const auto keptBeforeWrites = [&historyRoot] {
            QStringList kept;
            QDirIterator it(historyRoot, {"*-before-write*.pir"}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                kept.append(it.next());
            return kept;
        };
        // Entries left by earlier tests are recorded first and subtracted below, so only this
        // test's entry remains.
        const QStringList earlier = keptBeforeWrites();
        KobPeer peer;
        peer.start();
        const QString port = peer.pty.slaveName;
        // Read A goes into the default history, so a later write could start from it.
        QCOMPARE(cli({"read", "--port", port, "--serial", "4660", "-o", dir.filePath("fresh-a.pir")}).status,
                 0);
        // Writing B without history leaves no before-write entry.
        QCOMPARE(cli({"write", fileB, "--port", port, "--serial", "4660", "--no-history"}).status, 0);
        const Run third = cli({"write", fileC, "--port", port, "--serial", "4660"});
        peer.stop();
        QCOMPARE(third.status, 0);
        // Byte 21 is 5, so C reached the detector.
        QCOMPARE(peer.kob.detector(0x1234).memory[21], quint8(5));
        QStringList kept = keptBeforeWrites();
        for (const QString& path : earlier)
            kept.removeAll(path);
        // Exactly one new before-write entry, and it holds B's fetched ranges on a zero base: the
        // detector was read again, and A was not reused.
        QCOMPARE(kept.size(), 1);
        QCOMPARE(readFile(kept.first()), mergedRead(b, QByteArray(256, '\0')));
        // The note of the write is no entry the history lists.
        const Run listed = cli({"history", "4660"});
        QCOMPARE(listed.status, 0);
        QVERIFY2(!listed.out.contains("last-write"), listed.out.constData());
    }

    void read_onNamedPort() {
        KobPeer peer;
        // Byte 130 lies in the fetched range 112-136, and the test sets it, so a matching file
        // shows the bytes came from this detector.
        peer.kob.detector(0x1234).memory[130] = 0x77;
        peer.start();
        const QString out = dir.filePath("port-read.pir");
        const Run run = cli({"read", "--port", peer.pty.slaveName, "--serial", "1900001234", "--band", "12",
                             "-o", out, "--trace"});
        peer.stop();
        QCOMPARE(run.status, 0);
        QCOMPARE(readFile(out),
                 mergedRead(memoryBytes(peer.kob.detector(0x1234).memory), QByteArray(256, '\0')));
        // The exact request payload the test expects for this read is among those sent.
        QVERIFY(peer.kob.payloads.contains("q0C040006"));
        // No band command was sent, even though --band was given.
        QCOMPARE(peer.kob.count(SimulatedKob::Command::Band), 0);
        // --trace adds the KOB's own status text to standard error.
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
        // Another valid configuration: every parameter byte of 16-66 changed to a
        // value the window shows as it is, so the bytes sent are the file's.
        QByteArray image = typical;
        const std::pair<int, int> changes[] = {
            {16, 0x03}, {17, 0x25}, {20, 0x24}, {21, 4},    {22, 11}, {23, 1}, {25, 61}, {26, 6}, {28, 0xA1},
            {29, 37},   {30, 34},   {31, 31},   {32, 2},    {33, 3},  {34, 4}, {35, 5},  {36, 0}, {37, 2},
            {38, 3},    {39, 2},    {41, 0x2D}, {45, 0xD1}, {46, 3},  {47, 3}, {48, 1},  {49, 0}, {50, 0},
            {52, 31},   {53, 31},   {55, 61},   {56, 21},   {57, 21}, {58, 6}, {59, 6},  {60, 1}, {61, 1},
            {62, 1},    {63, 11},   {64, 11},   {65, 5},    {66, 5}};
        // Offset and value pairs applied to a copy of the typical image.
        for (const auto& [offset, value] : changes)
            image[offset] = char(value);
        const QString file = dir.filePath("port-write.pir");
        writeFile(file, image);

        KobPeer peer;
        peer.start();
        const Run run =
            cli(QStringList{"write", file, "--port", peer.pty.slaveName, "--serial", "4660"} + options);
        peer.stop();
        QCOMPARE(run.status, 0);
        const QByteArray after = memoryBytes(peer.kob.detector(0x1234).memory);
        // Inclusive byte ranges: written compares the detector with the file, untouched compares
        // it with the image it started from.
        auto written = [&](int first, int last) {
            return after.mid(first, last - first + 1) == image.mid(first, last - first + 1);
        };
        auto untouched = [&](int first, int last) {
            return after.mid(first, last - first + 1) == typical.mid(first, last - first + 1);
        };
        // Bytes 20-28, 32-61 and 63-66 are written in every row and 18-19 in none; each of the
        // three other groups depends on one option.
        QVERIFY(written(20, 28));
        QVERIFY(written(32, 61));
        QVERIFY(written(63, 66));
        QVERIFY(untouched(18, 19));
        QCOMPARE(written(29, 31), battery);
        QCOMPARE(untouched(29, 31), !battery);
        QCOMPARE(written(62, 62), external);
        // The file sets bytes 16-17 to 03 25, which differ from the detector's code 1234, so they
        // change only with --unit-id.
        QCOMPARE(written(16, 17), unitId);
        QCOMPARE(untouched(16, 17), !unitId);
        // Nobody can answer a question here: the message says what happens instead.
        QVERIFY(!run.err.contains("Do you want"));
        // Without --unit-id the message names both codes, the detector's 1234 and the file's 0325,
        // and asks nothing.
        QCOMPARE(run.err.contains("The device keeps its unit id code 1234; --unit-id writes the file's code "
                                  "0325 instead."),
                 !unitId);
    }

    // A detector that stores the last run's byte 65 wrongly.
    void write_verify_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("named");
        // Verification reads the detector back, finds byte 65 wrong, exits 6 and names the offset;
        // --no-verify skips the check and reports success.
        QTest::newRow("verified") << QStringList{} << 6 << true;
        QTest::newRow("--no-verify") << QStringList{"--no-verify"} << 0 << false;
    }
    void write_verify() {
        QFETCH(QStringList, options);
        QFETCH(int, status);
        QFETCH(bool, named);
        const QString file = dir.filePath("verify.pir");
        writeFile(file, typical);
        KobPeer peer;
        // storesWrong lists the offsets at which the simulated detector keeps a value other than
        // the one it was sent.
        peer.kob.detector(0x1234).storesWrong = {65};
        peer.start();
        const Run run = cli(QStringList{"write", file, "--port", peer.pty.slaveName, "--serial", "4660",
                                        "--history-dir", dir.filePath("verify-history")} +
                            options);
        peer.stop();
        QCOMPARE(run.status, status);
        QCOMPARE(run.err.contains("holds other values than were written (offsets: 65)"), named);
        QCOMPARE(run.err.contains("written successfully"), !named);
        // The checking status line appears only when verification runs.
        QCOMPARE(run.err.contains("Checking what the device with serial number 4660 stored"), named);
    }

    // Nothing is written when the detector's configuration cannot be kept.
    void write_historyNotWritable_writesNothing() {
        const QString file = dir.filePath("kept.pir");
        QByteArray image = typical;
        // The file differs from the detector at byte 21, so memory that still equals typical shows
        // that nothing was written.
        image[21] = 7;
        writeFile(file, image);
        // A regular file given as --history-dir cannot hold folders, so the configuration cannot
        // be kept.
        const QString blocker = dir.filePath("not-a-folder");
        writeFile(blocker, "a file");
        KobPeer peer;
        peer.start();
        const Run run =
            cli({"write", file, "--port", peer.pty.slaveName, "--serial", "4660", "--history-dir", blocker});
        peer.stop();
        // 4 is the status for a history that cannot be written.
        QCOMPARE(run.status, 4);
        QVERIFY2(run.err.contains("could not be read and kept in the history, so nothing was written"),
                 run.err.constData());
        // The message names the history folder with the platform's separators.
        QVERIFY(run.err.contains("History folder: " + QDir::toNativeSeparators(blocker).toUtf8()));
        QCOMPARE(memoryBytes(peer.kob.detector(0x1234).memory), typical);
        for (const QByteArray& payload : peer.kob.payloads)
            QVERIFY(!(payload.startsWith('Q') && payload.mid(11, 2) == "01"));
    }

    // A read and a write keep two entries where the window keeps them: for the
    // simulated detectors in the training history, apart from real ones. The read
    // just made stands for the detector's configuration before the write (only the
    // unit id code is read again), and history lists both entries: the copy kept
    // before the write is what the detector held.
    void history_ofReadAndWrite() {
        // Lists the history of 1900001234 as JSON: with --simulate from the training history,
        // without it from the history of real detectors.
        const auto entriesKept = [this](const QStringList& options) {
            const Run run = cli(QStringList{"history", "1900001234", "--json"} + options);
            return QJsonDocument::fromJson(run.out).object().value("entries").toArray();
        };
        // Both counts are taken first, because other tests have already added entries under the
        // same home.
        const qsizetype realBefore = entriesKept({}).size();
        const qsizetype before = entriesKept({"--simulate"}).size();
        const QString out = dir.filePath("kept-read.pir");
        QCOMPARE(cli({"read", "--simulate", "--serial", "4660", "-o", out}).status, 0);
        QByteArray image = typical;
        image[21] = 7;
        const QString file = dir.filePath("kept-write.pir");
        writeFile(file, image);
        const Run written = cli({"write", file, "--simulate", "--serial", "4660"});
        QCOMPARE(written.status, 0);
        // The read just made is taken as the detector's configuration, so the write does not save
        // the whole configuration again.
        QVERIFY(!written.err.contains("Saving the detector's current configuration..."));

        const QString history = dir.filePath("home/Documents/TARV/PIR Config/Training/History");
        const QJsonArray entries = entriesKept({"--simulate"});
        // Three new entries: the read, the copy kept before the write and the write's read-back.
        // The real history gained none.
        QCOMPARE(entries.size(), before + 3);
        QCOMPARE(entriesKept({}).size(), realBefore);
        // The write's read-back is kept too: what the detector holds after it.
        QCOMPARE(entries[0].toObject().value("kind").toString(), QStringLiteral("read-back"));
        // The read-back holds the written image in the fetched ranges.
        QCOMPARE(readFile(entries[0].toObject().value("path").toString()),
                 mergedRead(image, QByteArray(256, '\0')));
        QCOMPARE(entries[1].toObject().value("kind").toString(), QStringLiteral("before-write"));
        QCOMPARE(entries[2].toObject().value("kind").toString(), QStringLiteral("read"));
        // Entries come newest first. The before-write copy and the read both equal typical,
        // because the write kept the read as its copy.
        for (int i = 1; i < 3; ++i) {
            const QString path = entries[i].toObject().value("path").toString();
            QVERIFY2(path.startsWith(QDir::toNativeSeparators(history + "/1900001234/")), qPrintable(path));
            QCOMPARE(readFile(path), mergedRead(typical, QByteArray(256, '\0')));
        }

        // The next write finds that a write followed the read: it reads and keeps
        // the whole configuration again.
        image[21] = 8;
        writeFile(file, image);
        const Run again = cli({"write", file, "--simulate", "--serial", "4660"});
        QCOMPARE(again.status, 0);
        QVERIFY(again.err.contains("Saving the detector's current configuration..."));
        // The second write adds two entries, a full before-write copy and the read-back, and no
        // plain read entry.
        QCOMPARE(entriesKept({"--simulate"}).size(), before + 5);
    }

    // The read is not lost for want of a history: the file is written, the status tells.
    void read_historyNotWritable_stillWritesTheFile() {
        // A regular file stands where the history folder should be.
        const QString blocker = dir.filePath("history-is-a-file");
        writeFile(blocker, "a file");
        const QString out = dir.filePath("read-anyway.pir");
        const Run run = cli({"read", "--simulate", "--serial", "4660", "-o", out, "--history-dir", blocker});
        // 65 reports the history failure even though the output file below is complete.
        QCOMPARE(run.status, 65);
        QVERIFY2(run.err.contains("was read, but its configuration could not be kept in the history"),
                 run.err.constData());
        QCOMPARE(readFile(out), mergedRead(typical, QByteArray(256, '\0')));
    }

    void read_withoutHistory_keepsNothing() {
        const QString history = dir.filePath("unused-history");
        const Run run =
            cli({"read", "--simulate", "--serial", "4660", "-o", dir.filePath("plain.pir"), "--no-history"});
        QCOMPARE(run.status, 0);
        // --no-history creates no folder; the path is only used to confirm that.
        QVERIFY(!QFileInfo::exists(history));
        // --no-history together with --history-dir is refused as a usage error.
        QCOMPARE(cli({"read", "--simulate", "--serial", "4660", "-o", dir.filePath("plain.pir"),
                      "--no-history", "--history-dir", history})
                     .status,
                 64);
    }

    // A file the window would refuse is refused here too, before the KOB is opened.
    void write_unlistedAlarmType_sendsNothing() {
        QByteArray image = typical;
        // Offset 34 is set to 99, a value the CLI refuses with exit 5, naming the value and the
        // offset, before any frame is sent.
        image[34] = char(99);
        const QString file = dir.filePath("alarm99.pir");
        writeFile(file, image);
        KobPeer peer;
        peer.start();
        const Run run = cli({"write", file, "--port", peer.pty.slaveName, "--serial", "4660"});
        peer.stop();
        QCOMPARE(run.status, 5);
        QVERIFY2(run.err.contains("value 99 at offset 34"), run.err.constData());
        QVERIFY(peer.kob.payloads.isEmpty());
    }

    // --trace-file writes the trace lines of the command's transfer under a header
    // naming the program, the transfer, the KOB, its port and the time, whatever the
    // outcome: a heading for each part of the transfer, each frame sent and each
    // reply whole, and the outcome last.
    void traceFile_data() {
        // PORT stands for the pseudo-terminal a simulated KOB answers, TRACE for the file.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("transfer");
        QTest::addColumn<QString>("identification");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QStringList>("headings");
        // Expected lines shared by the rows: the fetched byte ranges, and the identification
        // heading and its outcome.
        const QString bytesRead = QStringLiteral("band asked from the KOB, bytes 0-66, 112-136");
        const QString identifying = QStringLiteral("== Identification of the KOB");
        const QString identified = QStringLiteral("== Outcome: identified as 17-1 SIMKOB");
        // For a read on a port the expected headings are only the read and its outcome.
        QTest::newRow("read on a port")
            << QStringList{"read", "--port",     "PORT",         "--serial",     "4660",
                           "-o",   "traced.pir", "--no-history", "--trace-file", "TRACE"}
            << 0 << "Read of detector 4660"
            << "17-1 SIMKOB"
            << "PORT"
            << QStringList{"== Read: detector 4660, " + bytesRead,
                           "== Outcome: done; STATUS-DEVICE_NNNN_READ_OK(4660)"};
        // missing-port is a relative path that does not exist in the working folder; with no KOB
        // opened, the identification and port lines say none.
        QTest::newRow("info without a KOB")
            << QStringList{"info", "--port", "missing-port", "--trace-file", "TRACE"} << 1
            << "Identification of the KOB"
            << "none"
            << "none" << QStringList{identifying, "== Outcome: KOB not opened"};
        // Under --simulate the port line is none, while the identification is the simulator's.
        QTest::newRow("info, simulated")
            << QStringList{"info", "--simulate", "--trace-file", "TRACE"} << 0 << "Identification of the KOB"
            << "17-1 SIMKOB"
            << "none" << QStringList{identifying, identified};
        // A write with neither history nor verification has two parts: the unit id check on bytes
        // 16-18 and 122, then the write of three ranges.
        QTest::newRow("write, simulated")
            << QStringList{"write",        "typical.pir", "--simulate",   "--serial", "4660",
                           "--no-history", "--no-verify", "--trace-file", "TRACE"}
            << 0 << "Write to detector 4660"
            << "17-1 SIMKOB"
            << "none"
            << QStringList{"== Unit id check before write: detector 4660, band asked from the KOB, bytes "
                           "16-18, 122",
                           "== Write: detector 4660, band asked from the KOB, bytes 20-28, 32-61, 63-66",
                           "== Outcome: done; STATUS-DEVICE_NNNN_WRITE_OK(4660)"};
        // A site run keeps the trace of its transfers as a single read does, under a
        // heading for each detector.
        QTest::newRow("site read, simulated")
            << QStringList{"site",     "read",    "SITE",         "--simulate", "--no-history",
                           "--report", "SUMMARY", "--trace-file", "TRACE"}
            << 0 << "Site read, 2 detectors"
            << "17-1 SIMKOB"
            << "none"
            << QStringList{identifying,
                           identified,
                           "==== Site detector 1 of 2: 4660 (read, list line 1)",
                           "== Read: detector 4660, " + bytesRead,
                           "== Outcome: done; STATUS-DEVICE_NNNN_READ_OK(4660)",
                           "==== Site detector 2 of 2: 22136 (read, list line 2)",
                           "== Read: detector 22136, " + bytesRead,
                           "== Outcome: done; STATUS-DEVICE_NNNN_READ_OK(22136)",
                           "==== Site run ended: 2 of 2 detectors tried"};
    }
    void traceFile() {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, transfer);
        QFETCH(QString, identification);
        QFETCH(QString, port);
        QFETCH(QStringList, headings);
        // typical.pir sits in the working folder, where the write row names it by a relative path.
        writeFile(dir.filePath("typical.pir"), typical);
        const QString trace = dir.filePath("trace.txt");
        // Removed first, so the file read afterwards is this run's trace.
        QFile::remove(trace);
        KobPeer peer;
        peer.start();
        arguments.replaceInStrings("PORT", peer.pty.slaveName);
        arguments.replaceInStrings("TRACE", trace);
        const QString site = dir.filePath("traced-site.txt");
        // A site list without a header line: 4660 and 22136, which is 0x5678.
        writeFile(site, "4660;Entrance hall\n22136;Stairs\n");
        arguments.replaceInStrings("SITE", site);
        arguments.replaceInStrings("SUMMARY", dir.filePath("traced-site.csv"));
        const Run run = cli(arguments);
        peer.stop();

        QCOMPARE(run.status, status);
        // Every row, a failing one too, ends with the sentence naming where the trace was saved.
        QVERIFY2(run.err.contains("Communication trace saved in " + trace.toUtf8() + "."),
                 run.err.constData());
        QStringList file = QString::fromUtf8(readFile(trace)).split(u'\n');
        // The first five lines are the header: the title, the program with its version, the
        // transfer, the KOB identification and the port.
        QCOMPARE(file.mid(0, 5),
                 (QStringList{"Detvik communication trace", "Program: Detvik " DETVIK_VERSION " (detvik-cli)",
                              "Transfer: " + transfer, "KOB identification: " + identification,
                              "KOB port: " + QString(port).replace("PORT", peer.pty.slaveName)}));
        // The start is checked by date only, and yesterday is accepted for a run that crosses
        // midnight.
        QVERIFY2(file[5].startsWith("Transfer started: " + QDate::currentDate().toString(Qt::ISODate)) ||
                     file[5].startsWith("Transfer started: " +
                                        QDate::currentDate().addDays(-1).toString(Qt::ISODate)),
                 qPrintable(file[5]));
        QStringList texts;
        // Lines from the ninth on are trace lines: a time in ms, two spaces, then the text kept
        // here.
        for (const QString& line : file.mid(8))
            if (!line.isEmpty())
                texts.append(line.section(QStringLiteral(" ms  "), 1));
        // The header's count of trace lines must equal the number of non-empty lines that follow.
        QCOMPARE(file[6], QStringLiteral("Trace lines: %1").arg(texts.size()));
        // The lines starting with == are exactly the expected headings, in order.
        QCOMPARE(texts.filter(QRegularExpression("^==")), headings);
        // It ends with the outcome.
        QVERIFY(texts.last().startsWith("==") &&
                texts.last().contains(QRegularExpression("Outcome|Site run ended")));
        // Every identification asked for, and the KOB's reply whole, when it answered.
        if (identification != "none") {
            // The identification request as sent, with its framing bytes shown in angle brackets.
            QVERIFY(texts.contains("Sent: <02>v76<03>"));
            // The reply is expected whole: the identification text, then the two characters at
            // offset 12 of the simulator's own frame for it, then the closing byte.
            QVERIFY(texts.contains("Received: <02>17-1 SIMKOB" +
                                   QString::fromLatin1(SimulatedKob::frame("17-1 SIMKOB").mid(12, 2)) +
                                   "<03>"));
        }
    }

    // A trace file that cannot be written is told before the KOB is woken, with a
    // reason that says what was not saved.
    void traceFile_unwritable_sendsNothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("reason");
        QTest::newRow("a folder") << "folder" << QByteArray("This is not a regular file.");
        QTest::newRow("a read-only file")
            << "read-only" << QByteArray("The file is read-only. The communication trace was not saved.");
    }
    void traceFile_unwritable_sendsNothing() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, reason);
        // The folder row uses the temporary folder itself as the trace file.
        QString target = dir.path();
        if (kind == "read-only") {
            target = dir.filePath("locked-trace.txt");
            // Removed first so writeFile creates the file anew before it is made read-only.
            QFile::remove(target);
            writeFile(target, "kept\n");
            // Read-only for owner, group and others, so the CLI cannot open it for writing.
            QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        KobPeer peer;
        peer.start();
        const QString out = dir.filePath("untraced.pir");
        const Run run = cli({"read", "--port", peer.pty.slaveName, "--serial", "4660", "-o", out,
                             "--no-history", "--trace-file", target});
        peer.stop();
        QCOMPARE(run.status, 65);
        // The message names the target, then gives the reason on the next line.
        QVERIFY2(run.err.contains("The communication trace could not be saved in " + target.toUtf8() + ".\n" +
                                  reason),
                 run.err.constData());
        if (kind == "read-only")
            QCOMPARE(readFile(target), QByteArray("kept\n"));
        // No payload was sent and no output was created: the trace target is checked before the
        // KOB is spoken to.
        QVERIFY(peer.kob.payloads.isEmpty());
        QVERIFY(!QFile::exists(out));
    }

    // How a site run ends: its exit status, the detectors told on standard output,
    // the report it leaves and what standard error says.
    void site_endings_data() {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QStringList>("arguments"); // LIST stands for the list file
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("report");
        QTest::addColumn<QString>("message");
        // Both detectors answer: exit 0, one line each on standard output, and a two-file report
        // in the Reports folder.
        QTest::newRow("every detector read")
            << QByteArray("4660;Hall\n22136;Stairs\n") << QStringList{"read", "LIST", "--simulate"} << 0 << 2
            << true << "2 succeeded, 0 failed, 0 not run.";
        // 16385 gets no answer: the run exits 8 and still leaves a report.
        QTest::newRow("one does not answer")
            << QByteArray("4660;Hall\n16385;Roof\n") << QStringList{"read", "LIST", "--simulate"} << 8 << 2
            << true << "No answer from the device with serial number 16385.";
        // A write to the type-10 detector 2576 with a type-25 file fails that detector, and the
        // run exits 8.
        QTest::newRow("a detector of another product type is not written")
            << QByteArray("2576;Store\n") << QStringList{"write", "LIST", "--simulate", "--file", "DEFAULT"}
            << 8 << 1 << true << "is of product type 10, but the configuration is for product type 25";
        // Without a KOB nothing runs: exit 1, a line for each detector, and no report.
        QTest::newRow("no KOB: every detector not run, no report")
            << QByteArray("4660;Hall\n22136;Stairs\n") << QStringList{"read", "LIST", "--port", "NOPORT"} << 1
            << 2 << false << "0 succeeded, 0 failed, 2 not run.";
        // 12AB is refused while the list is checked, before any detector runs.
        QTest::newRow("a line refused: nothing runs")
            << QByteArray("4660;Hall\n12AB;Stairs\n") << QStringList{"read", "LIST", "--simulate"} << 65 << 0
            << false << "Line 2: '12AB' is not a serial number";
        QTest::newRow("a line without a configuration and no --file")
            << QByteArray("# ground floor\n4660;Hall\n") << QStringList{"write", "LIST", "--simulate"} << 64
            << 0 << false << "line 2 names no configuration file; give --file";
        QTest::newRow("lines without a configuration and no --file: every one named")
            << QByteArray("4660;Hall;" DETVIK_DATA_DIR
                          "/config/Default_PIR.pir\n22136;Stairs\n# roof\n8193\n")
            << QStringList{"write", "LIST", "--simulate"} << 64 << 0 << false
            << "lines 2, 4 name no configuration file; give --file";
        // --unit-id belongs to site write; under site read it is a usage error.
        QTest::newRow("--unit-id is for a write")
            << QByteArray("4660\n") << QStringList{"read", "LIST", "--simulate", "--unit-id", "write"} << 64
            << 0 << false << "--unit-id is for site write";
        // The temporary folder itself is given as the list and refused with 65.
        QTest::newRow("a folder where the list should be")
            << QByteArray() << QStringList{"read", "FOLDER", "--simulate"} << 65 << 0 << false
            << "This is not a regular file.";
    }
    void site_endings() {
        QFETCH(QByteArray, list);
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(int, lines);
        QFETCH(bool, report);
        QFETCH(QString, message);
        const QString listFile = dir.filePath("site-list.txt");
        writeFile(listFile, list);
        // Replaces the placeholders of the data rows with paths inside the temporary folder or
        // with the shipped default configuration.
        for (QString& argument : arguments) {
            if (argument == "LIST")
                argument = listFile;
            else if (argument == "DEFAULT")
                argument = QStringLiteral(DETVIK_DATA_DIR "/config/Default_PIR.pir");
            else if (argument == "NOPORT")
                argument = dir.filePath("no-such-port");
            else if (argument == "FOLDER")
                argument = dir.path();
        }
        // Without --report, reports go into the training Reports folder under the test home.
        const QDir reports(dir.filePath("home/Documents/TARV/PIR Config/Training/Reports"));
        const qsizetype reportsBefore = reports.entryList(QDir::Files).size();

        const Run run = cli(QStringList{"site"} + arguments);
        QCOMPARE(run.status, status);
        QCOMPARE(run.out.count('\n'), lines);
        QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
        // A report adds two files; the difference is compared because earlier tests add reports to
        // the same folder.
        QCOMPARE(reports.entryList(QDir::Files).size() - reportsBefore, report ? 2 : 0);
    }

    // One JSON object per detector as it is done, then the totals with the report's files.
    void site_json() {
        const QString listFile = dir.filePath("json-site.txt");
        // A header line and a quoted location that contains the separator; the JSON must give the
        // location without its quotes.
        writeFile(listFile, "Serial;Location\n4660;Hall\n16385;\"Roof; north\"\n");
        const Run run = cli({"site", "read", listFile, "--simulate", "--json"});
        QCOMPARE(run.status, 8);
        // Three JSON lines: one per detector in list order, then the totals.
        const QList<QByteArray> lines = run.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 3);
        QList<QJsonObject> objects;
        for (const QByteArray& line : lines) {
            QJsonParseError error;
            objects.append(QJsonDocument::fromJson(line, &error).object());
            QCOMPARE(error.error, QJsonParseError::NoError);
        }
        QCOMPARE(objects.at(0).value("serial").toString(), QStringLiteral("4660"));
        QCOMPARE(objects.at(0).value("state").toString(), QStringLiteral("succeeded"));
        QCOMPARE(objects.at(0).value("productType").toInt(), 25);
        QCOMPARE(objects.at(0).value("firmware").toString(), QStringLiteral("v1.2"));
        // A successful read names its history entry, and that file exists.
        QVERIFY(QFile::exists(objects.at(0).value("historyEntry").toString()));
        QCOMPARE(objects.at(1).value("location").toString(), QStringLiteral("Roof; north"));
        QCOMPARE(objects.at(1).value("outcome").toString(), QStringLiteral("no-answer"));
        // A detector that never answered has a null productType.
        QVERIFY(objects.at(1).value("productType").isNull());
        const QJsonObject totals = objects.at(2).value("totals").toObject();
        QCOMPARE(totals.value("detectors").toInt(), 2);
        QCOMPARE(totals.value("succeeded").toInt(), 1);
        QCOMPARE(totals.value("failed").toInt(), 1);
        QCOMPARE(objects.at(2).value("kob").toString(), QStringLiteral("17-1 SIMKOB"));
        const QJsonObject files = objects.at(2).value("report").toObject();
        // The CSV report's name ends with the list file's base name.
        QVERIFY(QFileInfo(files.value("csv").toString()).fileName().endsWith("-json-site.csv"));
        QVERIFY(QFile::exists(files.value("html").toString()));
    }

    // A write's objects name what each detector was given and where the bytes
    // before and after it are kept; the report says the same.
    void site_json_write() {
        const QString listFile = dir.filePath("json-write.txt");
        writeFile(listFile, "4660;Hall\n16385;Roof\n");
        const QString configuration = QStringLiteral(DETVIK_DATA_DIR "/config/Default_PIR.pir");
        // The same configuration goes to both detectors; 16385 gets no answer, so the run exits 8.
        const Run run = cli({"site", "write", listFile, "--simulate", "--json", "--file", configuration});
        QCOMPARE(run.status, 8);
        const QList<QByteArray> lines = run.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 3);
        const QJsonObject written = QJsonDocument::fromJson(lines.at(0)).object();
        QCOMPARE(written.value("state").toString(), QStringLiteral("succeeded"));
        QCOMPARE(written.value("configuration").toString(), QDir::toNativeSeparators(configuration));
        QCOMPARE(written.value("configurationName").toString(), QStringLiteral("Default_PIR.pir"));
        QCOMPARE(written.value("sha256").toString().size(), 64);
        // A successful write names two history files: the copy kept before the write and the
        // read-back.
        const QString before = written.value("historyEntry").toString();
        const QString after = written.value("readBackEntry").toString();
        QVERIFY2(before.endsWith("-before-write.pir"), qPrintable(before));
        QVERIFY2(after.contains("-read-back"), qPrintable(after));
        // The copy kept before the write is the detector's earlier memory, the typical image in
        // the fetched ranges.
        QCOMPARE(readFile(before), mergedRead(typical, QByteArray(256, '\0')));
        QCOMPARE(readFile(after).size(), 256);
        const QJsonObject silent = QJsonDocument::fromJson(lines.at(1)).object();
        QCOMPARE(silent.value("configurationName").toString(), QStringLiteral("Default_PIR.pir"));
        // The unanswered detector still names its configuration, but it has no digest and no
        // read-back entry.
        QCOMPARE(silent.value("sha256").toString(), QString());
        QCOMPARE(silent.value("readBackEntry").toString(), QString());
        const QString csv =
            QJsonDocument::fromJson(lines.at(2)).object().value("report").toObject().value("csv").toString();
        const QByteArray report = readFile(csv);
        // The CSV report carries the same digest and read-back path as the JSON.
        QVERIFY(report.contains(written.value("sha256").toString().toUtf8()));
        QVERIFY(report.contains(QDir::toNativeSeparators(after).toUtf8()));
    }

    // A history folder the user may not write is told with the system's reason.
    void write_historyFolderReadOnly_tellsWhy() {
        // The superuser is not held back by folder permissions, so this test could not fail as
        // intended.
        if (::geteuid() == 0)
            QSKIP("every folder may be written by the superuser");
        const QString history = dir.filePath("read-only-history");
        // The full serial's folder in the history is made readable and enterable for its owner but
        // not writable.
        QVERIFY(QDir().mkpath(history + "/1900001234"));
        QVERIFY(QFile::setPermissions(history + "/1900001234", QFile::ReadOwner | QFile::ExeOwner));
        const QString file = dir.filePath("to-write.pir");
        writeFile(file, typical);
        const Run run = cli({"write", file, "--simulate", "--serial", "4660", "--history-dir", history});
        // Permissions are restored right after the run, before any assertion can end the test, so
        // QTemporaryDir can delete the folder.
        QFile::setPermissions(history + "/1900001234",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(run.status, 4);
        QVERIFY2(run.err.contains("could not be read and kept in the history, so nothing was written"),
                 run.err.constData());
        QVERIFY2(run.err.contains("Permission denied"), run.err.constData());
    }

    void site_reportWhereAsked_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("begins");
        QTest::newRow("HTML") << "report.html" << QByteArray("<!DOCTYPE html>");
        // CSV starts with the UTF-8 byte order mark; standard output, named -, receives the CSV
        // form.
        QTest::newRow("CSV") << "report.csv" << QByteArray("\xEF\xBB\xBFSite report: asked");
        QTest::newRow("standard output") << "-" << QByteArray("\xEF\xBB\xBFSite report: asked");
    }
    // --report puts the report where it says, and nothing into the Reports folder.
    void site_reportWhereAsked() {
        QFETCH(QString, target);
        QFETCH(QByteArray, begins);
        const QString listFile = dir.filePath("asked.txt");
        writeFile(listFile, "4660\n");
        // "-" stays as it is; any other target becomes a path in the temporary folder.
        const QString path = target == "-" ? target : dir.filePath(target);
        const QDir reports(dir.filePath("home/Documents/TARV/PIR Config/Training/Reports"));
        const qsizetype reportsBefore = reports.entryList(QDir::Files).size();
        const Run run = cli({"site", "read", listFile, "--simulate", "--report", path});
        QCOMPARE(run.status, 0);
        // On standard output the report is alone there: the detector's line goes to standard error.
        const QByteArray written = target == "-" ? run.out : readFile(path);
        QVERIFY2(written.startsWith(begins), written.left(40).constData());
        // The detector's line goes to standard error only when the report occupies standard
        // output.
        QCOMPARE(run.err.contains("4660\t\t"), target == "-");
        QCOMPARE(run.out.contains("4660\t\t"), target != "-");
        // With --report nothing new lands in the Reports folder.
        QCOMPARE(reports.entryList(QDir::Files).size(), reportsBefore);
    }

    // A report that may not be written is refused before the KOB is woken, in the
    // words of a report; the file stays as it was.
    void site_readOnlyReport_isNamedAsAReport() {
        const QString listFile = dir.filePath("locked-report.txt");
        writeFile(listFile, "4660\n");
        const QString path = dir.filePath("locked-report.csv");
        writeFile(path, "kept");
        // Read-only for the owner, so the report cannot be written.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        const Run run = cli({"site", "read", listFile, "--simulate", "--report", path, "--lang", english});
        QCOMPARE(run.status, 65);
        QVERIFY2(run.err.contains("The file is read-only. The report was not saved."), run.err.constData());
        // No line for 4660: the refusal came before any detector ran.
        QVERIFY2(!run.err.contains("4660"), run.err.constData());
        QCOMPARE(readFile(path), QByteArray("kept"));
    }

    // A line's own configuration wins over --file; --unit-id write gives each
    // detector its configuration's unit id code.
    void site_write_eachLineItsConfiguration() {
        QByteArray own = typical;
        own[21] = 4;
        // own carries the unit id code 03 25 in bytes 16-17, while other keeps typical's 12 34.
        own[16] = 0x03;
        own[17] = 0x25;
        QByteArray other = typical;
        other[21] = 5;
        writeFile(dir.filePath("own.pir"), own);
        writeFile(dir.filePath("other.pir"), other);
        const QString listFile = dir.filePath("configured.txt");
        // The first line names own.pir and the second names nothing, so --file supplies other.pir
        // for 22136 only.
        writeFile(listFile, "4660;Hall;own.pir\n22136;Stairs\n");
        KobPeer peer;
        peer.start();
        const Run run = cli({"site", "write", listFile, "--port", peer.pty.slaveName, "--file",
                             dir.filePath("other.pir"), "--unit-id", "write", "--no-history"});
        peer.stop();
        QCOMPARE(run.status, 0);
        // Byte 21 shows which file each detector got: 4 from own.pir, 5 from other.pir.
        QCOMPARE(peer.kob.detector(0x1234).memory[21], quint8(4));
        QCOMPARE(peer.kob.detector(0x5678).memory[21], quint8(5));
        // With --unit-id write each detector gets its configuration's code: 03 25 for 4660 and
        // typical's 12 34 for 22136.
        QCOMPARE(peer.kob.detector(0x1234).memory[16], quint8(0x03));
        QCOMPARE(peer.kob.detector(0x1234).memory[17], quint8(0x25));
        QCOMPARE(peer.kob.detector(0x5678).memory[16], quint8(0x12));
        QCOMPARE(peer.kob.detector(0x5678).memory[17], quint8(0x34));
    }

    // A KOB whose firmware the program refuses stops the run at its first detector.
    void site_kobFirmwareTooOld() {
        const QString listFile = dir.filePath("old-kob.txt");
        writeFile(listFile, "4660\n22136\n");
        KobPeer peer;
        // An older firmware identification that the CLI refuses.
        peer.kob.identification = "16-1 SIMKOB";
        peer.start();
        const Run run = cli({"site", "read", listFile, "--port", peer.pty.slaveName});
        peer.stop();
        // 2 is the status for refused firmware; the first detector counts as failed and the second
        // as not run.
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains("1 failed, 1 not run."), run.err.constData());
        QVERIFY(run.err.contains("Please upgrade the KOB firmware."));
    }

private:
    // Runs detvik-cli; its standard error goes to `errorFile` (a terminal) when given.
    Run cli(const QStringList& arguments, const QString& errorFile = QString()) {
        QProcess process;
        // Standard error goes to the named file, opened for appending, while standard output is
        // still captured.
        if (!errorFile.isEmpty())
            process.setStandardErrorFile(errorFile, QIODevice::Append);
        // Relative paths in the arguments, such as x.pir or typical.pir, resolve inside the
        // temporary folder.
        process.setWorkingDirectory(dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // HOME and the XDG folders point inside the temporary folder, so every run's settings,
        // Documents, histories and reports stay there.
        env.insert("HOME", dir.filePath("home"));
        env.insert("XDG_CONFIG_HOME", dir.filePath("home/.config"));
        env.insert("XDG_DATA_HOME", dir.filePath("home/.local/share"));
        process.setProcessEnvironment(env);
        QStringList all = arguments;
        // Every command that speaks takes the language; history only lists files.
        if (!arguments.contains("--help") && arguments.value(0) != "history")
            all << "--lang" << english;
        process.start(QStringLiteral(DETVIK_CLI_PATH), all);
        Run run;
        // A run gets 60 seconds. Past that it is killed and waited for, and an empty Run with
        // status -1 is returned.
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return run;
        }
        // A crash counts as -1, which differs from every exit code these tests expect.
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        // Both streams are read after the exit; when errorFile is set, err stays empty because
        // standard error went to the file.
        run.out = process.readAllStandardOutput();
        run.err = process.readAllStandardError();
        return run;
    }

    // Removed with the test object, and with it the home, histories, registers and reports of
    // every run.
    QTemporaryDir dir;
    // Path of the English language file, checked to exist in initTestCase.
    QString english;
    // The 256-byte image of simulated detector 0x1234, built once in initTestCase.
    QByteArray typical;
};

// Creates a core application without a GUI and runs the private slots of TestCliDevice in the
// order they are declared.
QTEST_GUILESS_MAIN(TestCliDevice)
#include "test_cli_device.moc"

// A site run on the simulated KOB's training site and a virtual clock: each
// detector's result and history entry, Stop between two detectors, Retry failed,
// a KOB that fails during the run, and the run-wide unit id decision.
#include "CommTestSupport.h"
#include "TestFiles.h"
#include "comm/Transaction.h"
#include "lang/Listini.h"
#include "params/ParamCodec.h"
#include "params/ParamForm.h"
#include "params/ParamLists.h"
#include "params/ParamMap.h"
#include "params/SerialNumber.h"
#include "site/SiteRun.h"
#include "transfer/ConfigHistory.h"
#include "transfer/Workflows.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

namespace {

const QDateTime Started(QDate(2026, 3, 15), QTime(10, 15, 0));
// The caption of the window that shows the configuration of the rows without a file.
const QString WindowCaption = QStringLiteral("Default configuration - Detvik");

// Records what the run tells its face, and stops when told to.
class ScriptedSiteHost : public SiteRunHost {
public:
    QStringList calls;
    QList<SiteProgress> starts;
    bool stop = false;
    // Runs as a detector starts or is done, after it is recorded.
    std::function<void(const SiteProgress&)> onStart;
    std::function<void(const SiteProgress&)> onDone;

    bool stopRequested() override { return stop; }
    void detectorStarting(const SiteProgress& progress) override {
        calls.append(QStringLiteral("start %1/%2 row %3")
                         .arg(progress.position)
                         .arg(progress.count)
                         .arg(progress.row));
        starts.append(progress);
        if (onStart)
            onStart(progress);
    }
    QList<SiteProgress> progressed;
    void detectorProgressed(const SiteProgress& progress) override { progressed.append(progress); }
    void detectorDone(const SiteProgress& progress, const SiteRow& row) override {
        calls.append(QStringLiteral("done row %1: %2").arg(progress.row).arg(SiteResultText(row.result).key));
        if (onDone)
            onDone(progress);
    }
};

struct Site {
    SimulatedSetup sim;
    TransferRequest request;
    ListIni english;
    ParamLists lists;
    QTemporaryDir dir;
    QDateTime now = Started;
    ConfigHistory history{dir.filePath("History"), [this] { return now; }};
    // The configuration shown: the typical PIR configuration, unit id code 1234.
    ProgData shown;
    ParamForm form;
    ScriptedSiteHost host;
    std::unique_ptr<SiteRun> run;
    QList<SiteRow> rows;

    explicit Site(const QStringList& serials) {
        english.LoadLanguageFile(QStringLiteral(DETVIK_DATA_DIR "/lang/English-1033.lang"));
        lists.FillAll(english);
        form.setLanguage(&english);
        FillParamCombos(form, lists, english);
        const auto typical = SimulatedKob::typicalMemory(0x1234, 25);
        std::copy(typical.begin(), typical.end(), shown.Image);
        ShowImageInForm(shown.Image, form, lists);
        // Five bursts (byte 21) where every detector of the site has three, so that
        // a detector written shows it.
        form.setText(Ctl::edtPIR_MaxBursts, QStringLiteral("5"));
        run = std::make_unique<SiteRun>(
            SiteRunContext{sim.link, request, &history, english, lists, [this] { return now; }});
        for (const QString& serial : serials)
            rows.append(SiteRow{serial, QStringLiteral("at ") + serial, {}, 0, {}});
    }

    SiteRunSummary write(const QList<int>& which, UnitIdAnswer unitId = UnitIdAnswer::No) {
        const QList<SiteListProblem> problems =
            run->prepareWrite(rows, which, {shown.Image, &form, {}, WindowCaption});
        if (!problems.isEmpty())
            qWarning() << "unexpected problem" << problems.first().reason.key;
        SiteRunOptions options;
        options.action = SiteAction::Write;
        options.unitId = unitId;
        return run->run(rows, which, options, host);
    }
    SiteRunSummary writeAll(UnitIdAnswer unitId = UnitIdAnswer::No) {
        return write(SiteRun::allRows(rows), unitId);
    }
    SiteRunSummary readAll() {
        SiteRunOptions options;
        return run->run(rows, SiteRun::allRows(rows), options, host);
    }

    std::array<quint8, 256>& memory(quint16 serial) { return sim.kob->detector(serial).memory; }
    // The detectors the KOB was asked about since `from`, by their addresses.
    QSet<quint16> addressed(int from = 0) const {
        QSet<quint16> serials;
        for (qsizetype i = from; i < sim.kob->payloads.size(); ++i) {
            const QByteArray& payload = sim.kob->payloads.at(i);
            if (payload.size() >= 19 && payload.startsWith('Q'))
                serials.insert(quint16(payload.mid(5, 6).toUInt(nullptr, 16)));
        }
        return serials;
    }
    QStringList historyOf(const QString& serial) const {
        return QDir(dir.filePath("History/" + serial)).entryList({"*.pir"}, QDir::Files, QDir::Name);
    }
};

// The mixed site: a detector of each kind the training site has.
const QStringList MixedSite = {"8193", "16385", "12289", "0900003002", "20481", "2576", "1900002002"};

QString entryName(const QString& path) {
    return QFileInfo(path).fileName();
}

} // namespace

class TestSiteRun : public QObject {
    Q_OBJECT
private slots:
    void mixedSite_write_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("entry"); // the history entry the row names
        QTest::addColumn<QString>("productType");
        QTest::addColumn<bool>("written"); // the detector holds the configuration's bytes 20-66
        QTest::newRow("success") << 0 << "TEXT-RESULT_WRITTEN_CHECKED"
                                 << "20260315-101500-before-write.pir"
                                 << "25 PIR" << true;
        QTest::newRow("no answer") << 1 << "TEXT-RESULT_NO_ANSWER"
                                   << ""
                                   << "" << false;
        QTest::newRow("other product type, found by reading") << 2 << "TEXT-RESULT_OTHER_PRODUCT_TYPE"
                                                              << "20260315-101500-read.pir"
                                                              << "9 BQT540" << false;
        QTest::newRow("other product type, named by the serial number")
            << 3 << "TEXT-RESULT_OTHER_PRODUCT_TYPE"
            << ""
            << "" << false;
        QTest::newRow("a byte stored wrong") << 4 << "TEXT-RESULT_STORED_OTHER_VALUES"
                                             << "20260315-101500-before-write.pir"
                                             << "25 PIR" << false;
        QTest::newRow("a product type the program does not know") << 5 << "TEXT-RESULT_OTHER_PRODUCT_TYPE"
                                                                  << "20260315-101500-read.pir"
                                                                  << "10" << false;
        QTest::newRow("success after the failures") << 6 << "TEXT-RESULT_WRITTEN_CHECKED"
                                                    << "20260315-101500-before-write.pir"
                                                    << "25 PIR" << true;
    }
    // A failed detector marks its row and the run goes on; each row tells what its
    // detector held and what the history kept of it.
    void mixedSite_write() {
        QFETCH(int, row);
        QFETCH(QString, result);
        QFETCH(QString, entry);
        QFETCH(QString, productType);
        QFETCH(bool, written);
        Site site(MixedSite);
        const SiteRunSummary summary = site.writeAll();
        QCOMPARE(summary.end, SiteRunEnd::Completed);
        QCOMPARE(summary.kobIdentification, QStringLiteral("17-1 SIMKOB"));
        QCOMPARE(summary.band, quint8(8));

        const SiteRowResult& got = site.rows.at(row).result;
        QCOMPARE(SiteResultText(got).key, result);
        QCOMPARE(got.state, written ? SiteRowState::Succeeded : SiteRowState::Failed);
        QCOMPARE(got.confirmed, written);
        QCOMPARE(entryName(got.historyEntry), entry);
        if (!entry.isEmpty())
            QVERIFY(QFileInfo::exists(got.historyEntry));
        QCOMPARE(SiteProductTypeText(got.productType), productType);
        QCOMPARE(got.time, Started);
        QVERIFY(got.message.has_value());

        const quint16 address = quint16(SerialFromEntry(site.rows.at(row).serial));
        QCOMPARE(site.memory(address)[21] == 5, written);
        QCOMPARE(SiteTotalsOf(site.rows).succeeded, 2);
        QCOMPARE(SiteTotalsOf(site.rows).failed, 5);
    }

    void mixedSite_read_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("productType");
        QTest::addColumn<QString>("firmware");
        QTest::newRow("PIR") << 0 << "TEXT-RESULT_READ" << true << "25 PIR"
                             << "v1.2";
        QTest::newRow("no answer") << 1 << "TEXT-RESULT_NO_ANSWER" << false << ""
                                   << "";
        QTest::newRow("BQT540") << 2 << "TEXT-RESULT_READ" << true << "9 BQT540"
                                << "v1.2";
        QTest::newRow("unknown product type") << 5 << "TEXT-RESULT_UNKNOWN_PRODUCT_TYPE" << true << "10"
                                              << "v1.2";
    }
    // Each read is kept in the history as a single read is.
    void mixedSite_read() {
        QFETCH(int, row);
        QFETCH(QString, result);
        QFETCH(bool, kept);
        QFETCH(QString, productType);
        QFETCH(QString, firmware);
        Site site(MixedSite);
        QCOMPARE(site.readAll().end, SiteRunEnd::Completed);
        const SiteRowResult& got = site.rows.at(row).result;
        QCOMPARE(SiteResultText(got).key, result);
        QCOMPARE(SiteProductTypeText(got.productType), productType);
        QCOMPARE(got.firmware, firmware);
        QCOMPARE(got.confirmed, false);
        QCOMPARE(entryName(got.historyEntry), kept ? QStringLiteral("20260315-101500-read.pir") : QString());
        if (kept)
            QCOMPARE(
                QFileInfo(got.historyEntry).dir().dirName(),
                SerialNumberText(site.memory(quint16(SerialFromEntry(site.rows.at(row).serial))).data()));
    }

    // A detector whose memory names another fails its row alone, keeping nothing;
    // the run goes on to the next, and a write never reaches it.
    void detectorAnsweredByAnother_failsItsRowOnly_data() {
        QTest::addColumn<bool>("writing");
        QTest::newRow("read") << false;
        QTest::newRow("write") << true;
    }
    void detectorAnsweredByAnother_failsItsRowOnly() {
        QFETCH(bool, writing);
        Site site({"8193", "8194"});
        site.memory(0x2001) = SimulatedKob::typicalMemory(0x2003, 25);
        const auto held = site.memory(0x2001);
        const SiteRunSummary summary = writing ? site.writeAll() : site.readAll();
        QCOMPARE(summary.end, SiteRunEnd::Completed);
        const SiteRowResult& other = site.rows.at(0).result;
        QCOMPARE(other.state, SiteRowState::Failed);
        QCOMPARE(other.outcome, TransferOutcome::AnsweredByAnother);
        QCOMPARE(SiteResultText(other).key, QStringLiteral("TEXT-RESULT_ANSWERED_BY_OTHER"));
        QCOMPARE(other.message->arguments, (QStringList{"8193", "1900002003"}));
        QVERIFY(other.historyEntry.isEmpty());
        QVERIFY(site.historyOf("1900002001").isEmpty());
        QVERIFY(site.historyOf("1900002003").isEmpty());
        QVERIFY(site.memory(0x2001) == held);
        QCOMPARE(site.rows.at(1).result.state, SiteRowState::Succeeded);
    }

    // Stop during a detector lets that detector finish; the rest are not touched.
    void stop_endsAfterTheCurrentDetector() {
        Site site({"8193", "8194", "8195", "8196"});
        site.host.onStart = [&site](const SiteProgress& progress) {
            if (progress.position == 2)
                site.host.stop = true;
        };
        const SiteRunSummary summary = site.writeAll();
        QCOMPARE(summary.end, SiteRunEnd::Stopped);
        QCOMPARE(site.host.calls,
                 (QStringList{"start 1/4 row 0", "done row 0: TEXT-RESULT_WRITTEN_CHECKED", "start 2/4 row 1",
                              "done row 1: TEXT-RESULT_WRITTEN_CHECKED"}));
        QCOMPARE(site.rows.at(2).result.state, SiteRowState::NotRun);
        QCOMPARE(site.rows.at(3).result.state, SiteRowState::NotRun);
        QCOMPARE(site.addressed(), (QSet<quint16>{0x2001, 0x2002}));
        QCOMPARE(SiteRun::rowsToRetry(site.rows), (QList<int>{2, 3}));
    }

    // A write names what it gave each detector: the configuration, the SHA-256 of the
    // bytes sent, and the history entries of what the detector held before and after,
    // which hold those bytes. A detector that never got them has no such checksum.
    void write_recordsWhatWasWritten() {
        Site site({"8193", "16385"});
        QTemporaryDir files;
        const QString file = files.filePath("hall.pir");
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(reinterpret_cast<const char*>(site.shown.Image), ProgData::ImageSize),
                     qint64(ProgData::ImageSize));
        }
        site.rows[1].configuration = file;
        site.writeAll(UnitIdAnswer::Yes);

        const SiteRowResult& written = site.rows.at(0).result;
        QCOMPARE(written.configurationCaption, WindowCaption);
        QCOMPARE(written.configurationFile, QString());
        QCOMPARE(entryName(written.historyEntry), QStringLiteral("20260315-101500-before-write.pir"));
        QCOMPARE(entryName(written.readBackEntry), QStringLiteral("20260315-101500-read-back-2.pir"));
        const QByteArray before = fileBytes(written.historyEntry);
        const QByteArray after = fileBytes(written.readBackEntry);
        QCOMPARE(after.size(), ProgData::ImageSize);
        // After the write the detector holds what the entry says, the new burst count among it.
        const auto& memory = site.memory(0x2001);
        QCOMPARE(after, QByteArray(reinterpret_cast<const char*>(memory.data()), ProgData::ImageSize));
        QCOMPARE(quint8(after.at(21)), quint8(5));
        QCOMPARE(quint8(before.at(21)), quint8(3));
        // The checksum is of the 256 bytes the write sent its bytes from: the shown
        // configuration as encoded, which the detector now holds in the places written.
        ProgData encoded;
        std::copy(std::begin(site.shown.Image), std::end(site.shown.Image), encoded.Image);
        QVERIFY(!EncodeForWrite(encoded, site.form, site.lists));
        QCOMPARE(written.writtenSha256,
                 QString::fromLatin1(
                     QCryptographicHash::hash(
                         QByteArrayView(reinterpret_cast<const char*>(encoded.Image), ProgData::ImageSize),
                         QCryptographicHash::Sha256)
                         .toHex()));
        for (int offset = 20; offset <= 28; ++offset)
            QCOMPARE(quint8(after.at(offset)), encoded.Image[offset]);

        const SiteRowResult& silent = site.rows.at(1).result;
        QCOMPARE(silent.outcome, TransferOutcome::TimedOut);
        QCOMPARE(silent.configurationFile, file);
        QCOMPARE(silent.configurationCaption, QString());
        QCOMPARE(silent.writtenSha256, QString());
        QCOMPARE(silent.readBackEntry, QString());
    }

    // A stop leaves the rows it did not reach "Not run" in this run, and what earlier
    // runs learned of the detectors themselves stays, as it does when a write is
    // refused before it reads anything.
    void rowsOfTheRun_keepWhatIsKnownOfTheirDetectors() {
        Site site({"8193", "0900003002", "8194"});
        QCOMPARE(site.readAll().end, SiteRunEnd::Completed);
        QCOMPARE(SiteProductTypeText(site.rows.at(1).result.productType), QStringLiteral("9 BQT540"));
        site.now = Started.addSecs(60);
        site.host.onStart = [&site](const SiteProgress& progress) {
            if (progress.position == 2)
                site.host.stop = true;
        };
        QCOMPARE(site.writeAll().end, SiteRunEnd::Stopped);
        // Refused by its serial number without a word on the radio: what the read found stays.
        const SiteRowResult& refused = site.rows.at(1).result;
        QCOMPARE(SiteResultText(refused).key, QStringLiteral("TEXT-RESULT_OTHER_PRODUCT_TYPE"));
        QCOMPARE(SiteProductTypeText(refused.productType), QStringLiteral("9 BQT540"));
        QCOMPARE(refused.firmware, QStringLiteral("v1.2"));
        const SiteRowResult& notReached = site.rows.at(2).result;
        QCOMPARE(notReached.state, SiteRowState::NotRun);
        QVERIFY(notReached.inLastRun);
        QCOMPARE(notReached.action, SiteAction::Write);
        QCOMPARE(notReached.historyEntry, QString());
        QCOMPARE(notReached.time, QDateTime());
        QCOMPARE(notReached.configurationCaption, WindowCaption);
        QCOMPARE(SiteProductTypeText(notReached.productType), QStringLiteral("25 PIR"));
        QCOMPARE(SiteResultText(notReached).key, QStringLiteral("TEXT-RESULT_NOT_RUN"));
    }

    // Retry failed takes only the rows that did not succeed; the others keep their results.
    void retryFailed_takesOnlyTheRowsThatDidNotSucceed() {
        Site site({"8193", "16385", "8194", "20481"});
        site.writeAll();
        const QList<int> retry = SiteRun::rowsToRetry(site.rows);
        QCOMPARE(retry, (QList<int>{1, 3}));
        const SiteRowResult first = site.rows.at(0).result;

        site.sim.kob->detector(0x4001).answers = true;
        site.sim.kob->detector(0x5001).storesWrong.clear();
        site.now = Started.addSecs(60);
        const qsizetype before = site.sim.kob->payloads.size();
        site.host.calls.clear();
        QCOMPARE(site.write(retry).end, SiteRunEnd::Completed);
        QCOMPARE(site.host.calls,
                 (QStringList{"start 1/2 row 1", "done row 1: TEXT-RESULT_WRITTEN_CHECKED", "start 2/2 row 3",
                              "done row 3: TEXT-RESULT_WRITTEN_CHECKED"}));
        QCOMPARE(site.addressed(int(before)), (QSet<quint16>{0x4001, 0x5001}));
        QCOMPARE(site.rows.at(0).result.time, first.time);
        QCOMPARE(site.rows.at(0).result.historyEntry, first.historyEntry);
        QCOMPARE(site.rows.at(1).result.time, Started.addSecs(60));
        QVERIFY(SiteRun::rowsToRetry(site.rows).isEmpty());
    }

    void kobProblem_stopsTheRun_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<TransferOutcome>("outcome");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("triedRows"); // rows with a result
        QTest::newRow("unplugged during the second detector")
            << "unplugged" << TransferOutcome::KobNotFound << "MESSAGE-KOB_NOT_FOUND" << 2;
        QTest::newRow("missing from the start")
            << "missing" << TransferOutcome::KobNotFound << "MESSAGE-KOB_NOT_FOUND" << 0;
        QTest::newRow("held by another program")
            << "in use" << TransferOutcome::KobNotFound << "MESSAGE-KOB_IN_USE_NN" << 0;
        QTest::newRow("not this user's")
            << "access denied" << TransferOutcome::KobNotFound << "MESSAGE-KOB_ACCESS_DENIED_NN" << 0;
        QTest::newRow("firmware too old") << "old firmware" << TransferOutcome::KobFirmwareRefused
                                          << "MESSAGE-PLEASE_UPGRADE_KOB_FIRMWARE" << 1;
        // Not a KOB at all: said so before any detector is tried.
        QTest::newRow("no KOB answers at the port")
            << "no KOB answers" << TransferOutcome::KobNotFound << "MESSAGE-NO_KOB_ANSWERS_AT_NN" << 0;
    }
    // No further detector can succeed: the run stops, the detectors after it keep no result.
    void kobProblem_stopsTheRun() {
        QFETCH(QString, fault);
        QFETCH(TransferOutcome, outcome);
        QFETCH(QString, message);
        QFETCH(int, triedRows);
        Site site({"8193", "8194", "8195"});
        // The identification, the first write's 4 + 3 + 3 transactions (keep, write,
        // check), and two of the second detector's.
        if (fault == "unplugged")
            site.sim.kob->unplugAfterOpens = 1 + 10 + 2;
        else if (fault == "missing")
            site.sim.kob->attached = false;
        else if (fault == "in use")
            site.sim.kob->inUse = true;
        else if (fault == "access denied")
            site.sim.kob->accessDenied = true;
        else if (fault == "old firmware")
            site.sim.kob->identification = "16-1 SIMKOB";
        else if (fault == "no KOB answers")
            site.sim.kob->addRule({SimulatedKob::Command::Version, SimulatedKob::Action::Raw, "?", 0, -1});

        const SiteRunSummary summary = site.writeAll();
        QCOMPARE(summary.end, SiteRunEnd::KobProblem);
        QCOMPARE(summary.kobOutcome, outcome);
        QVERIFY(summary.kobProblem.has_value());
        QCOMPARE(summary.kobProblem->key, message);
        QCOMPARE(summary.tried, triedRows);
        for (int row = 0; row < site.rows.size(); ++row)
            QCOMPARE(site.rows.at(row).result.state != SiteRowState::NotRun, row < triedRows);
        if (triedRows > 0)
            QCOMPARE(SiteResultText(site.rows.at(triedRows - 1).result).key,
                     QStringLiteral("TEXT-RESULT_KOB_PROBLEM"));
        QCOMPARE(SiteRun::rowsToRetry(site.rows).size(), site.rows.size() - (fault == "unplugged" ? 1 : 0));
    }

    void unitIdDecision_data() {
        QTest::addColumn<UnitIdAnswer>("answer");
        QTest::addColumn<quint16>("before"); // the detector's code before the write
        QTest::addColumn<quint16>("code");   // and after
        QTest::addColumn<QStringList>("details");
        QTest::newRow("each detector keeps its own")
            << UnitIdAnswer::No << quint16(0x2001) << quint16(0x2001)
            << QStringList{"TEXT-UNIT_ID_CODE_NN_KEPT_NOT_NN(2001,1234)"};
        QTest::newRow("a detector without a code keeps none")
            << UnitIdAnswer::No << quint16(0) << quint16(0)
            << QStringList{"TEXT-NO_UNIT_ID_CODE_KEPT_NOT_NN(1234)"};
        QTest::newRow("the configuration's for all")
            << UnitIdAnswer::Yes << quint16(0x2001) << quint16(0x1234) << QStringList{};
    }
    // One answer for the whole run: no detector asks on its own.
    void unitIdDecision() {
        QFETCH(UnitIdAnswer, answer);
        QFETCH(quint16, before);
        QFETCH(quint16, code);
        QFETCH(QStringList, details);
        Site site({"8193", "4660"});
        site.memory(0x2001)[ParamMap::UnitIdCode] = quint8(before >> 8);
        site.memory(0x2001)[ParamMap::UnitIdCode + 1] = quint8(before & 0xFF);
        QVERIFY(site.run
                    ->prepareWrite(site.rows, SiteRun::allRows(site.rows),
                                   {site.shown.Image, &site.form, {}, WindowCaption})
                    .isEmpty());
        QVERIFY(site.run->writesUnitIdCode());
        site.writeAll(answer);
        QCOMPARE(ParamMap::ReadU16(site.memory(0x2001).data(), ParamMap::UnitIdCode), code);
        QStringList got;
        for (const LanguageMessage& detail : site.rows.at(0).result.details)
            got.append(detail.key + u'(' + detail.arguments.join(u',') + u')');
        QCOMPARE(got, details);
        // The detector that holds the configuration's code already has nothing to tell.
        QVERIFY(site.rows.at(1).result.details.isEmpty());
    }

    // Nothing runs while a configuration the run would write cannot be written.
    void prepareWrite_findsEveryProblemFirst() {
        Site site({"8193", "8194", "8195", "8196"});
        QByteArray unknownType(256, '\0');
        unknownType[ParamMap::ProductType] = 10;
        const QString unknownFile = site.dir.filePath("unknown.pir");
        QVERIFY(
            ProgData::WriteConfigFile(unknownFile, reinterpret_cast<const quint8*>(unknownType.constData())));
        site.rows[1].configuration = unknownFile;
        site.rows[2].configuration = unknownFile;
        site.rows[3].configuration = site.dir.filePath("gone.pir");
        site.rows[3].line = 7;

        QStringList found;
        for (const SiteListProblem& p : site.run->prepareWrite(site.rows, SiteRun::allRows(site.rows), {}))
            found.append(QStringLiteral("%1/%2 %3").arg(p.row).arg(p.line).arg(p.reason.key));
        QCOMPARE(found, (QStringList{"0/0 REASON-NO_CONFIGURATION", "1/0 MESSAGE-INVALID_PRODUCT_TYPE_NN",
                                     "3/7 REASON-CONFIGURATION_NN_NOT_READ"}));
        QVERIFY(site.sim.kob->payloads.isEmpty());
    }

    // A configuration without a unit id code leaves nothing to decide.
    void prepareWrite_withoutUnitIdCode() {
        Site site({"8193"});
        site.form.setText(Ctl::edtPIR_UnitIdCode, QString());
        QVERIFY(site.run->prepareWrite(site.rows, {0}, {site.shown.Image, &site.form, {}, WindowCaption})
                    .isEmpty());
        QVERIFY(!site.run->writesUnitIdCode());
    }

    // The current detector's progress is its transfer's: the phases a single
    // transfer goes through, its steps counted up to the plan when it succeeds.
    void detectorProgress_followsTheTransfer_data() {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("writing");
        QTest::addColumn<QList<TransferPhase>>("phases");
        QTest::addColumn<bool>("complete");
        QTest::newRow("read") << "8193" << false << QList<TransferPhase>{TransferPhase::Reading} << true;
        QTest::newRow("write") << "8193" << true
                               << QList<TransferPhase>{TransferPhase::KeepingCurrent, TransferPhase::Writing,
                                                       TransferPhase::Verifying}
                               << true;
        QTest::newRow("no answer") << "16385" << false << QList<TransferPhase>{TransferPhase::Reading}
                                   << false;
        QTest::newRow("other product type: kept, not written")
            << "12290" << true << QList<TransferPhase>{TransferPhase::KeepingCurrent} << false;
    }
    void detectorProgress_followsTheTransfer() {
        QFETCH(QString, serial);
        QFETCH(bool, writing);
        QFETCH(QList<TransferPhase>, phases);
        QFETCH(bool, complete);
        Site site({"8194", serial});
        if (writing)
            site.writeAll();
        else
            site.readAll();
        QList<TransferPhase> seen;
        int done = 0;
        for (const SiteProgress& progress : site.host.progressed) {
            if (progress.row != 1)
                continue;
            QCOMPARE(progress.position, 2);
            QVERIFY(progress.transfer.done >= done);
            QVERIFY(progress.transfer.done <= progress.transfer.planned);
            done = progress.transfer.done;
            if (seen.isEmpty() || seen.last() != progress.transfer.phase)
                seen.append(progress.transfer.phase);
        }
        QCOMPARE(seen, phases);
        // Each detector starts from nothing, whatever the one before it did.
        QCOMPARE(site.host.starts.at(1).transfer, TransferProgress());
        const TransferProgress last = site.host.progressed.last().transfer;
        QVERIFY(last.planned > 0);
        QCOMPARE(last.done == last.planned, complete);
    }

    void progress_countsTheDetectorsOfTheRun() {
        Site site({"8193", "8194", "8195"});
        site.readAll();
        QCOMPARE(site.host.starts.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(site.host.starts.at(i).position, i + 1);
            QCOMPARE(site.host.starts.at(i).finished, i);
            QCOMPARE(site.host.starts.at(i).count, 3);
        }
        // The virtual clock moved on by what each read took on the line.
        QVERIFY(site.host.starts.at(1).finishedMs > 0);
        QCOMPARE(site.host.starts.at(2).finishedMs,
                 site.host.starts.at(2).detectorStartedMs - site.host.starts.at(0).detectorStartedMs);
    }

    void times_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("finished");
        QTest::addColumn<qint64>("finishedMs");
        QTest::addColumn<qint64>("detectorStartedMs");
        QTest::addColumn<qint64>("nowMs");
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<qint64>("remaining"); // -1: no estimate
        // A run of 10 detectors that started at 1000 ms.
        QTest::newRow("before the first is done")
            << 1 << 0 << qint64(0) << qint64(1000) << qint64(4000) << qint64(3000) << qint64(-1);
        QTest::newRow("between two detectors")
            << 4 << 4 << qint64(20000) << qint64(16000) << qint64(21000) << qint64(20000) << qint64(30000);
        QTest::newRow("during the fifth")
            << 5 << 4 << qint64(20000) << qint64(21000) << qint64(23000) << qint64(22000) << qint64(28000);
        QTest::newRow("a slow detector never gives less than nothing")
            << 10 << 9 << qint64(9000) << qint64(10000) << qint64(60000) << qint64(59000) << qint64(0);
    }
    void times() {
        QFETCH(int, position);
        QFETCH(int, finished);
        QFETCH(qint64, finishedMs);
        QFETCH(qint64, detectorStartedMs);
        QFETCH(qint64, nowMs);
        QFETCH(qint64, elapsed);
        QFETCH(qint64, remaining);
        SiteProgress progress;
        progress.count = 10;
        progress.startedMs = 1000;
        progress.position = position;
        progress.finished = finished;
        progress.finishedMs = finishedMs;
        progress.detectorStartedMs = detectorStartedMs;
        const SiteTimes times = SiteTimesAt(progress, nowMs);
        QCOMPARE(times.elapsedMs, elapsed);
        QCOMPARE(times.remainingMs.value_or(-1), remaining);
    }
};

QTEST_GUILESS_MAIN(TestSiteRun)
#include "test_siterun.moc"

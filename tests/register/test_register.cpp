// The register on both engines: every case runs once on an SQLite file and once on
// a PostgreSQL server this test starts itself (the global data table), against
// the same expectations. Servers that go away are stopped for real
// (pg_ctl stop -m immediate); two processes recording at once are two processes.
#include "PostgresServer.h"
#include "TestFiles.h"
#include "config/Progdata.h"
#include "register/Register.h"
#include "register/RegisterImport.h"
#include "register/RegisterOutbox.h"
#include "register/RegisterRecorder.h"
#include "transfer/ConfigHistory.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// When this environment variable is set, main runs runChild with its value instead of the tests.
// This is how the concurrency case starts its writer processes.
const char* const ChildVariable = "DETVIK_REGISTER_TEST_CHILD";

// Builds a full configuration image of one fill byte, with byte 122 holding the product type.
// makeEvent reads the product type back from that same byte, so the two must agree.
QByteArray configurationBytes(quint8 fill, quint8 productType = 25) {
    QByteArray bytes(ProgData::ImageSize, char(fill));
    bytes[122] = char(productType);
    return bytes;
}

RegisterEvent makeEvent(const QString& serial, const QDateTime& time, const QByteArray& configuration = {},
                        const QString& site = {}, const QString& location = {}) {
    // Every event is a successful read. productType is taken from byte 122 only when a
    // configuration is given; otherwise it is left empty.
    RegisterEvent e = NewRegisterEvent(RegisterEventKind::Read, serial);
    e.time = time;
    e.outcome = QStringLiteral("done");
    e.succeeded = true;
    e.configuration = configuration;
    e.productType = configuration.isEmpty() ? std::nullopt : std::optional<int>(quint8(configuration[122]));
    e.site = site;
    e.location = location;
    return e;
}

QDateTime at(int minute) {
    // Times are a fixed UTC base plus whole minutes, so events order by their minute argument and
    // compare exactly.
    return QDateTime(QDate(2026, 12, 1), QTime(8, 0), Qt::UTC).addSecs(60 * minute);
}

// The order is kept, so comparing these lists also checks the order the register returned.
QStringList serialsOf(const QList<RegisterDetector>& detectors) {
    QStringList serials;
    for (const RegisterDetector& d : detectors)
        serials.append(d.serial);
    return serials;
}

// Keeps the order of event ids. Callers sort the result first when order is not under test.
QStringList idsOf(const QList<RegisterEvent>& events) {
    QStringList ids;
    for (const RegisterEvent& e : events)
        ids.append(e.id);
    return ids;
}

RegisterLocation locationOf(const QString& url) {
    // ParseRegisterLocation yields either a location or a language message. A refused URL aborts
    // the whole process through qFatal, so no case goes on with a bad location.
    const auto parsed = ParseRegisterLocation(url, QString());
    if (const auto* message = std::get_if<LanguageMessage>(&parsed))
        qFatal("register URL %s refused: %s", qPrintable(url), qPrintable(message->key));
    return std::get<RegisterLocation>(parsed);
}

// A child process of the concurrency case: records `count` events of one detector
// and one site, each through the recorder as a transfer would, and fails when any
// of them did not reach the register.
int runChild(const QByteArray& task) {
    // The task has the form "url|count|tag|outbox path", as built by the concurrency case. Exit
    // code 2 marks a malformed task, 1 marks an event that was not stored, and the parent expects
    // 0.
    const QList<QByteArray> parts = task.split('|');
    if (parts.size() != 4)
        return 2;
    const QString url = QString::fromUtf8(parts[0]);
    const int count = parts[1].toInt();
    const QString tag = QString::fromUtf8(parts[2]);
    RegisterRecorder recorder(locationOf(url), QString::fromUtf8(parts[3]));
    for (int i = 0; i < count; ++i) {
        // All events share one serial and one site, and use the tag as their location. i % 7 gives
        // seven distinct configurations, which the parent counts afterwards.
        RegisterEvent e = makeEvent(QStringLiteral("1900000042"), at(i), configurationBytes(quint8(i % 7)),
                                    QStringLiteral("Harbour"), tag);
        const RegisterRecordOutcome outcome = recorder.record(e);
        if (!outcome.stored) {
            fprintf(stderr, "child %s: event %d not stored: %s\n", qPrintable(tag), i,
                    outcome.problem ? qPrintable(outcome.problem->arguments.join(QLatin1Char(' '))) : "");
            return 1;
        }
    }
    return 0;
}

} // namespace

class TestRegister : public QObject {
    Q_OBJECT

private:
    // QFETCH_GLOBAL reads the engine row from initTestCase_data, so every test slot runs once for
    // each engine.
    QString engine() const {
        QFETCH_GLOBAL(QString, engine);
        return engine;
    }
    bool onServer() const { return engine() == QLatin1String("postgresql"); }

    // A new, empty register of the engine in use for the current case.
    QString newRegisterUrl() {
        // The counter gives each case its own SQLite file in its own folder, which takeDown can
        // rename without touching other cases.
        if (!onServer())
            return folder_->filePath(QStringLiteral("case%1/Register.sqlite").arg(++cases_));
        const QString name = QStringLiteral("case%1").arg(++cases_);
        // A failed createDatabase only warns. The failure then shows up in the case's own checks.
        if (!server_->createDatabase(name))
            qWarning("%s", qPrintable(server_->problem()));
        return server_->url(name);
    }

    std::unique_ptr<Register> openRegister(const QString& url) {
        // The register is returned even when open fails, after a warning that shows the error key
        // and arguments. Callers therefore check isOpen or the result of their next call.
        auto reg = std::make_unique<Register>();
        if (!reg->open(locationOf(url)))
            qWarning("open: %s %s", qPrintable(reg->error().key),
                     qPrintable(reg->error().arguments.join(u' ')));
        return reg;
    }

    // Makes the register unreachable, as a server that went down or a file's
    // folder that went away does for an open connection.
    void takeDown(const QString& url, Register* open) {
        // Stopping the server immediately cuts every connection at once. When it cannot stop,
        // PostgresServer reports why in problem().
        if (onServer()) {
            QVERIFY2(server_->stopImmediately(), qPrintable(server_->problem()));
            return;
        }
        // On SQLite, the register's folder is renamed away, so the register's path leads nowhere.
        const QString folder = QFileInfo(url).absolutePath();
        QVERIFY(QDir().rename(folder, folder + QStringLiteral("-away")));
        // A file where the folder was: the register can be neither found nor made anew.
        writeFile(folder, "not a folder");
        // An already open file would stay usable after the rename, so the open connection is
        // closed as well. The recorder case passes no register here.
        if (open) {
            QSqlDatabase db = open->database();
            db.close();
        }
    }
    // Undoes takeDown. On SQLite, the placeholder file is removed before the folder is renamed
    // back, since the rename needs the name to be free. On the server, the stopped instance is
    // resumed.
    void bringUp(const QString& url) {
        if (onServer()) {
            QVERIFY2(server_->resume(), qPrintable(server_->problem()));
            return;
        }
        const QString folder = QFileInfo(url).absolutePath();
        QVERIFY(QFile::remove(folder));
        QVERIFY(QDir().rename(folder + QStringLiteral("-away"), folder));
    }
    int countOf(const QString& url, const QString& table) {
        // Opens its own Register for each count, independent of the handle the case holds. It
        // returns -1 when the open or the query fails, which no expected count equals.
        Register reg;
        if (!reg.open(locationOf(url)))
            return -1;
        QSqlQuery query(reg.database());
        if (!query.exec(QStringLiteral("SELECT count(*) FROM ") + table) || !query.next())
            return -1;
        return query.value(0).toInt();
    }
    // Outbox files share the case counter, so each outbox is new and never collides with a case
    // folder.
    QString outboxPath() { return folder_->filePath(QStringLiteral("outbox%1.sqlite").arg(++cases_)); }

    // Holds every case's SQLite folders, outbox files and history folders for the whole run.
    std::unique_ptr<QTemporaryDir> folder_;
    // One server serves all the PostgreSQL rows, and each case gets its own database on it.
    std::unique_ptr<PostgresServer> server_;
    // Numbers case folders, databases, outboxes and history folders, so none of them is reused.
    int cases_ = 0;

private slots:
    void initTestCase_data() {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgresql") << QStringLiteral("postgresql");
    }

    void initTestCase() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        // PostgreSQL must be installed and its server started before any case runs, even for the
        // SQLite rows.
        QVERIFY2(PostgresServer::available(),
                 "PostgreSQL 15 is not installed (bash scripts/setup.sh installs it)");
        server_ = std::make_unique<PostgresServer>();
        QVERIFY2(server_->start(), qPrintable(server_->problem()));
    }

    void cleanupTestCase() {
        server_.reset(); // stops the server whatever the cases did
    }

    void searchFindsDetectors_data() {
        QTest::addColumn<QString>("serialPrefix");
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("productType");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QStringList>("expected");

        // There are four detectors: 101 and 200 at Harbour, 102 at Depot with product type 9, and
        // 109 with no site. The prefix 19000001 matches 101, 102 and 109, but not 200.
        QTest::newRow("serial prefix")
            << "19000001"
            << ""
            << "" << 0 << "" << QStringList{"1900000101", "1900000102", "1900000109"};
        QTest::newRow("prefix ending in 9") << "1900000109"
                                            << ""
                                            << "" << 0 << "" << QStringList{"1900000109"};
        QTest::newRow("whole serial") << "1900000102"
                                      << ""
                                      << "" << 0 << "" << QStringList{"1900000102"};
        QTest::newRow("site") << ""
                              << "Harbour"
                              << "" << 0 << "" << QStringList{"1900000101", "1900000200"};
        QTest::newRow("site is exact") << ""
                                       << "Harb"
                                       << "" << 0 << "" << QStringList{};
        // The location matches any part of the text in any letter case, so HALL finds "Main hall".
        // A % is searched as a plain character.
        QTest::newRow("location part, any case") << ""
                                                 << ""
                                                 << "HALL" << 0 << "" << QStringList{"1900000101"};
        QTest::newRow("location with a wildcard is literal") << ""
                                                             << ""
                                                             << "%" << 0 << "" << QStringList{};
        // Product type 9 is only in 102's configuration, and the others hold 25. So Harbour
        // combined with 25 keeps both Harbour detectors.
        QTest::newRow("product type") << ""
                                      << ""
                                      << "" << 9 << "" << QStringList{"1900000102"};
        // "2." is a prefix of the firmware 2.1 and 2.0. 1900000200 has no firmware.
        QTest::newRow("firmware prefix") << ""
                                         << ""
                                         << "" << 0 << "2." << QStringList{"1900000101", "1900000109"};
        QTest::newRow("site and product type") << ""
                                               << "Harbour"
                                               << "" << 25 << "" << QStringList{"1900000101", "1900000200"};
        QTest::newRow("nothing matches") << "2"
                                         << ""
                                         << "" << 0 << "" << QStringList{};
        // The filter text is passed as a value. The row finds nothing, and the events table still
        // holds all five events afterwards.
        QTest::newRow("a quote is a value") << "1'; DROP TABLE events; --"
                                            << ""
                                            << "" << 0 << "" << QStringList{};
    }
    void searchFindsDetectors() {
        QFETCH(QString, serialPrefix);
        QFETCH(QString, site);
        QFETCH(QString, location);
        QFETCH(int, productType);
        QFETCH(QString, firmware);
        QFETCH(QStringList, expected);

        const QString url = newRegisterUrl();
        auto reg = openRegister(url);
        QVERIFY(reg->isOpen());
        QList<RegisterEvent> events{
            makeEvent("1900000101", at(1), configurationBytes(1), "Harbour", "Main hall"),
            makeEvent("1900000102", at(2), configurationBytes(2, 9), "Depot", "Gate"),
            makeEvent("1900000109", at(3), configurationBytes(3)),
            makeEvent("1900000200", at(4), configurationBytes(4), "Harbour", "Office"),
        };
        events[0].firmware = QStringLiteral("2.1");
        events[1].firmware = QStringLiteral("1.4");
        events[2].firmware = QStringLiteral("2.0");
        // A detector that did not answer is no detector the register knows.
        RegisterEvent failed = makeEvent("1900000300", at(5));
        failed.succeeded = false;
        failed.outcome = QStringLiteral("no-answer");
        events.append(failed);
        QVERIFY(reg->record(events));

        RegisterDetectorFilter filter;
        filter.serialPrefix = serialPrefix;
        filter.site = site;
        filter.location = location;
        // A product type of 0 in a row means no product-type filter is set.
        if (productType)
            filter.productType = productType;
        filter.firmware = firmware;
        const auto found = reg->detectors(filter);
        QVERIFY2(found, qPrintable(reg->error().arguments.join(u' ')));
        // Results must come back in ascending serial order, as every expected list is.
        QCOMPARE(serialsOf(*found), expected);
        // The failed read still counts among the five stored events, although it adds no detector.
        QCOMPARE(countOf(url, QStringLiteral("events")), 5);
    }

    void eventStoredTwiceIsKeptOnce() {
        const QString url = newRegisterUrl();
        auto reg = openRegister(url);
        const RegisterEvent e = makeEvent("1900000101", at(1), configurationBytes(1));
        // added starts at -1, so the check proves that record set it.
        int added = -1;
        QVERIFY(reg->record(e));
        // Both copies in the batch match the event already stored, so none is added and the table
        // keeps one row.
        QVERIFY(reg->record({e, e}, &added));
        QCOMPARE(added, 0);
        QCOMPARE(countOf(url, QStringLiteral("events")), 1);
    }

    void timelineKeepsEveryEventAndEachConfigurationOnce() {
        const QString url = newRegisterUrl();
        auto reg = openRegister(url);
        const QByteArray first = configurationBytes(1);
        const QByteArray second = configurationBytes(2);
        // Sent out of order, as an outbox sends older events late.
        const QList<RegisterEvent> events{makeEvent("1900000101", at(3), first, "Harbour", "Hall"),
                                          makeEvent("1900000101", at(1), first, "Depot", "Gate"),
                                          makeEvent("1900000101", at(2), second)};
        // Read oldest first, the timeline follows event time, not sending order. Minutes 1, 2 and
        // 3 are events[1], events[2] and events[0].
        QVERIFY(reg->record(events));

        RegisterEventFilter filter;
        filter.serial = QStringLiteral("1900000101");
        filter.oldestFirst = true;
        const auto timeline = reg->events(filter);
        QVERIFY(timeline);
        QCOMPARE(idsOf(*timeline), (QStringList{events[1].id, events[2].id, events[0].id}));
        QCOMPARE(timeline->at(0).time, at(1));
        QCOMPARE(timeline->at(1).sha256(), events[2].sha256());
        // The three events share two distinct images, so there are two configuration rows, each
        // fetched by its SHA-256.
        QCOMPARE(countOf(url, QStringLiteral("configurations")), 2);
        QCOMPARE(reg->configuration(events[2].sha256()), std::optional<QByteArray>(second));

        // The detector is what its latest event told, whichever came last.
        const auto detectors = reg->detectors({});
        QVERIFY(detectors);
        QCOMPARE(detectors->size(), 1);
        // The site and location come from the minute-3 event, although the minute-2 event, which
        // has none, was sent after it.
        QCOMPARE(detectors->at(0).site, QStringLiteral("Harbour"));
        QCOMPARE(detectors->at(0).location, QStringLiteral("Hall"));
        QCOMPARE(detectors->at(0).firstSeen, at(1));
        QCOMPARE(detectors->at(0).lastSeen, at(3));
    }

    void syncSurvivesTheRegisterGoingAwayMidway() {
        const QString url = newRegisterUrl();
        {
            // Creating and closing the register first means the sync opens an existing register
            // rather than a new one.
            auto created = openRegister(url);
            QVERIFY(created->isOpen());
        }
        RegisterOutbox outbox(outboxPath());
        QList<RegisterEvent> events;
        for (int i = 0; i < 10; ++i)
            events.append(makeEvent(QStringLiteral("19000001%1").arg(i, 2, 10, QLatin1Char('0')), at(i),
                                    configurationBytes(quint8(i))));
        QVERIFY(outbox.add(events));

        {
            auto reg = openRegister(url);
            int committed = 0;
            // The callback runs after each committed event. On the fourth, it takes the register
            // down, so four events are sent, six remain and the sync reports an error. Returning
            // true lets the outbox forget each committed event.
            const RegisterSyncResult first = SyncRegisterOutbox(*reg, outbox, [&](const RegisterEvent&) {
                if (++committed == 4)
                    takeDown(url, reg.get());
                return true;
            });
            QCOMPARE(first.sent, 4);
            QCOMPARE(first.remaining, 6);
            QVERIFY(first.error);
        }
        // The handle from the first attempt has left scope before the register comes back and a
        // new handle is opened.
        bringUp(url);
        auto reg = openRegister(url);
        QVERIFY(reg->isOpen());
        const RegisterSyncResult second = SyncRegisterOutbox(*reg, outbox);
        QVERIFY(!second.error);
        QCOMPARE(second.sent, 6);
        QCOMPARE(second.remaining, 0);
        const auto stored = reg->events({});
        QVERIFY(stored);
        // Both id lists are sorted, because only the set of stored events is under test.
        QStringList expected = idsOf(events);
        QStringList got = idsOf(*stored);
        expected.sort();
        got.sort();
        QCOMPARE(got, expected);
    }

    void eventCommittedButNotForgottenIsStoredOnce() {
        const QString url = newRegisterUrl();
        auto reg = openRegister(url);
        RegisterOutbox outbox(outboxPath());
        const QList<RegisterEvent> events{makeEvent("1900000101", at(1)), makeEvent("1900000102", at(2)),
                                          makeEvent("1900000103", at(3))};
        QVERIFY(outbox.add(events));
        // The program ends after the register committed the second event and before
        // the outbox forgot it.
        int committed = 0;
        // Returning false stops the sync after an event is committed but before the outbox drops
        // it. The first call returns true, so one event is sent. The second call returns false, so
        // events 2 and 3 remain.
        const RegisterSyncResult cut =
            SyncRegisterOutbox(*reg, outbox, [&](const RegisterEvent&) { return ++committed < 2; });
        QCOMPARE(cut.sent, 1);
        QCOMPARE(cut.remaining, 2);
        // The resent event 2 is recognised, so the register ends with three events, not four.
        const RegisterSyncResult rest = SyncRegisterOutbox(*reg, outbox);
        QCOMPARE(rest.sent, 2);
        QCOMPARE(rest.remaining, 0);
        QCOMPARE(countOf(url, QStringLiteral("events")), 3);
    }

    void recorderKeepsEventsUntilTheRegisterIsBack() {
        const QString url = newRegisterUrl();
        {
            auto created = openRegister(url);
            QVERIFY(created->isOpen());
        }
        // The recorder gets its own outbox, where events wait while the register cannot be
        // reached.
        RegisterRecorder recorder(locationOf(url), outboxPath());
        takeDown(url, nullptr);
        const RegisterEvent offline =
            makeEvent("1900000101", at(1), configurationBytes(1), "Harbour", "Hall");
        const RegisterRecordOutcome waiting = recorder.record(offline);
        // The register comes back before any check, so a failing check cannot leave it down for
        // later cases.
        bringUp(url);
        QVERIFY(!waiting.stored);
        QVERIFY(waiting.kept);
        QCOMPARE(waiting.waiting, 1);
        QVERIFY(waiting.problem);
        QCOMPARE(waiting.message()->key, QStringLiteral("STATUS-NN_EVENTS_WAIT"));

        // The next transfer's event reaches the register, and the waiting one with it.
        const RegisterRecordOutcome back = recorder.record(makeEvent("1900000102", at(2)));
        QVERIFY(back.stored);
        QCOMPARE(back.sent, 1);
        QCOMPARE(back.waiting, 0);
        QVERIFY(!back.message());
        auto reg = openRegister(url);
        const auto stored = reg->events({});
        QVERIFY(stored);
        QCOMPARE(stored->size(), 2);
        // The waiting event's configuration arrives with it and can be fetched by the event's
        // hash.
        QCOMPARE(reg->configuration(offline.sha256()), std::optional<QByteArray>(offline.configuration));
    }

    void twoProcessesRecordingAtOnceKeepEveryEvent() {
        const QString url = newRegisterUrl(); // both open a register no one made yet
        const int each = 40;
        QList<QProcess*> children;
        for (const QString& tag : {QStringLiteral("first"), QStringLiteral("second")}) {
            // Each child is this same test binary started with ChildVariable set, and main sends
            // it to runChild. QProcess has the test object as its parent, so it is freed with that
            // object.
            auto* child = new QProcess(this);
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QLatin1String(ChildVariable),
                               url + QStringLiteral("|%1|").arg(each) + tag + u'|' + outboxPath());
            child->setProcessEnvironment(environment);
            child->setProcessChannelMode(QProcess::ForwardedChannels);
            child->start(QCoreApplication::applicationFilePath(), {});
            children.append(child);
        }
        for (QProcess* child : children) {
            // Each child gets up to two minutes. Exit code 0 means every one of its events was
            // stored.
            QVERIFY(child->waitForFinished(120000));
            QCOMPARE(child->exitCode(), 0);
        }
        auto reg = openRegister(url);
        RegisterEventFilter filter;
        filter.serial = QStringLiteral("1900000042");
        const auto events = reg->events(filter);
        QVERIFY(events);
        // Forty events from each child give 80 events for one detector and one site, with the
        // seven configurations from i % 7.
        QCOMPARE(events->size(), 2 * each);
        QCOMPARE(countOf(url, QStringLiteral("detectors")), 1);
        QCOMPARE(countOf(url, QStringLiteral("configurations")), 7);
        QCOMPARE(countOf(url, QStringLiteral("sites")), 1);
    }

    void readOnlyRegisterRecordsNothingAndTheEventWaits() {
        const QString url = newRegisterUrl();
        const RegisterEvent earlier = makeEvent("1900000101", at(1));
        {
            auto reg = openRegister(url);
            QVERIFY(reg->record(earlier));
        }
        // On the server, new transactions in the database are made read-only; on SQLite, the file
        // is made readable by its owner only. The database name is the last path segment of the
        // URL.
        if (onServer())
            QVERIFY(
                server_->sql(QStringLiteral("ALTER DATABASE \"%1\" SET default_transaction_read_only = on")
                                 .arg(url.section(u'/', -1))));
        else
            QVERIFY(QFile::setPermissions(url, QFileDevice::ReadOwner));

        RegisterRecorder recorder(locationOf(url), outboxPath());
        // The refused write leaves the event kept in the outbox, with one waiting and a problem
        // reported.
        const RegisterRecordOutcome outcome = recorder.record(makeEvent("1900000102", at(2)));
        QVERIFY(!outcome.stored);
        QVERIFY(outcome.kept);
        QCOMPARE(outcome.waiting, 1);
        QVERIFY(outcome.problem);
        // What it holds can still be searched.
        auto reg = openRegister(url);
        const auto stored = reg->events({});
        QVERIFY(stored);
        // Only the event recorded before the switch is stored.
        QCOMPARE(idsOf(*stored), QStringList{earlier.id});
    }

    void damagedRegisterIsRefusedUntouched() {
        const QString url = newRegisterUrl();
        QByteArray before;
        if (onServer()) {
            // A version table that holds no version this program wrote.
            QVERIFY(server_->sql(QStringLiteral("CREATE TABLE register_schema (version TEXT); "
                                                "INSERT INTO register_schema VALUES ('garbage')"),
                                 url.section(u'/', -1)));
        } else {
            // The file starts like an SQLite file but holds only filler bytes after that.
            before = QByteArray("SQLite format 3") + QByteArray(4080, '\x5a');
            writeFile(url, before);
        }
        // The recorder must refuse this register, keep the event and report a problem key starting
        // with MESSAGE-REGISTER_NN_.
        RegisterRecorder recorder(locationOf(url), outboxPath());
        const RegisterRecordOutcome outcome = recorder.record(makeEvent("1900000102", at(2)));
        QVERIFY(!outcome.stored);
        QVERIFY(outcome.kept);
        QVERIFY(outcome.problem);
        QVERIFY(outcome.problem->key.startsWith(QLatin1String("MESSAGE-REGISTER_NN_")));
        // Afterwards, the server database holds only the register_schema table, and the SQLite
        // file keeps its original bytes. Nothing was created or rewritten.
        if (onServer())
            QCOMPARE(server_->query(QStringLiteral("SELECT string_agg(tablename, ',') FROM pg_tables WHERE "
                                                   "schemaname = 'public'"),
                                    url.section(u'/', -1)),
                     QStringLiteral("register_schema"));
        else
            QCOMPARE(fileBytes(url), before);
    }

    void newerSchemaIsRefusedAndNeverChanged() {
        const QString url = newRegisterUrl();
        {
            auto reg = openRegister(url);
            QVERIFY(reg->record(makeEvent("1900000101", at(1))));
            QSqlQuery query(reg->database());
            QVERIFY(query.exec(QStringLiteral("UPDATE register_schema SET version = 99")));
        }
        Register reg;
        // Opening now fails with the newer-schema key. The arguments after the first are "99" and
        // then "1", and record on the refused register fails too.
        QVERIFY(!reg.open(locationOf(url)));
        QCOMPARE(reg.error().key, QStringLiteral("MESSAGE-REGISTER_NN_NEWER_NN_NN"));
        QCOMPARE(reg.error().arguments.mid(1), (QStringList{"99", "1"}));
        QVERIFY(!reg.record(makeEvent("1900000102", at(2))));
        // Read behind the refusing program's back: as it was.
        QSqlDatabase direct = QSqlDatabase::addDatabase(onServer() ? "QPSQL" : "QSQLITE", "direct");
        {
            // The location and query live inside this block, so the query is gone before the
            // connection is closed.
            const RegisterLocation location = locationOf(url);
            direct.setDatabaseName(onServer() ? location.database : location.path);
            direct.setHostName(location.host);
            direct.setPort(location.port);
            direct.setUserName(location.user);
            QVERIFY(direct.open());
            QSqlQuery query(direct);
            QVERIFY(query.exec(QStringLiteral("SELECT (SELECT max(version) FROM register_schema), "
                                              "(SELECT count(*) FROM events)")));
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toInt(), 99);
            QCOMPARE(query.value(1).toInt(), 1);
        }
        direct.close();
        // The handle is cleared before removeDatabase, which Qt expects when a named connection is
        // removed.
        direct = QSqlDatabase();
        QSqlDatabase::removeDatabase("direct");
    }

    void importTwiceAddsNothing() {
        const QString url = newRegisterUrl();
        auto reg = openRegister(url);
        const QString history = folder_->filePath(QStringLiteral("history%1").arg(++cases_));
        int minute = 0;
        // The history clock advances one minute per call through the captured minute, so each
        // saved entry gets a later time.
        const ConfigHistory keeper(history,
                                   [&] { return QDateTime(QDate(2026, 11, 2), QTime(9, minute++)); });
        const QByteArray read = configurationBytes(1);
        const QByteArray before = configurationBytes(2);
        const QByteArray after = configurationBytes(3);
        const auto image = [](const QByteArray& bytes) {
            return reinterpret_cast<const quint8*>(bytes.constData());
        };
        // Detector 101 gets a read, a before-write image and a read-back image; detector 202 gets
        // one read.
        const QString readEntry = keeper.save("1900000101", HistoryKind::Read, image(read));
        QVERIFY(!readEntry.isEmpty());
        QVERIFY(!keeper.save("1900000101", HistoryKind::BeforeWrite, image(before)).isEmpty());
        QVERIFY(!keeper.save("1900000101", HistoryKind::ReadBack, image(after)).isEmpty());
        QVERIFY(!keeper.save("1900000202", HistoryKind::Read, image(read)).isEmpty());
        // A read the register recorded when it happened is passed over.
        RegisterEvent live = makeEvent("1900000202", at(1), read);
        // Linking the live event to the path of 202's history entry is what lets the import
        // recognise that read and pass over it.
        live.historyEntry = keeper.entries("1900000202").constFirst().path;
        QVERIFY(reg->record(live));

        const RegisterImportResult first = ImportHistory(*reg, history);
        QVERIFY(!first.error);
        QCOMPARE(first.added, 2); // the read, and the write with its read-back
        QCOMPARE(first.passedOver, 1);
        // A second import finds every entry already present and adds nothing. The events table
        // holds the live read plus the two imported events.
        const RegisterImportResult again = ImportHistory(*reg, history);
        QVERIFY(!again.error);
        QCOMPARE(again.added, 0);
        QCOMPARE(countOf(url, QStringLiteral("events")), 3);

        RegisterEventFilter filter;
        filter.serial = QStringLiteral("1900000101");
        filter.oldestFirst = true;
        const auto timeline = reg->events(filter);
        QVERIFY(timeline);
        QCOMPARE(timeline->size(), 2);
        // The imported read keeps the path of its history entry. The write's configuration is the
        // read-back image, not the before-write one.
        QCOMPARE(timeline->at(0).historyEntry, readEntry);
        QCOMPARE(timeline->at(1).kind, RegisterEventKind::Write);
        QCOMPARE(reg->configuration(timeline->at(1).sha256()), std::optional<QByteArray>(after));
    }
};

int main(int argc, char** argv) {
    // QCoreApplication is created first, as QProcess and applicationFilePath need it. The child
    // check runs before qExec, so a child never runs the tests.
    QCoreApplication app(argc, argv);
    if (const QByteArray child = qgetenv(ChildVariable); !child.isEmpty())
        return runChild(child);
    TestRegister test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_register.moc"

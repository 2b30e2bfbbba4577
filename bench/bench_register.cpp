// The register at the sizes a company reaches: importing 10,000 history entries;
// finding detectors by serial-number prefix and by site, and a site's events, in
// a register of 100,000 detectors and 1,000,000 events, on an SQLite file and on a
// PostgreSQL server this benchmark starts itself (target: under 50 ms each); and
// what a transfer pays for recording its event in an SQLite register (target:
// under 5 ms). The large registers are filled by the databases themselves in one
// statement each (a recursive query, generate_series), so that building them takes
// seconds, not the minutes a million single inserts would.
#include "PostgresServer.h"
#include "config/Progdata.h"
#include "register/Register.h"
#include "register/RegisterImport.h"
#include "register/RegisterRecorder.h"
#include "transfer/ConfigHistory.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>

#include <benchmark/benchmark.h>

namespace {

constexpr int HistoryEntries = 10000;
constexpr int Detectors = 100000;
// With events spread over detectors as fill does, each detector gets Events / Detectors = 10
// events and each site 100 × 10 = 1,000; BM_DetectorTimeline and BM_FindEventsOfSite check exactly
// these counts.
constexpr int Events = 1000000;
constexpr int Sites = 1000; // 100 detectors each

// Parses a file path or server URL without a second argument; std::get throws
// std::bad_variant_access if ParseRegisterLocation returns anything other than a RegisterLocation,
// so a location that does not parse ends the run instead of becoming a skipped benchmark.
RegisterLocation locationOf(const QString& url) {
    return std::get<RegisterLocation>(ParseRegisterLocation(url, QString()));
}

// Fills an empty register: Detectors detectors ("19" and eight digits) spread over
// Sites sites, and Events events, each of a detector at its site.
bool fill(Register& reg, bool server) {
    // The query is bound to the register's own connection, so the statements run inside the
    // database the Register opened, with its tables already made.
    QSqlQuery query(reg.database());
    QStringList statements;
    // generate_series includes both ends, hence Detectors - 1 and Events - 1. Worked row: i =
    // 12345 gives serial "1900012345", "Site 345", "Room 12"; event i belongs to detector i %
    // 100000 and to that detector's site, and its sha256 'sha' || (i % 16) names one of the 16
    // configurations rows.
    if (server) {
        statements = {
            QStringLiteral(
                "INSERT INTO configurations (sha256, bytes) SELECT 'sha' || i, "
                "decode(repeat(lpad(to_hex(i), 2, '0'), 256), 'hex') FROM generate_series(0, 15) i"),
            QStringLiteral(
                "INSERT INTO detectors (serial, product_type, firmware, site, location, first_seen, "
                "last_seen) SELECT '19' || lpad(i::text, 8, '0'), 25, '2.' || (i % 10), 'Site ' || (i "
                "% %1), 'Room ' || (i / %1), '2026-01-01T00:00:00.000Z', '2026-06-01T00:00:00.000Z' "
                "FROM generate_series(0, %2) i")
                .arg(Sites)
                .arg(Detectors - 1),
            QStringLiteral(
                "INSERT INTO events (id, time, kind, serial, outcome, succeeded, confirmed, "
                "product_type, firmware, site, location, sha256) SELECT md5(i::text), "
                "to_char(timestamp '2026-01-01' + i * interval '13 seconds', "
                "'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"'), 'read', '19' || lpad((i % %1)::text, 8, '0'), "
                "'done', 1, 0, 25, '2.1', 'Site ' || ((i % %1) % %2), '', 'sha' || (i % 16) "
                "FROM generate_series(0, %3) i")
                .arg(Detectors)
                .arg(Sites)
                .arg(Events - 1),
            QStringLiteral("ANALYZE"),
        };
    } else {
        // The recursive CTE stops when i reaches the bound, so "i < Detectors - 1" yields i = 0 to
        // 99,999, the same rows as the server branch. BEGIN and COMMIT put all three inserts in
        // one transaction, and ANALYZE comes after COMMIT so the planner's statistics see the
        // filled tables.
        statements = {
            QStringLiteral("BEGIN"),
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 15) "
                "INSERT INTO configurations (sha256, bytes) SELECT 'sha' || i, zeroblob(256) FROM n"),
            // Built by concatenation: printf's "%08d" is no place marker of QString::arg.
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ") +
                QString::number(Detectors - 1) +
                QStringLiteral(
                    ") INSERT INTO detectors (serial, product_type, firmware, site, location, first_seen, "
                    "last_seen) SELECT printf('19%08d', i), 25, '2.' || (i % 10), 'Site ' || (i % ") +
                QString::number(Sites) + QStringLiteral("), 'Room ' || (i / ") + QString::number(Sites) +
                QStringLiteral("), '2026-01-01T00:00:00.000Z', '2026-06-01T00:00:00.000Z' FROM n"),
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ") +
                QString::number(Events - 1) +
                QStringLiteral(
                    ") INSERT INTO events (id, time, kind, serial, outcome, succeeded, confirmed, "
                    "product_type, firmware, site, location, sha256) SELECT printf('event-%d', i), "
                    "strftime('%Y-%m-%dT%H:%M:%fZ', 1767225600 + i * 13, 'unixepoch'), 'read', "
                    "printf('19%08d', i % ") +
                QString::number(Detectors) + QStringLiteral("), 'done', 1, 0, 25, '2.1', 'Site ' || ((i % ") +
                QString::number(Detectors) + QStringLiteral(") % ") + QString::number(Sites) +
                QStringLiteral("), '', 'sha' || (i % 16) FROM n"),
            QStringLiteral("COMMIT"),
            QStringLiteral("ANALYZE"),
        };
    }
    // Statements run in list order; the first one that fails prints the database's message and
    // stops, so a register counts as ready only when every insert succeeded.
    for (const QString& statement : statements)
        if (!query.exec(statement)) {
            fprintf(stderr, "filling the register failed: %s\n", qPrintable(query.lastError().text()));
            return false;
        }
    return true;
}

// The two large registers, made once for every search benchmark.
struct LargeRegisters {
    QTemporaryDir folder;
    // Members are destroyed in reverse order, so both registers close before the server is stopped
    // and before the temporary folder holding the SQLite file and the server's data is removed.
    std::unique_ptr<PostgresServer> server;
    Register sqlite;
    Register postgresql;
    bool sqliteReady = false;
    bool postgresqlReady = false;

    // SQLite is always tried; PostgreSQL only when a server can be started here. A failure leaves
    // its flag false and every benchmark for that engine skips.
    LargeRegisters() {
        sqliteReady =
            sqlite.open(locationOf(folder.filePath(QStringLiteral("large.sqlite")))) && fill(sqlite, false);
        if (!PostgresServer::available())
            return;
        server = std::make_unique<PostgresServer>();
        if (!server->start() || !server->createDatabase(QStringLiteral("large"))) {
            fprintf(stderr, "no PostgreSQL server: %s\n", qPrintable(server->problem()));
            return;
        }
        postgresqlReady =
            postgresql.open(locationOf(server->url(QStringLiteral("large")))) && fill(postgresql, true);
    }
    // Built on the first call, which searchBenchmark makes before its timed loop, so filling the
    // registers is never part of any measured time and happens once for all four search
    // benchmarks.
    static LargeRegisters& instance() {
        static LargeRegisters registers;
        return registers;
    }
    // which is the benchmark's argument: 0 selects SQLite, anything else PostgreSQL; null means
    // that register is not ready.
    Register* engine(int which) {
        if (which == 0)
            return sqliteReady ? &sqlite : nullptr;
        return postgresqlReady ? &postgresql : nullptr;
    }
};

// The search receives a round counter so that each iteration asks for a different key; a false
// return (wrong count or failed query) skips the benchmark with the register's error arguments
// joined by spaces.
void searchBenchmark(benchmark::State& state, const std::function<bool(Register&, int)>& search) {
    Register* reg = LargeRegisters::instance().engine(int(state.range(0)));
    if (!reg) {
        state.SkipWithError("the register could not be made");
        return;
    }
    state.SetLabel(state.range(0) == 0 ? "sqlite" : "postgresql");
    int round = 0;
    for (auto _ : state) {
        if (!search(*reg, round++)) {
            state.SkipWithError(qPrintable(reg->error().arguments.join(u' ')));
            return;
        }
    }
}

void BM_FindDetectorsBySerialPrefix(benchmark::State& state) {
    searchBenchmark(state, [](Register& reg, int round) {
        RegisterDetectorFilter filter;
        // "19000NN": 1,000 detectors.
        filter.serialPrefix = QStringLiteral("19000%1").arg((round * 37) % 100, 2, 10, QLatin1Char('0'));
        const auto found = reg.detectors(filter);
        benchmark::DoNotOptimize(found);
        return found && found->size() == 1000;
    });
}
BENCHMARK(BM_FindDetectorsBySerialPrefix)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FindDetectorsBySite(benchmark::State& state) {
    searchBenchmark(state, [](Register& reg, int round) {
        RegisterDetectorFilter filter;
        // 37 is coprime to 1,000, so a thousand rounds ask for a thousand different sites; round
        // 30 gives 1110 % 1000 = 110, "Site 110".
        filter.site = QStringLiteral("Site %1").arg((round * 37) % Sites); // 100 detectors
        const auto found = reg.detectors(filter);
        benchmark::DoNotOptimize(found);
        return found && found->size() == Detectors / Sites;
    });
}
BENCHMARK(BM_FindDetectorsBySite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FindEventsOfSite(benchmark::State& state) {
    searchBenchmark(state, [](Register& reg, int round) {
        RegisterEventFilter filter;
        filter.site = QStringLiteral("Site %1").arg((round * 37) % Sites); // 1,000 events, the newest first
        const auto found = reg.events(filter);
        benchmark::DoNotOptimize(found);
        return found && found->size() == 1000;
    });
}
BENCHMARK(BM_FindEventsOfSite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DetectorTimeline(benchmark::State& state) {
    searchBenchmark(state, [](Register& reg, int round) {
        RegisterEventFilter filter;
        // 7919 is odd and not a multiple of 5, so it is coprime to 100,000 and the serials cycle
        // through every detector; round 2 gives 15838, "1900015838", whose 10 events come back
        // oldest first.
        filter.serial = QStringLiteral("19%1").arg((round * 7919) % Detectors, 8, 10, QLatin1Char('0'));
        filter.oldestFirst = true;
        const auto found = reg.events(filter);
        benchmark::DoNotOptimize(found);
        return found && found->size() == Events / Detectors;
    });
}
BENCHMARK(BM_DetectorTimeline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 10,000 entries of 1,000 detectors (reads, and writes with their read-backs) into
// a new SQLite register.
void BM_ImportHistory(benchmark::State& state) {
    QTemporaryDir folder;
    const QString history = folder.filePath(QStringLiteral("History"));
    // The clock advances one second per call, so every saved entry gets its own time.
    int second = 0;
    const ConfigHistory keeper(history,
                               [&] { return QDateTime(QDate(2026, 3, 1), QTime(8, 0)).addSecs(second++); });
    quint8 image[ProgData::ImageSize] = {};
    image[122] = 25;
    for (int i = 0; i < HistoryEntries; ++i) {
        // The first two bytes carry i, so each of the 10,000 images has different bytes.
        image[0] = quint8(i);
        image[1] = quint8(i >> 8);
        // Each detector's entries: three reads, then a write and its read-back.
        const int step = (i / 1000) % 5;
        const HistoryKind kind = step == 3   ? HistoryKind::BeforeWrite
                                 : step == 4 ? HistoryKind::ReadBack
                                             : HistoryKind::Read;
        // An empty return from save means the entry was not written; the benchmark then cannot
        // run.
        if (keeper.save(QStringLiteral("19%1").arg(i % 1000, 8, 10, QLatin1Char('0')), kind, image)
                .isEmpty()) {
            state.SkipWithError("the history could not be made");
            return;
        }
    }
    // Each iteration imports into its own new file (import0.sqlite, import1.sqlite, …), so every
    // import starts from an empty register.
    int round = 0;
    for (auto _ : state) {
        Register reg;
        if (!reg.open(locationOf(folder.filePath(QStringLiteral("import%1.sqlite").arg(round++))))) {
            state.SkipWithError("no register");
            return;
        }
        const RegisterImportResult result = ImportHistory(reg, history);
        if (result.error || result.added != HistoryEntries - HistoryEntries / 5) {
            state.SkipWithError("the import failed");
            return;
        }
    }
    // Throughput counts every history entry read, including those the import does not add.
    state.SetItemsProcessed(state.iterations() * HistoryEntries);
}
BENCHMARK(BM_ImportHistory)->Unit(benchmark::kMillisecond)->Iterations(3);

// What a transfer pays after it returned: its event, with a configuration, into
// an SQLite register that already holds 10,000 events (the register open, as the
// window and a site run keep it).
void BM_RecordTransferEvent(benchmark::State& state) {
    QTemporaryDir folder;
    const RegisterLocation location = locationOf(folder.filePath(QStringLiteral("Register.sqlite")));
    RegisterRecorder recorder(location, folder.filePath(QStringLiteral("outbox.sqlite")));
    {
        QList<RegisterEvent> earlier;
        // Serials are "19" followed by i % 500 without padding, so 500 detectors get 20 events
        // each, all stored in one record call before timing starts.
        for (int i = 0; i < 10000; ++i) {
            RegisterEvent e = NewRegisterEvent(RegisterEventKind::Read, QStringLiteral("19%1").arg(i % 500));
            e.succeeded = true;
            e.outcome = QStringLiteral("done");
            earlier.append(e);
        }
        // reach returns the register the recorder keeps open, or null if it cannot be opened.
        Register* reg = recorder.reach();
        if (!reg || !reg->record(earlier)) {
            state.SkipWithError("no register");
            return;
        }
    }
    TransferResult result;
    result.imageReplaced = true;
    result.productType = 25;
    result.firmware = QStringLiteral("2.1");
    quint8 image[ProgData::ImageSize] = {};
    int round = 0;
    for (auto _ : state) {
        // The round number goes into the first two bytes, so successive rounds record
        // configurations with different bytes, up to 65,536 rounds.
        image[0] = quint8(round);
        image[1] = quint8(round++ >> 8);
        const auto event =
            TransferRegisterEvent(RegisterEventKind::Read, result, QStringLiteral("1900004660"), image);
        // TransferRegisterEvent may yield no event; a recorded event counts only if the recorder
        // reports it stored.
        if (!event || !recorder.record(*event).stored) {
            state.SkipWithError("the event was not recorded");
            return;
        }
    }
}
BENCHMARK(BM_RecordTransferEvent)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The application object is made before any benchmark opens a database and lives through all
    // of them, since Qt's SQL drivers are loaded through it.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

/*
 * Keeps an audit register of detector reads and writes in either a PostgreSQL server or an SQLite
 * file, through one Qt SQL connection named uniquely for each instance. open() picks the driver,
 * opens the store, then checks the schema version and migrates it inside a transaction. Only after
 * a successful open do record, saveSite and the query methods work; before that they return false
 * or nullopt. record stores events, their configuration bytes, sites and the detector summary
 * all-or-nothing in one transaction. Every failure goes through fail(), which leaves a language
 * message in error_.
 */
#include "Register.h"

#include "RegisterSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace {

// The language-file section that every message key of this file is looked up in.
const QString Section = QStringLiteral("REGISTER");

// How long an SQLite register waits for another program's transaction to end
// before it gives up (the event then waits in the outbox).
const QString SqliteBusyTimeoutMs = QStringLiteral("10000");

// The order is shared by the event INSERT in record, whose sixteen binds follow it, and by
// eventOf, which reads columns 0 to 15 by position; a change here must change both.
const char* const EventColumns =
    "id, time, kind, serial, outcome, succeeded, confirmed, product_type, firmware, "
    "site, location, os_user, machine, sha256, history_entry, read_back_entry";

// A text for a column that holds no NULL: Qt SQL binds a null QString as NULL.
QVariant text(const QString& value) {
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

QVariant optionalInt(const std::optional<int>& value) {
    // An empty optional binds a typed NULL, so product_type stays NULL in the row, and intOf turns
    // it back into an empty optional.
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<int>());
}

std::optional<int> intOf(const QVariant& value) {
    if (value.isNull())
        return std::nullopt;
    return value.toInt();
}

// The SQL pattern of a text that LIKE takes literally, with '\' as its escape.
QString likeLiteral(const QString& text) {
    // The backslash is doubled first; doing it last would double the escapes just added for % and
    // _. "5%_a" becomes "5\%\_a".
    QString escaped = text;
    escaped.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    escaped.replace(QLatin1String("%"), QLatin1String("\\%"));
    escaped.replace(QLatin1String("_"), QLatin1String("\\_"));
    return escaped;
}

// The first text after every text that starts with `prefix` (in the order of
// their characters' codes), so that a prefix is a range of an index.
QString afterPrefix(const QString& prefix) {
    QString upper = prefix;
    // The last character is raised by one code: "09A" gives "09B", so serial >= "09A" AND serial <
    // "09B" covers every serial starting with "09A". Callers pass only a non-empty prefix.
    upper[upper.size() - 1] = QChar(upper.at(upper.size() - 1).unicode() + 1);
    return upper;
}

// Columns are read by position in EventColumns order. A kind token the program does not know is
// read as Read.
RegisterEvent eventOf(const QSqlQuery& query) {
    RegisterEvent event;
    event.id = query.value(0).toString();
    event.time = RegisterTimeOf(query.value(1).toString());
    event.kind = RegisterEventKindOf(query.value(2).toString()).value_or(RegisterEventKind::Read);
    event.serial = query.value(3).toString();
    event.outcome = query.value(4).toString();
    event.succeeded = query.value(5).toInt() != 0;
    event.confirmed = query.value(6).toInt() != 0;
    event.productType = intOf(query.value(7));
    event.firmware = query.value(8).toString();
    event.site = query.value(9).toString();
    event.location = query.value(10).toString();
    event.user = query.value(11).toString();
    event.machine = query.value(12).toString();
    event.storedSha256 = query.value(13).toString();
    event.historyEntry = query.value(14).toString();
    event.readBackEntry = query.value(15).toString();
    return event;
}

} // namespace

// A fresh UUID in the name keeps two Register objects from sharing, or closing, each other's Qt
// connection.
Register::Register() : connection_(QStringLiteral("detvik-register-") + QUuid::createUuid().toString()) {
}

Register::~Register() {
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

QSqlDatabase Register::database() const {
    return QSqlDatabase::database(connection_, false);
}

// The message takes the register's display name first, then the detail unless it is a null
// QString. Returning false lets callers write "return fail(...)".
bool Register::fail(const QString& key, const QString& detail) {
    QStringList values{location_.display};
    if (!detail.isNull())
        values.append(detail);
    error_ = LanguageMessage{Section, key, values, {}};
    return false;
}

bool Register::failQuery(const QSqlQuery& query) {
    return fail(QStringLiteral("MESSAGE-REGISTER_NN_FAILED_NN"), query.lastError().text());
}

// Values are bound positionally, in the order of the ? marks. On a failed prepare or exec the
// error is recorded and false is returned.
bool Register::select(QSqlQuery& query, const QString& sql, const QVariantList& values) {
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return failQuery(query);
    for (const QVariant& value : values)
        query.addBindValue(value);
    return query.exec() || failQuery(query);
}

// State is reset first, so a failed open leaves the register closed and writable-flag clear. A
// second open reuses the connection already added under this name.
bool Register::open(const RegisterLocation& location) {
    location_ = location;
    open_ = false;
    readOnly_ = false;
    const QString driver = location.isServer() ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        // The second argument names the system package that provides the missing driver, for the
        // message.
        error_ = LanguageMessage{Section,
                                 QStringLiteral("MESSAGE-DRIVER_NN_MISSING_NN"),
                                 {driver, location.isServer() ? QStringLiteral("libqt6sql6-psql")
                                                              : QStringLiteral("libqt6sql6-sqlite")},
                                 {}};
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.isValid())
        db = QSqlDatabase::addDatabase(driver, connection_);
    if (location.isServer()) {
        db.setHostName(location.host);
        db.setPort(location.port);
        db.setDatabaseName(location.database);
        db.setUserName(location.user);
        db.setConnectOptions(location.connectOptions);
        if (!db.open())
            return fail(QStringLiteral("MESSAGE-REGISTER_NN_NOT_OPENED_NN"), db.lastError().text());
    } else if (!openSqliteFile()) {
        return false;
    }
    // A store whose schema cannot be used is closed again, so open_ and the connection agree.
    if (!prepareSchema()) {
        database().close();
        return false;
    }
    open_ = true;
    return true;
}

// Makes sure a regular file exists at the path, creating it owner-only if it is missing, then
// opens it with a busy timeout and probes it.
bool Register::openSqliteFile() {
    const QString& path = location_.path;
    const QFileInfo info(path);
    if (!info.exists()) {
        if (!QDir().mkpath(info.absolutePath()))
            return fail(QStringLiteral("MESSAGE-REGISTER_NN_NOT_OPENED_NN"),
                        QDir::toNativeSeparators(info.absolutePath()));
        // Created empty for its owner alone before SQLite opens it: the register
        // holds who changed which detector where, and SQLite's journal takes the
        // file's permissions.
        // Another program may make it at the same moment: then it is there to open.
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
                return fail(QStringLiteral("MESSAGE-REGISTER_NN_NOT_OPENED_NN"), file.errorString());
        } else if (!QFileInfo(path).isFile()) {
            return fail(QStringLiteral("MESSAGE-REGISTER_NN_NOT_OPENED_NN"), file.errorString());
        }
    } else if (!info.isFile()) {
        // The path exists but is no regular file (a directory, say). Trying to open it only
        // supplies the system's error text for the message.
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return fail(QStringLiteral("MESSAGE-REGISTER_NN_NOT_OPENED_NN"), file.errorString());
    }
    // A file its owner made read-only is opened for reading only: the program
    // searches it and records nothing (also when it runs with the rights to write
    // anyway).
    readOnly_ = !(QFileInfo(path).permissions() & QFileDevice::WriteOwner);
    QSqlDatabase db = database();
    db.setDatabaseName(path);
    // Example option text: "QSQLITE_BUSY_TIMEOUT=10000;QSQLITE_OPEN_READONLY" for a read-only
    // file.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=") + SqliteBusyTimeoutMs +
                         (readOnly_ ? QStringLiteral(";QSQLITE_OPEN_READONLY") : QString()));
    if (!db.open())
        return fail(QStringLiteral("MESSAGE-REGISTER_NN_NOT_OPENED_NN"), db.lastError().text());
    // SQLite reads the file only when asked something: a file that is no database shows here.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
        return fail(QStringLiteral("MESSAGE-REGISTER_NN_DAMAGED_NN"), probe.lastError().text());
    return true;
}

// Ends in one of three ways: the schema is current and nothing is done, an older or missing schema
// is migrated, or the store is refused as damaged, read-only or newer than this program.
bool Register::prepareSchema() {
    QSqlDatabase db = database();
    const QStringList tables = db.tables();
    if (!tables.contains(QLatin1String(RegisterSchema::VersionTable))) {
        // Another program's database is no register to add tables to.
        if (!location_.isServer() && !tables.isEmpty())
            return fail(QStringLiteral("MESSAGE-REGISTER_NN_DAMAGED_NN"), tables.join(QStringLiteral(", ")));
        if (readOnly_)
            return fail(QStringLiteral("MESSAGE-REGISTER_NN_READ_ONLY"), QString());
        return migrate(0);
    }
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT max(version) FROM register_schema")) || !query.next())
        return fail(QStringLiteral("MESSAGE-REGISTER_NN_DAMAGED_NN"), query.lastError().text());
    const QVariant stored = query.value(0);
    query.finish();
    bool number = false;
    // An empty version table makes max() NULL, which fails toInt and is reported as damage, as is
    // a version below 1.
    schemaVersion_ = stored.toInt(&number);
    if (!number || schemaVersion_ < 1)
        return fail(QStringLiteral("MESSAGE-REGISTER_NN_DAMAGED_NN"), stored.toString());
    // A newer schema is refused rather than downgraded or written with old statements.
    if (schemaVersion_ > RegisterSchema::CurrentVersion) {
        error_ = LanguageMessage{Section,
                                 QStringLiteral("MESSAGE-REGISTER_NN_NEWER_NN_NN"),
                                 {location_.display, QString::number(schemaVersion_),
                                  QString::number(RegisterSchema::CurrentVersion)},
                                 {}};
        return false;
    }
    if (schemaVersion_ == RegisterSchema::CurrentVersion)
        return true;
    if (readOnly_)
        return fail(QStringLiteral("MESSAGE-REGISTER_NN_READ_ONLY"), QString());
    return migrate(schemaVersion_);
}

// Runs from a transaction opened at once. The version is read again inside it because another
// program may have migrated since prepareSchema looked: if it finds 2 where 0 was seen, the loop
// starts at 3.
bool Register::migrate(int from) {
    QSqlDatabase db = database();
    if (!begin())
        return false;
    QSqlQuery query(db);
    // Several programs may open a new register at once: the first to hold the lock
    // migrates, the others find the work done.
    if (location_.isServer() && !query.exec(QStringLiteral("SELECT pg_advisory_xact_lock(4711034)"))) {
        rollback();
        return failQuery(query);
    }
    int version = from;
    if (db.tables().contains(QLatin1String(RegisterSchema::VersionTable))) {
        if (!query.exec(QStringLiteral("SELECT max(version) FROM register_schema")) || !query.next()) {
            rollback();
            return failQuery(query);
        }
        version = query.value(0).toInt();
        query.finish();
    }
    if (version > RegisterSchema::CurrentVersion) {
        rollback();
        error_ = LanguageMessage{
            Section,
            QStringLiteral("MESSAGE-REGISTER_NN_NEWER_NN_NN"),
            {location_.display, QString::number(version), QString::number(RegisterSchema::CurrentVersion)},
            {}};
        return false;
    }
    // Each step runs its engine's statements and then stores its number. Step 1 inserts the single
    // version row, because that step creates the table; later steps update that row.
    for (int next = version + 1; next <= RegisterSchema::CurrentVersion; ++next) {
        for (const QString& statement : RegisterSchema::migrationTo(next, location_.engine)) {
            if (!query.exec(statement)) {
                rollback();
                return failQuery(query);
            }
        }
        const bool stored =
            next == 1 ? query.prepare(QStringLiteral("INSERT INTO register_schema (version) VALUES (?)"))
                      : query.prepare(QStringLiteral("UPDATE register_schema SET version = ?"));
        query.addBindValue(next);
        if (!stored || !query.exec()) {
            rollback();
            return failQuery(query);
        }
    }
    if (!commit())
        return false;
    // The version here is never above CurrentVersion, so this is always CurrentVersion.
    schemaVersion_ = std::max(version, int(RegisterSchema::CurrentVersion));
    return true;
}

bool Register::begin() {
    QSqlQuery query(database());
    // SQLite: the write lock at once, so that two programs never both read and
    // then wait on each other to write.
    if (!query.exec(location_.isServer() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")))
        return failQuery(query);
    return true;
}

bool Register::commit() {
    QSqlQuery query(database());
    if (!query.exec(QStringLiteral("COMMIT"))) {
        // The commit error is recorded first, so the message is about the commit and not about the
        // rollback.
        failQuery(query);
        rollback();
        return false;
    }
    return true;
}

void Register::rollback() {
    QSqlQuery query(database());
    // Its result is ignored: it only runs after a failure that has already been recorded.
    query.exec(QStringLiteral("ROLLBACK"));
}

// All events go in one transaction. Any failing statement rolls back the whole list, and *added
// stays 0.
bool Register::record(const QList<RegisterEvent>& events, int* added) {
    if (added)
        *added = 0;
    if (!open_)
        return false;
    if (readOnly_)
        return fail(QStringLiteral("MESSAGE-REGISTER_NN_READ_ONLY"), QString());
    QSqlDatabase db = database();
    if (!begin())
        return false;
    QSqlQuery configuration(db);
    QSqlQuery event(db);
    QSqlQuery site(db);
    QSqlQuery detector(db);
    const auto prepare = [this](QSqlQuery& query, const QString& sql) {
        if (query.prepare(sql))
            return true;
        failQuery(query);
        rollback();
        return false;
    };
    // Each statement is prepared once and rebound for each event. Every prepare failure has
    // already rolled back, so the caller only returns.
    const bool prepared =
        prepare(configuration, QStringLiteral("INSERT INTO configurations (sha256, bytes) VALUES (?, ?) ON "
                                              "CONFLICT (sha256) DO NOTHING")) &&
        prepare(event, QStringLiteral("INSERT INTO events (") + QLatin1String(EventColumns) +
                           QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                                          "ON CONFLICT (id) DO NOTHING")) &&
        prepare(site, QStringLiteral(
                          "INSERT INTO sites (name, created) VALUES (?, ?) ON CONFLICT (name) DO NOTHING")) &&
        // What a detector is now comes from its latest event, whichever order the
        // events arrive in (an outbox sends older ones late).
        prepare(
            detector,
            QStringLiteral(
                "INSERT INTO detectors (serial, product_type, firmware, site, location, first_seen, "
                "last_seen) "
                "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (serial) DO UPDATE SET "
                "product_type = CASE WHEN excluded.last_seen >= detectors.last_seen AND "
                "excluded.product_type IS NOT "
                "NULL THEN excluded.product_type ELSE detectors.product_type END, "
                "firmware = CASE WHEN excluded.last_seen >= detectors.last_seen AND excluded.firmware <> '' "
                "THEN excluded.firmware ELSE detectors.firmware END, "
                "site = CASE WHEN excluded.last_seen >= detectors.last_seen AND excluded.site <> '' "
                "THEN excluded.site ELSE detectors.site END, "
                "location = CASE WHEN excluded.last_seen >= detectors.last_seen AND excluded.site <> '' "
                "THEN excluded.location ELSE detectors.location END, "
                "first_seen = CASE WHEN excluded.first_seen < detectors.first_seen THEN excluded.first_seen "
                "ELSE detectors.first_seen END, "
                "last_seen = CASE WHEN excluded.last_seen > detectors.last_seen THEN excluded.last_seen "
                "ELSE detectors.last_seen END"));
    if (!prepared)
        return false;
    int count = 0;
    for (const RegisterEvent& e : events) {
        const QString sha = e.sha256();
        // Configuration bytes are kept once per sha256: a second event with the same bytes leaves
        // the row as it is and only refers to it.
        if (!e.configuration.isEmpty()) {
            configuration.addBindValue(sha);
            configuration.addBindValue(e.configuration);
            if (!configuration.exec()) {
                rollback();
                return failQuery(configuration);
            }
        }
        // One time text is used for the event, a new site's creation time, and the detector's
        // first and last seen.
        const QString time = RegisterTimeText(e.time);
        for (const QVariant& value :
             {text(e.id), text(time), text(RegisterEventKindToken(e.kind)), text(e.serial), text(e.outcome),
              QVariant(int(e.succeeded)), QVariant(int(e.confirmed)), optionalInt(e.productType),
              text(e.firmware), text(e.site), text(e.location), text(e.user), text(e.machine),
              sha.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(sha), text(e.historyEntry),
              text(e.readBackEntry)})
            event.addBindValue(value);
        if (!event.exec()) {
            rollback();
            return failQuery(event);
        }
        // The insert affects no row when the id is already stored (ON CONFLICT DO NOTHING), so a
        // resent outbox event is neither counted nor applied again.
        if (event.numRowsAffected() <= 0)
            continue; // stored before: it told its detector and site then
        ++count;
        if (!e.site.isEmpty()) {
            site.addBindValue(e.site);
            site.addBindValue(time);
            if (!site.exec()) {
                rollback();
                return failQuery(site);
            }
        }
        // Only a detector that answered tells what it is.
        if (e.succeeded) {
            // first_seen and last_seen both bind this event's time; the upsert then widens the
            // stored range and takes fields only from an event at least as recent.
            for (const QVariant& value : {text(e.serial), optionalInt(e.productType), text(e.firmware),
                                          text(e.site), text(e.location), text(time), text(time)})
                detector.addBindValue(value);
            if (!detector.exec()) {
                rollback();
                return failQuery(detector);
            }
        }
    }
    if (!commit())
        return false;
    // The count is given only after the commit, so it never counts events that were rolled back.
    if (added)
        *added = count;
    return true;
}

// Each non-empty filter field adds one condition, ANDed together, with its values bound in the
// same order as the ? marks and the limit bound last.
std::optional<QList<RegisterDetector>> Register::detectors(const RegisterDetectorFilter& filter) {
    if (!open_)
        return std::nullopt;
    QStringList conditions;
    QVariantList values;
    if (!filter.serialPrefix.isEmpty()) {
        conditions.append(QStringLiteral("serial >= ? AND serial < ?"));
        values << filter.serialPrefix << afterPrefix(filter.serialPrefix);
    }
    if (!filter.site.isEmpty()) {
        conditions.append(QStringLiteral("site = ?"));
        values << filter.site;
    }
    if (!filter.location.isEmpty()) {
        conditions.append(QStringLiteral("lower(location) LIKE ? ESCAPE '\\'"));
        // The location is matched as a case-insensitive substring: "hall" finds "Main Hall 2".
        values << QStringLiteral("%") + likeLiteral(filter.location.toLower()) + QStringLiteral("%");
    }
    if (filter.productType) {
        conditions.append(QStringLiteral("product_type = ?"));
        values << *filter.productType;
    }
    if (!filter.firmware.isEmpty()) {
        conditions.append(QStringLiteral("firmware LIKE ? ESCAPE '\\'"));
        // Firmware is matched as a case-sensitive prefix.
        values << likeLiteral(filter.firmware) + QStringLiteral("%");
    }
    QString sql = QStringLiteral(
        "SELECT serial, product_type, firmware, site, location, first_seen, last_seen FROM detectors");
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY serial LIMIT ?");
    values << filter.limit;
    QSqlQuery query(database());
    if (!select(query, sql, values))
        return std::nullopt;
    QList<RegisterDetector> found;
    while (query.next())
        found.append({query.value(0).toString(), intOf(query.value(1)), query.value(2).toString(),
                      query.value(3).toString(), query.value(4).toString(),
                      RegisterTimeOf(query.value(5).toString()), RegisterTimeOf(query.value(6).toString())});
    return found;
}

// An empty part gives the pattern "%%" and so lists every site. The first count is of detectors
// whose latest site is this one; the second is of the site's saved rows.
std::optional<QList<RegisterSite>> Register::sites(const QString& part) {
    if (!open_)
        return std::nullopt;
    const QString sql = QStringLiteral(
        "SELECT s.name, s.address, s.notes, (SELECT count(*) FROM detectors d WHERE d.site = s.name), "
        "(SELECT count(*) FROM site_detectors l WHERE l.site = s.name) "
        "FROM sites s WHERE lower(s.name) LIKE ? ESCAPE '\\' ORDER BY s.name");
    QSqlQuery query(database());
    if (!select(query, sql, {QStringLiteral("%") + likeLiteral(part.toLower()) + QStringLiteral("%")}))
        return std::nullopt;
    QList<RegisterSite> found;
    while (query.next())
        found.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                      query.value(3).toInt(), query.value(4).toInt()});
    return found;
}

std::optional<QList<RegisterEvent>> Register::events(const RegisterEventFilter& filter) {
    if (!open_)
        return std::nullopt;
    QStringList conditions;
    QVariantList values;
    if (!filter.serial.isEmpty()) {
        conditions.append(QStringLiteral("serial = ?"));
        values << filter.serial;
    }
    if (!filter.site.isEmpty()) {
        conditions.append(QStringLiteral("site = ?"));
        values << filter.site;
    }
    QString sql = QStringLiteral("SELECT ") + QLatin1String(EventColumns) + QStringLiteral(" FROM events");
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // id breaks ties between events of the same time, so paging by the limit gives a stable order.
    sql += filter.oldestFirst ? QStringLiteral(" ORDER BY time, id LIMIT ?")
                              : QStringLiteral(" ORDER BY time DESC, id DESC LIMIT ?");
    values << filter.limit;
    QSqlQuery query(database());
    if (!select(query, sql, values))
        return std::nullopt;
    QList<RegisterEvent> found;
    while (query.next())
        found.append(eventOf(query));
    return found;
}

std::optional<QByteArray> Register::configuration(const QString& sha256) {
    if (!open_)
        return std::nullopt;
    QSqlQuery query(database());
    if (!select(query, QStringLiteral("SELECT bytes FROM configurations WHERE sha256 = ?"), {sha256}))
        return std::nullopt;
    // An unknown hash gives an empty array, while nullopt means the register is closed or the
    // query failed.
    return query.next() ? query.value(0).toByteArray() : QByteArray();
}

std::optional<QSet<QString>> Register::recordedEntries() {
    if (!open_)
        return std::nullopt;
    QSqlQuery query(database());
    query.setForwardOnly(true);
    // Collects every non-empty history and read-back entry, so a caller can tell which entries are
    // already recorded.
    if (!query.exec(QStringLiteral("SELECT history_entry, read_back_entry FROM events "
                                   "WHERE history_entry <> '' OR read_back_entry <> ''"))) {
        failQuery(query);
        return std::nullopt;
    }
    QSet<QString> entries;
    while (query.next()) {
        for (int column : {0, 1})
            if (const QString entry = query.value(column).toString(); !entry.isEmpty())
                entries.insert(entry);
    }
    return entries;
}

// Replaces a site's saved rows wholesale in one transaction: the site is created if missing, its
// old rows are deleted, and the new ones are inserted with their list index as position.
bool Register::saveSite(const QString& name, const QList<RegisterSiteRow>& rows) {
    if (!open_)
        return false;
    if (readOnly_)
        return fail(QStringLiteral("MESSAGE-REGISTER_NN_READ_ONLY"), QString());
    if (!begin())
        return false;
    QSqlDatabase db = database();
    QSqlQuery query(db);
    query.prepare(
        QStringLiteral("INSERT INTO sites (name, created) VALUES (?, ?) ON CONFLICT (name) DO NOTHING"));
    query.addBindValue(name);
    query.addBindValue(RegisterTimeText(QDateTime::currentDateTimeUtc()));
    bool done = query.exec();
    if (done) {
        query.prepare(QStringLiteral("DELETE FROM site_detectors WHERE site = ?"));
        query.addBindValue(name);
        done = query.exec();
    }
    if (done)
        done = query.prepare(QStringLiteral("INSERT INTO site_detectors (site, position, serial, location, "
                                            "configuration) VALUES (?, ?, ?, ?, ?)"));
    for (int i = 0; done && i < rows.size(); ++i) {
        for (const QVariant& value : {text(name), QVariant(i), text(rows[i].serial), text(rows[i].location),
                                      text(rows[i].configuration)})
            query.addBindValue(value);
        done = query.exec();
    }
    if (!done) {
        // The error comes from whichever statement failed last, before the rollback discards
        // everything done here.
        failQuery(query);
        rollback();
        return false;
    }
    return commit();
}

std::optional<QList<RegisterSiteRow>> Register::siteRows(const QString& name) {
    if (!open_)
        return std::nullopt;
    QSqlQuery query(database());
    const QString sql = QStringLiteral(
        "SELECT serial, location, configuration FROM site_detectors WHERE site = ? ORDER BY position");
    if (!select(query, sql, {name}))
        return std::nullopt;
    QList<RegisterSiteRow> rows;
    while (query.next())
        rows.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString()});
    return rows;
}

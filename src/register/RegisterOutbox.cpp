/*
 * Keeps events that could not reach the register in an SQLite table keyed by event id, each row
 * holding the event's time and its JSON, until the register has committed it. Every method first
 * calls open(), which makes the file and table once per object and reuses the connection
 * afterwards; any failure is stored by fail() and read back through error(). SyncRegisterOutbox
 * drains the table in batches, oldest first: each event is recorded in the register, then reported
 * to the caller, and only then deleted, so a stop at any step leaves it waiting.
 */
#include "RegisterOutbox.h"

#include "Register.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

const QString Section = QStringLiteral("REGISTER");

// How many waiting events a sync reads at a time.
constexpr int SyncBatch = 100;

} // namespace

// The connection name is unique per object, so two outboxes in one process never share or replace
// each other's Qt connection.
RegisterOutbox::RegisterOutbox(const QString& path)
    : path_(path), connection_(QStringLiteral("detvik-outbox-") + QUuid::createUuid().toString()) {
}

RegisterOutbox::~RegisterOutbox() {
    {
        // The handle must be gone before removeDatabase, or Qt finds the connection still in use;
        // hence the inner scope.
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

// Returns false so that callers can write "return fail(...)"; pending() and count() ignore it and
// return nullopt instead.
bool RegisterOutbox::fail(const QString& detail) {
    error_ = LanguageMessage{Section,
                             QStringLiteral("MESSAGE-OUTBOX_NN_FAILED_NN"),
                             {QDir::toNativeSeparators(path_), detail},
                             {}};
    return false;
}

bool RegisterOutbox::open() {
    // A failed open leaves open_ false, so the next call tries again from the start.
    if (open_)
        return true;
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        return fail(QStringLiteral("QSQLITE"));
    const QFileInfo info(path_);
    // Making the file here with NewOnly lets it get owner-only permissions before SQLite writes
    // anything to it.
    if (!info.exists()) {
        if (!QDir().mkpath(info.absolutePath()))
            return fail(QDir::toNativeSeparators(info.absolutePath()));
        QFile file(path_);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
                return fail(file.errorString());
        } else if (!QFileInfo(path_).isFile()) {
            return fail(file.errorString());
        }
    } else if (!info.isFile()) {
        // The path exists but is no file (a folder, say): fails with an empty detail.
        return fail(QString());
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(path_);
    // Waits up to 10 000 ms for a lock that another process holds, instead of failing at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open())
        return fail(db.lastError().text());
    QSqlQuery query(db);
    if (!query.exec(
            QStringLiteral("CREATE TABLE IF NOT EXISTS outbox (id TEXT PRIMARY KEY, time TEXT NOT NULL, "
                           "event TEXT NOT NULL)")))
        return fail(query.lastError().text());
    open_ = true;
    return true;
}

bool RegisterOutbox::add(const QList<RegisterEvent>& events) {
    if (!open())
        return false;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    // IMMEDIATE takes the write lock at the start, so the whole list goes in as one transaction:
    // if the second of three inserts fails, none stays.
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return fail(query.lastError().text());
    // An id that is already waiting keeps its first row, so adding the same event twice leaves one
    // row.
    bool done = query.prepare(
        QStringLiteral("INSERT INTO outbox (id, time, event) VALUES (?, ?, ?) ON CONFLICT (id) DO NOTHING"));
    // The loop ends at the first failed insert; an empty list commits an empty transaction and
    // returns true.
    for (int i = 0; done && i < events.size(); ++i) {
        query.addBindValue(events[i].id);
        query.addBindValue(RegisterTimeText(events[i].time));
        query.addBindValue(
            QString::fromUtf8(QJsonDocument(events[i].toJson()).toJson(QJsonDocument::Compact)));
        done = query.exec();
    }
    if (!done) {
        // The detail is taken before ROLLBACK runs, because that statement replaces the query's
        // last error.
        const QString detail = query.lastError().text();
        query.exec(QStringLiteral("ROLLBACK"));
        return fail(detail);
    }
    if (!query.exec(QStringLiteral("COMMIT"))) {
        const QString detail = query.lastError().text();
        query.exec(QStringLiteral("ROLLBACK"));
        return fail(detail);
    }
    return true;
}

std::optional<QList<RegisterEvent>> RegisterOutbox::pending(int limit) {
    if (!open())
        return std::nullopt;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.setForwardOnly(true);
    // The id breaks ties between events that have the same time, so each call returns them in the
    // same order.
    if (!query.prepare(QStringLiteral("SELECT event FROM outbox ORDER BY time, id LIMIT ?"))) {
        fail(query.lastError().text());
        return std::nullopt;
    }
    query.addBindValue(limit);
    if (!query.exec()) {
        fail(query.lastError().text());
        return std::nullopt;
    }
    QList<RegisterEvent> events;
    while (query.next()) {
        // A row that is no event (a file edited by hand) stays where it is, unsent.
        const auto event =
            RegisterEvent::fromJson(QJsonDocument::fromJson(query.value(0).toByteArray()).object());
        // A batch may therefore hold fewer than `limit` events, and can even be empty while
        // count() is not zero.
        if (event)
            events.append(*event);
    }
    return events;
}

std::optional<int> RegisterOutbox::count() {
    if (!open())
        return std::nullopt;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    // A query that gives no row counts as a failure too.
    if (!query.exec(QStringLiteral("SELECT count(*) FROM outbox")) || !query.next()) {
        fail(query.lastError().text());
        return std::nullopt;
    }
    return query.value(0).toInt();
}

bool RegisterOutbox::remove(const QString& id) {
    if (!open())
        return false;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    if (!query.prepare(QStringLiteral("DELETE FROM outbox WHERE id = ?")))
        return fail(query.lastError().text());
    // An id that is not in the table deletes nothing and still succeeds.
    query.addBindValue(id);
    if (!query.exec())
        return fail(query.lastError().text());
    return true;
}

RegisterSyncResult SyncRegisterOutbox(Register& target, RegisterOutbox& outbox,
                                      const std::function<bool(const RegisterEvent&)>& committed) {
    RegisterSyncResult result;
    for (;;) {
        // Each round reads the table again: the events sent in the previous round have been
        // removed from it by then.
        const auto batch = outbox.pending(SyncBatch);
        if (!batch) {
            result.error = outbox.error();
            break;
        }
        if (batch->isEmpty())
            break;
        bool stop = false;
        for (const RegisterEvent& event : *batch) {
            if (!target.record(event)) {
                result.error = target.error();
                stop = true;
                break;
            }
            // A false answer stops the sync with no error, so the caller can tell a stop it asked
            // for from a failure; the event stays waiting.
            if (committed && !committed(event)) {
                stop = true;
                break;
            }
            if (!outbox.remove(event.id)) {
                result.error = outbox.error();
                stop = true;
                break;
            }
            ++result.sent;
        }
        if (stop)
            break;
    }
    // A count that fails reports 0 remaining.
    result.remaining = outbox.count().value_or(0);
    return result;
}

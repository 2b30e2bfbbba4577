#include "RegisterSchema.h"

namespace RegisterSchema {

namespace {

// Version 1. Times are ISO 8601 texts in UTC (RegisterTimeText), which sort as
// times on both engines; configurations are kept once per SHA-256. The indexes
// serve the searches the faces make: a detector by serial-number prefix (a range
// of the primary key) or by site, and a detector's or a site's events in time
// order; the entry indexes let an import pass over what is recorded already.
const char* const Version1[] = {
    "CREATE TABLE register_schema (version INTEGER NOT NULL)",
    "CREATE TABLE sites (name TEXT PRIMARY KEY, address TEXT NOT NULL DEFAULT '', "
    "notes TEXT NOT NULL DEFAULT '', created TEXT NOT NULL)",
    "CREATE TABLE site_detectors (site TEXT NOT NULL, position INTEGER NOT NULL, serial TEXT NOT NULL, "
    "location TEXT NOT NULL DEFAULT '', configuration TEXT NOT NULL DEFAULT '', PRIMARY KEY (site, "
    "position))",
    "CREATE TABLE detectors (serial TEXT PRIMARY KEY, product_type INTEGER, "
    "firmware TEXT NOT NULL DEFAULT '', site TEXT NOT NULL DEFAULT '', location TEXT NOT NULL DEFAULT '', "
    "first_seen TEXT NOT NULL, last_seen TEXT NOT NULL)",
    "CREATE INDEX detectors_site ON detectors (site, serial)",
    "CREATE INDEX detectors_product ON detectors (product_type, firmware)",
    "CREATE TABLE configurations (sha256 TEXT PRIMARY KEY, bytes %BLOB% NOT NULL)",
    "CREATE TABLE events (id TEXT PRIMARY KEY, time TEXT NOT NULL, kind TEXT NOT NULL, serial TEXT NOT NULL, "
    "outcome TEXT NOT NULL, succeeded INTEGER NOT NULL, confirmed INTEGER NOT NULL, product_type INTEGER, "
    "firmware TEXT NOT NULL DEFAULT '', site TEXT NOT NULL DEFAULT '', location TEXT NOT NULL DEFAULT '', "
    "os_user TEXT NOT NULL DEFAULT '', machine TEXT NOT NULL DEFAULT '', sha256 TEXT, "
    "history_entry TEXT NOT NULL DEFAULT '', read_back_entry TEXT NOT NULL DEFAULT '')",
    "CREATE INDEX events_serial_time ON events (serial, time)",
    "CREATE INDEX events_site_time ON events (site, time)",
    "CREATE INDEX events_history_entry ON events (history_entry)",
    "CREATE INDEX events_read_back_entry ON events (read_back_entry)",
};

} // namespace

QStringList migrationTo(int version, RegisterLocation::Engine engine) {
    QStringList statements;
    if (version == 1) {
        const QString blob =
            engine == RegisterLocation::Engine::PostgreSQL ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
        for (const char* statement : Version1)
            statements.append(QString::fromLatin1(statement).replace(QStringLiteral("%BLOB%"), blob));
    }
    return statements;
}

} // namespace RegisterSchema

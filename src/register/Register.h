#pragma once

#include "RegisterEvent.h"
#include "RegisterLocation.h"
#include "lang/LanguageMessage.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

// A detector as the register knows it: what its last successful transfer told.
struct RegisterDetector {
    QString serial;
    std::optional<int> productType;
    QString firmware;
    QString site;
    QString location;
    QDateTime firstSeen;
    QDateTime lastSeen;
};

struct RegisterSite {
    QString name;
    QString address;
    QString notes;
    int detectors = 0; // the detectors the register places there
    int listed = 0;    // the rows of its list, as saved
};

// A row of a site's list as the register keeps it.
struct RegisterSiteRow {
    QString serial;
    QString location;
    QString configuration;
};

// What a search for detectors asks for; empty fields ask nothing. The serial number
// is a prefix, the site exact, the location a part (any letter case), the firmware
// a prefix.
struct RegisterDetectorFilter {
    QString serialPrefix;
    QString site;
    QString location;
    std::optional<int> productType;
    QString firmware;
    int limit = 1000;
};

struct RegisterEventFilter {
    QString serial; // exact
    QString site;   // exact
    int limit = 1000;
    bool oldestFirst = false; // a timeline: in the order they happened
};

// One register, open on the thread that opened it (Qt's SQL connections belong to
// their thread). Every statement binds its values; none is built from them.
class Register {
public:
    Register();
    ~Register();
    Register(const Register&) = delete;
    Register& operator=(const Register&) = delete;

    // Opens the register, creating an SQLite file (for its owner alone) and the
    // schema on first use and migrating an older schema forward. Refused, with the
    // reason in error(): a register of a newer schema (left unchanged), a file that
    // is read-only (it is opened for reading then: searches work, recording does
    // not), damaged or another program's database, a server that cannot be reached,
    // a driver that is not installed.
    bool open(const RegisterLocation& location);
    bool isOpen() const { return open_; }
    // Opened for reading only (a read-only file): recording fails.
    bool isReadOnly() const { return readOnly_; }
    const RegisterLocation& location() const { return location_; }
    // Why the last open, record or search failed.
    const LanguageMessage& error() const { return error_; }
    int schemaVersion() const { return schemaVersion_; }

    // Stores the events, their configurations and what they tell of their
    // detectors and sites, all in one transaction: every one or, on failure, none.
    // An event whose id is stored already is passed over. `added` counts the new.
    bool record(const QList<RegisterEvent>& events, int* added = nullptr);
    bool record(const RegisterEvent& event) { return record(QList<RegisterEvent>{event}); }

    std::optional<QList<RegisterDetector>> detectors(const RegisterDetectorFilter& filter);
    // The sites whose name holds `part` (any letter case), by name.
    std::optional<QList<RegisterSite>> sites(const QString& part = QString());
    // Events without their configurations' bytes (the SHA-256 names them), the
    // newest first unless the filter asks for the oldest.
    std::optional<QList<RegisterEvent>> events(const RegisterEventFilter& filter);
    // The 256 bytes of a configuration kept under its SHA-256; empty when none is.
    std::optional<QByteArray> configuration(const QString& sha256);
    // The history entries events name (as kept, or as read back).
    std::optional<QSet<QString>> recordedEntries();

    // A site's list, kept whole: the site is added when new, its rows replaced.
    bool saveSite(const QString& name, const QList<RegisterSiteRow>& rows);
    std::optional<QList<RegisterSiteRow>> siteRows(const QString& name);

    // The connection, for what only a test or a benchmark does (filling a register fast).
    QSqlDatabase database() const;

private:
    bool openSqliteFile();
    bool prepareSchema();
    bool migrate(int from);
    bool begin();
    bool commit();
    void rollback();
    bool fail(const QString& key, const QString& detail);
    bool failQuery(const class QSqlQuery& query);
    // Prepares `sql` as a forward-only query, binds `values` in order and runs it;
    // false, with the register's error set, when any step fails.
    bool select(class QSqlQuery& query, const QString& sql, const QVariantList& values);

    QString connection_;
    RegisterLocation location_;
    LanguageMessage error_;
    bool open_ = false;
    bool readOnly_ = false;
    int schemaVersion_ = 0;
};

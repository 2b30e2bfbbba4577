#pragma once

#include "lang/LanguageMessage.h"

#include <QString>
#include <variant>

// Where the register is: an SQLite file (the default, in the configuration folder)
// or a PostgreSQL database that a register URL names.
//
// A URL is "postgresql://[user@][host][:port][/database][?parameter=value&...]"
// ("postgres://" too), or "sqlite:PATH" (a plain path is an SQLite file as well).
// The parameters are libpq's own that need no secret: sslmode, sslrootcert,
// sslcert, sslkey, sslcrl, connect_timeout, service, application_name,
// target_session_attrs and passfile. The password is never part of it: libpq finds
// it in ~/.pgpass (or passfile), PGPASSWORD or the service file, so that it is
// never written to Detvik.ini, a trace, a report or a log. A URL holding one is
// refused.
struct RegisterLocation {
    enum class Engine { SQLite, PostgreSQL };
    Engine engine = Engine::SQLite;
    QString path; // the SQLite file
    // PostgreSQL: what the URL gives; empty (-1) leaves it to libpq's defaults.
    QString host;
    int port = -1;
    QString database;
    QString user;
    // The parameters as Qt's PostgreSQL driver passes them to libpq ("a=b;c=d").
    QString connectOptions;
    // How messages name the register: the file, or the URL (which holds no password).
    QString display;

    bool isServer() const { return engine == Engine::PostgreSQL; }
};

// The location `url` names, or why it names none (a password in it, an unknown
// scheme or parameter, a value libpq would split). An empty URL is the file
// `defaultFile`.
std::variant<RegisterLocation, LanguageMessage> ParseRegisterLocation(const QString& url,
                                                                      const QString& defaultFile);

// The register's own files in the configuration folder, with training mode's apart
// in "Training/", as its history and reports are: the default register, and the
// outbox where events wait that could not reach the register.
QString RegisterDefaultFile(const QString& configFolder, bool training);
QString RegisterOutboxFile(const QString& configFolder, bool training);

#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A PostgreSQL server of its own for a test or a benchmark: a cluster made with
// initdb in a temporary folder, listening on 127.0.0.1 only, on a port no one else
// uses, its sockets in that folder, and stopped (immediately) when the object
// goes, also when a test failed. As root (CI), the cluster belongs to the
// unprivileged "postgres" user, since PostgreSQL refuses to run as root.
//
// Connections over TCP need a password, which the server's user finds where libpq
// looks for it: the password file this object writes and names in PGPASSFILE for
// the process and its children. No URL ever holds it.
class PostgresServer {
public:
    static QString binaryFolder() {
        if (const QString given = qEnvironmentVariable("DETVIK_PG_BINDIR"); !given.isEmpty())
            return given;
        return QStringLiteral("/usr/lib/postgresql/15/bin");
    }
    static bool available() {
        return QFileInfo(QDir(binaryFolder()).filePath(QStringLiteral("initdb"))).isExecutable();
    }

    static constexpr char User[] = "detvik";

    PostgresServer() = default;
    ~PostgresServer() { stop(); }
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // Makes the cluster and starts it; false with the reason in problem().
    bool start() {
        if (!folder_.isValid())
            return failed(QStringLiteral("no temporary folder"));
        port_ = freePort();
        if (port_ <= 0)
            return failed(QStringLiteral("no free port"));
        const QString password = QUuid::createUuid().toString(QUuid::Id128);
        const QString passwordFile = folder_.filePath(QStringLiteral("password"));
        if (!writeText(passwordFile, password + QLatin1Char('\n')))
            return failed(QStringLiteral("cannot write the password file"));
        if (geteuid() == 0 && !run(QStringLiteral("chown"),
                                   {QStringLiteral("-R"), QStringLiteral("postgres:"), folder_.path()}))
            return false;
        if (!runAsOwner(QStringLiteral("initdb"),
                        {QStringLiteral("-D"), dataFolder(), QStringLiteral("-U"), QLatin1String(User),
                         QStringLiteral("--pwfile=") + passwordFile, QStringLiteral("--auth-local=trust"),
                         QStringLiteral("--auth-host=scram-sha-256"), QStringLiteral("--locale=C"),
                         QStringLiteral("--encoding=UTF8"), QStringLiteral("--no-sync")}))
            return false;
        // The password where libpq finds it, for this user alone.
        const QString passFile = folder_.filePath(QStringLiteral("pgpass"));
        if (!writeText(
                passFile,
                QStringLiteral("127.0.0.1:%1:*:%2:%3\n").arg(port_).arg(QLatin1String(User), password)) ||
            !QFile::setPermissions(passFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return failed(QStringLiteral("cannot write the pgpass file"));
        qputenv("PGPASSFILE", passFile.toLocal8Bit());
        started_ = true;
        return resume();
    }

    // Starts the server again after stopImmediately().
    bool resume() {
        return runAsOwner(QStringLiteral("pg_ctl"),
                          {QStringLiteral("-D"), dataFolder(), QStringLiteral("-l"),
                           folder_.filePath(QStringLiteral("server.log")), QStringLiteral("-w"),
                           QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-o"),
                           // No fsync: a stop with -m immediate ends the server process, not
                           // the machine, so what a commit wrote to the log is still there.
                           // (Asynchronous commits would lose what a client was told was
                           // committed, which the outbox's cases must see kept.)
                           QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -k %2 -c fsync=off "
                                          "-c full_page_writes=off")
                               .arg(port_)
                               .arg(folder_.path()),
                           QStringLiteral("start")});
    }

    // Stops the server at once, as a crash or a pulled cable would end it for its clients.
    bool stopImmediately() {
        return runAsOwner(QStringLiteral("pg_ctl"),
                          {QStringLiteral("-D"), dataFolder(), QStringLiteral("-m"),
                           QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
    }

    void stop() {
        if (started_)
            stopImmediately();
        started_ = false;
    }

    int port() const { return port_; }
    QString problem() const { return problem_; }
    // A URL of a database on this server (made by createDatabase); it holds no password.
    QString url(const QString& database) const {
        return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3")
            .arg(QLatin1String(User))
            .arg(port_)
            .arg(database);
    }
    // Runs SQL on the server's "postgres" database through psql over the socket.
    bool sql(const QString& statement, const QString& database = QStringLiteral("postgres")) {
        return runAsOwner(QStringLiteral("psql"),
                          {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                           QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), folder_.path(),
                           QStringLiteral("-p"), QString::number(port_), QStringLiteral("-U"),
                           QLatin1String(User), QStringLiteral("-d"), database, QStringLiteral("-c"),
                           statement});
    }
    bool createDatabase(const QString& name) {
        return sql(QStringLiteral("CREATE DATABASE \"%1\"").arg(name));
    }
    // The output of the last command run.
    QString output() const { return output_; }
    // Runs a query with psql and returns its unaligned output.
    QString query(const QString& statement, const QString& database) {
        runAsOwner(QStringLiteral("psql"),
                   {QStringLiteral("-X"), QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-h"),
                    folder_.path(), QStringLiteral("-p"), QString::number(port_), QStringLiteral("-U"),
                    QLatin1String(User), QStringLiteral("-d"), database, QStringLiteral("-c"), statement});
        return output_.trimmed();
    }

private:
    QString dataFolder() const { return folder_.filePath(QStringLiteral("data")); }

    bool failed(const QString& why) {
        problem_ = why;
        return false;
    }

    static bool writeText(const QString& path, const QString& text) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) > 0;
    }

    // A port on 127.0.0.1 that nothing listens on now.
    static int freePort() {
        const int socketHandle = ::socket(AF_INET, SOCK_STREAM, 0);
        if (socketHandle < 0)
            return -1;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof(address);
        int port = -1;
        if (::bind(socketHandle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::getsockname(socketHandle, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        ::close(socketHandle);
        return port;
    }

    bool run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        const bool finished = process.waitForFinished(120000);
        output_ = QString::fromLocal8Bit(process.readAll());
        if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return failed(program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) +
                          QStringLiteral(": ") + output_);
        return true;
    }

    // Runs a server program as the cluster's owner: this user, or "postgres" for root.
    bool runAsOwner(const QString& name, const QStringList& arguments) {
        const QString program = QDir(binaryFolder()).filePath(name);
        if (geteuid() != 0)
            return run(program, arguments);
        return run(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                                          QStringLiteral("--"), program} +
                                                  arguments);
    }

    QTemporaryDir folder_;
    QString problem_;
    QString output_;
    int port_ = 0;
    bool started_ = false;
};

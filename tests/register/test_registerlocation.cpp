// The register URL: which engine and connection it names, and what it refuses (a
// password above all, which must never reach Detvik.ini or a message).
#include "register/RegisterLocation.h"

#include <QDir>
#include <QtTest>

class TestRegisterLocation : public QObject {
    Q_OBJECT

private slots:
    void parsesUrls_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("path");

        // An empty URL selects the default file passed to the parser, and port -1 means no port
        // was given.
        QTest::newRow("empty: the default file") << "" << false << "" << -1 << ""
                                                 << ""
                                                 << ""
                                                 << "/config/Register.sqlite";
        // A URL of blanks alone counts as empty too.
        QTest::newRow("blanks only: the default file") << "  " << false << "" << -1 << ""
                                                       << ""
                                                       << ""
                                                       << "/config/Register.sqlite";
        // The query parameters become the connection options, joined by ';'. connect_timeout=5 is
        // added because the URL names none, and the user part becomes the user.
        QTest::newRow("full server URL")
            << "postgresql://tech@db.example.com:5433/detvik?sslmode=verify-full&sslrootcert=/etc/ca.pem"
            << true << "db.example.com" << 5433 << "detvik"
            << "tech"
            << "sslmode=verify-full;sslrootcert=/etc/ca.pem;connect_timeout=5"
            << "";
        // Both postgres and postgresql name a server. With no host or port, the fields stay empty
        // and -1, which leaves libpq to pick its own defaults.
        QTest::newRow("postgres scheme, libpq's defaults")
            << "postgres:///detvik" << true << "" << -1 << "detvik"
            << ""
            << "connect_timeout=5"
            << "";
        // A service entry alone gives a server location with no database, and its parameter is
        // passed on as an option.
        QTest::newRow("a service file entry") << "postgresql://?service=company" << true << "" << -1 << ""
                                              << ""
                                              << "service=company;connect_timeout=5"
                                              << "";
        // A connect_timeout given in the URL replaces the default of 5 instead of appearing twice.
        QTest::newRow("own time-out") << "postgresql://h/d?connect_timeout=2" << true << "h" << -1 << "d"
                                      << ""
                                      << "connect_timeout=2"
                                      << "";
        QTest::newRow("sqlite: path") << "sqlite:/srv/detvik/register.db" << false << "" << -1 << ""
                                      << ""
                                      << ""
                                      << "/srv/detvik/register.db";
        QTest::newRow("sqlite:// URL") << "sqlite:///srv/r.db" << false << "" << -1 << ""
                                       << ""
                                       << ""
                                       << "/srv/r.db";
        QTest::newRow("plain path") << "/srv/r.sqlite" << false << "" << -1 << ""
                                    << ""
                                    << ""
                                    << "/srv/r.sqlite";
    }
    void parsesUrls() {
        QFETCH(QString, url);
        QFETCH(bool, server);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, database);
        QFETCH(QString, user);
        QFETCH(QString, options);
        QFETCH(QString, path);

        // Every row is passed the same default file, but only the empty and blank rows expect it
        // as their path.
        const auto parsed = ParseRegisterLocation(url, QStringLiteral("/config/Register.sqlite"));
        // get_if gives null when the parse returned a message, so the QVERIFY fails the row
        // instead of dereferencing null.
        const auto* location = std::get_if<RegisterLocation>(&parsed);
        QVERIFY(location);
        QCOMPARE(location->isServer(), server);
        QCOMPARE(location->host, host);
        QCOMPARE(location->port, port);
        QCOMPARE(location->database, database);
        QCOMPARE(location->user, user);
        QCOMPARE(location->connectOptions, options);
        QCOMPARE(location->path, path);
    }

    void refusesUrls_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("key");

        // Every form of password gets this one key: in the user part, empty, holding an @, or as a
        // parameter in any letter case.
        const QString password = QStringLiteral("MESSAGE-URL_HOLDS_PASSWORD");
        const QString invalid = QStringLiteral("MESSAGE-URL_NN_NOT_VALID_NN");
        QTest::newRow("password in the user part") << "postgresql://tech:s3cret@db/detvik" << password;
        // A colon after the user is refused even when nothing follows it.
        QTest::newRow("empty password") << "postgresql://tech:@db/detvik" << password;
        // An @ inside the password still gives the password key, not the invalid-URL one.
        QTest::newRow("password with an @") << "postgresql://tech:a@b@db/detvik" << password;
        QTest::newRow("password parameter") << "postgresql://tech@db/detvik?password=s3cret" << password;
        QTest::newRow("password parameter in capitals") << "postgresql://db/d?PASSWORD=x" << password;
        // A parameter outside the accepted set is refused as invalid.
        QTest::newRow("unknown parameter") << "postgresql://db/d?options=-c%20x" << invalid;
        // A value holding a blank (here a decoded %20) or a ';' is refused, since either could end
        // the value and start another parameter such as host.
        QTest::newRow("a value that would add a parameter")
            << "postgresql://db/d?sslmode=require%20host=evil" << invalid;
        QTest::newRow("a value with a separator") << "postgresql://db/d?sslmode=require;host=evil" << invalid;
        QTest::newRow("another scheme") << "mysql://db/detvik" << invalid;
        // The path may hold only the database name, so anything below it is invalid.
        QTest::newRow("a path below the database") << "postgresql://db/detvik/more" << invalid;
        // A sqlite scheme with nothing after it names no file and is refused; it does not fall
        // back to the default file.
        QTest::newRow("sqlite without a path") << "sqlite:" << invalid;
    }
    void refusesUrls() {
        QFETCH(QString, url);
        QFETCH(QString, key);

        const auto parsed = ParseRegisterLocation(url, QStringLiteral("/config/Register.sqlite"));
        // A refusal arrives in the variant as a LanguageMessage in place of a location.
        const auto* message = std::get_if<LanguageMessage>(&parsed);
        QVERIFY(message);
        QCOMPARE(message->key, key);
        // The refusal never repeats a secret.
        for (const QString& argument : message->arguments)
            QVERIFY2(!argument.contains(QLatin1String("s3cret")), qPrintable(argument));
    }

    void trainingHasItsOwnFiles() {
        // The second argument selects training, whose files sit in a Training folder below the
        // configuration folder.
        QCOMPARE(RegisterDefaultFile("/c", false), QStringLiteral("/c/Register.sqlite"));
        QCOMPARE(RegisterDefaultFile("/c", true), QStringLiteral("/c/Training/Register.sqlite"));
        // The outbox file differs between training and normal use, and it also differs from the
        // register file.
        QVERIFY(RegisterOutboxFile("/c", true) != RegisterOutboxFile("/c", false));
        QVERIFY(RegisterOutboxFile("/c", false) != RegisterDefaultFile("/c", false));
    }
};

QTEST_GUILESS_MAIN(TestRegisterLocation)
#include "test_registerlocation.moc"

#include "RegisterLocation.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace {

const QString Section = QStringLiteral("REGISTER");

// libpq's connection parameters a URL may carry: none of them a secret.
const QStringList ServerParameters = {
    QStringLiteral("sslmode"),  QStringLiteral("sslrootcert"),      QStringLiteral("sslcert"),
    QStringLiteral("sslkey"),   QStringLiteral("sslcrl"),           QStringLiteral("connect_timeout"),
    QStringLiteral("service"),  QStringLiteral("application_name"), QStringLiteral("target_session_attrs"),
    QStringLiteral("passfile"),
};

// How long a transfer waits at most for a server that does not answer, unless the
// URL says otherwise: the event then waits in the outbox.
const QString DefaultConnectTimeout = QStringLiteral("5");

LanguageMessage invalid(const QString& url, const QString& why) {
    return {Section, QStringLiteral("MESSAGE-URL_NN_NOT_VALID_NN"), {url, why}, {}};
}

LanguageMessage passwordRefused() {
    return {Section, QStringLiteral("MESSAGE-URL_HOLDS_PASSWORD"), {}, {}};
}

// "user:secret@host": the URL's user part with a password, even an empty one
// (QUrl drops that), which has no place in a URL the settings keep.
bool userInfoHoldsPassword(const QString& url) {
    const QString rest = url.section(QStringLiteral("://"), 1);
    const qsizetype end = rest.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
    const QString authority = end < 0 ? rest : rest.left(end);
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    return at >= 0 && authority.left(at).contains(QLatin1Char(':'));
}

std::variant<RegisterLocation, LanguageMessage> sqliteFile(const QString& path) {
    if (path.isEmpty())
        return invalid(path, QStringLiteral("sqlite:"));
    RegisterLocation location;
    location.engine = RegisterLocation::Engine::SQLite;
    location.path = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    location.display = QDir::toNativeSeparators(location.path);
    return location;
}

} // namespace

std::variant<RegisterLocation, LanguageMessage> ParseRegisterLocation(const QString& given,
                                                                      const QString& defaultFile) {
    const QString url = given.trimmed();
    if (url.isEmpty())
        return sqliteFile(defaultFile);
    const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const QRegularExpressionMatch match = scheme.match(url);
    // A drive letter ("C:\...") is a path, not a scheme.
    if (!match.hasMatch() || match.capturedLength(1) == 1)
        return sqliteFile(url);
    const QString name = match.captured(1).toLower();
    if (name == QLatin1String("sqlite")) {
        QString path = url.mid(match.capturedLength());
        if (path.startsWith(QLatin1String("//")))
            path = QUrl(url).path();
        return sqliteFile(path);
    }
    if (name != QLatin1String("postgresql") && name != QLatin1String("postgres"))
        return invalid(url, QStringLiteral("postgresql://, sqlite:"));

    const QUrl parsed(url, QUrl::StrictMode);
    // The password is looked for before anything else, so that a URL holding one is
    // never shown back in a message.
    const QUrlQuery query(parsed);
    if (!parsed.password().isEmpty() || userInfoHoldsPassword(url))
        return passwordRefused();
    for (const auto& item : query.queryItems(QUrl::FullyDecoded))
        if (item.first.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0)
            return passwordRefused();
    if (!parsed.isValid())
        return invalid(url, parsed.errorString());

    RegisterLocation location;
    location.engine = RegisterLocation::Engine::PostgreSQL;
    location.host = parsed.host();
    location.port = parsed.port(-1);
    location.user = parsed.userName();
    location.database = parsed.path().mid(1);
    if (location.database.contains(QLatin1Char('/')))
        return invalid(url, location.database);
    // Qt's driver hands these to libpq as "key=value" words: a value with a blank,
    // quote, backslash or separator would become another parameter.
    const QRegularExpression plainValue(QStringLiteral("^[A-Za-z0-9._/~:@+-]+$"));
    QStringList options;
    bool timeoutGiven = false;
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (!ServerParameters.contains(key))
            return invalid(url, key);
        if (!plainValue.match(value).hasMatch())
            return invalid(url, key + QLatin1Char('=') + value);
        timeoutGiven = timeoutGiven || key == QLatin1String("connect_timeout");
        options.append(key + QLatin1Char('=') + value);
    }
    if (!timeoutGiven)
        options.append(QStringLiteral("connect_timeout=") + DefaultConnectTimeout);
    location.connectOptions = options.join(QLatin1Char(';'));
    location.display = url;
    return location;
}

QString RegisterDefaultFile(const QString& configFolder, bool training) {
    return QDir(configFolder)
        .filePath(training ? QStringLiteral("Training/Register.sqlite") : QStringLiteral("Register.sqlite"));
}

QString RegisterOutboxFile(const QString& configFolder, bool training) {
    return QDir(configFolder)
        .filePath(training ? QStringLiteral("Training/Register-outbox.sqlite")
                           : QStringLiteral("Register-outbox.sqlite"));
}

/*
 * Builds register events and moves them between memory, JSON and the register's text forms.
 * NewRegisterEvent gives a live transfer a random id, the current UTC time and the current user
 * and host. RegisterEventIdFor gives imports a name-based id instead, so a repeated import repeats
 * its ids. The outbox uses toJson and fromJson, which keep the configuration as Base64 and the
 * time and kind in the same text forms the register uses.
 */
#include "RegisterEvent.h"

#include <QCryptographicHash>
#include <QSysInfo>
#include <QUuid>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

// The namespace of the ids made from names (RegisterEventIdFor): fixed, so that
// every machine makes the same id of the same name.
const QUuid EventNamespace(QStringLiteral("{6f1c2a7e-3b9d-4c55-8e0a-d2f4b7c91a36}"));

// Takes the first non-empty of USER, LOGNAME and USERNAME, checked in that order.
QString operatingSystemUser() {
    for (const char* name : {"USER", "LOGNAME", "USERNAME"}) {
        const QString user = qEnvironmentVariable(name);
        if (!user.isEmpty())
            return user;
    }
#ifdef Q_OS_UNIX
    // A service or a shell that sets none of them: the account's own name.
    if (const passwd* account = getpwuid(getuid()))
        return QString::fromLocal8Bit(account->pw_name);
#endif
    // No variable is set, and either this is not Unix or no account exists for the uid.
    // NewRegisterEvent then stores an empty user.
    return QString();
}

} // namespace

// Bytes, when present, take precedence over storedSha256. An event read back by a search has no
// bytes, so it answers with the stored hash, which may itself be empty.
QString RegisterEvent::sha256() const {
    if (configuration.isEmpty())
        return storedSha256;
    // toHex writes lower-case digits, so the result matches the form the header promises.
    return QString::fromLatin1(QCryptographicHash::hash(configuration, QCryptographicHash::Sha256).toHex());
}

// The bytes go as Base64 text so that any byte survives JSON. The time and kind go in the same
// text forms the register keeps.
QJsonObject RegisterEvent::toJson() const {
    QJsonObject object{{QStringLiteral("id"), id},
                       {QStringLiteral("time"), RegisterTimeText(time)},
                       {QStringLiteral("kind"), RegisterEventKindToken(kind)},
                       {QStringLiteral("serial"), serial},
                       {QStringLiteral("outcome"), outcome},
                       {QStringLiteral("succeeded"), succeeded},
                       {QStringLiteral("confirmed"), confirmed},
                       {QStringLiteral("firmware"), firmware},
                       {QStringLiteral("site"), site},
                       {QStringLiteral("location"), location},
                       {QStringLiteral("user"), user},
                       {QStringLiteral("machine"), machine},
                       {QStringLiteral("configuration"), QString::fromLatin1(configuration.toBase64())},
                       {QStringLiteral("historyEntry"), historyEntry},
                       {QStringLiteral("readBackEntry"), readBackEntry}};
    // productType is written only when it is set, so fromJson's contains() check gives back
    // nullopt for an unknown type.
    if (productType)
        object.insert(QStringLiteral("productType"), *productType);
    return object;
}

// Refuses an object whose id is not a UUID, whose time does not parse, whose kind is neither
// token, or whose serial is empty. Any other missing field is left empty or false.
std::optional<RegisterEvent> RegisterEvent::fromJson(const QJsonObject& object) {
    RegisterEvent event;
    event.id = object.value(QStringLiteral("id")).toString();
    event.time = RegisterTimeOf(object.value(QStringLiteral("time")).toString());
    const auto kind = RegisterEventKindOf(object.value(QStringLiteral("kind")).toString());
    event.serial = object.value(QStringLiteral("serial")).toString();
    if (QUuid::fromString(event.id).isNull() || !event.time.isValid() || !kind || event.serial.isEmpty())
        return std::nullopt;
    event.kind = *kind;
    event.outcome = object.value(QStringLiteral("outcome")).toString();
    event.succeeded = object.value(QStringLiteral("succeeded")).toBool();
    event.confirmed = object.value(QStringLiteral("confirmed")).toBool();
    // A value that is present but not a number reads as 0.
    if (object.contains(QStringLiteral("productType")))
        event.productType = object.value(QStringLiteral("productType")).toInt();
    event.firmware = object.value(QStringLiteral("firmware")).toString();
    event.site = object.value(QStringLiteral("site")).toString();
    event.location = object.value(QStringLiteral("location")).toString();
    event.user = object.value(QStringLiteral("user")).toString();
    event.machine = object.value(QStringLiteral("machine")).toString();
    // A missing or empty text gives empty bytes, which means the configuration is not known.
    event.configuration =
        QByteArray::fromBase64(object.value(QStringLiteral("configuration")).toString().toLatin1());
    event.historyEntry = object.value(QStringLiteral("historyEntry")).toString();
    event.readBackEntry = object.value(QStringLiteral("readBackEntry")).toString();
    return event;
}

RegisterEvent NewRegisterEvent(RegisterEventKind kind, const QString& serial) {
    RegisterEvent event;
    // A random UUID, written without braces to match the stored id form.
    event.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    event.time = QDateTime::currentDateTimeUtc();
    event.kind = kind;
    event.serial = serial;
    event.user = operatingSystemUser();
    event.machine = QSysInfo::machineHostName();
    return event;
}

QString RegisterEventIdFor(const QString& name) {
    return QUuid::createUuidV5(EventNamespace, name).toString(QUuid::WithoutBraces);
}

QString RegisterEventKindToken(RegisterEventKind kind) {
    // Any kind other than Write is written as "read".
    return kind == RegisterEventKind::Write ? QStringLiteral("write") : QStringLiteral("read");
}

std::optional<RegisterEventKind> RegisterEventKindOf(const QString& token) {
    // The match is exact and case-sensitive. Any other token gives nullopt, which fromJson
    // rejects.
    if (token == QLatin1String("read"))
        return RegisterEventKind::Read;
    if (token == QLatin1String("write"))
        return RegisterEventKind::Write;
    return std::nullopt;
}

QString RegisterTimeText(const QDateTime& time) {
    // The width is fixed, with milliseconds and a trailing Z. Text order therefore equals time
    // order.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

QDateTime RegisterTimeOf(const QString& text) {
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    // An invalid time stays invalid so that fromJson can refuse it. A valid one is normalised to
    // UTC.
    return time.isValid() ? time.toUTC() : time;
}

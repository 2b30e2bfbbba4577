#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// What the register learns from one transfer: a read, a write (with the copy kept
// before it and how its read-back came out) or one detector's part of a site run.
// Each event carries an id of its own (a UUID) made where it happened, so that an
// event sent twice (from the outbox, after a connection died between the server's
// commit and the outbox's delete) is stored once.
enum class RegisterEventKind { Read, Write };

struct RegisterEvent {
    QString id;     // a UUID without braces
    QDateTime time; // UTC
    RegisterEventKind kind = RegisterEventKind::Read;
    QString serial;
    // The outcome as a word no language changes: "done", "no-answer", "verify-failed"...
    QString outcome;
    bool succeeded = false;
    // A write whose read-back found every byte as written.
    bool confirmed = false;
    std::optional<int> productType;
    QString firmware;
    // The site run it was part of (the site's name) and the detector's location
    // there; empty for a single transfer.
    QString site;
    QString location;
    // Who and where: the operating-system user and the machine's name.
    QString user;
    QString machine;
    // The configuration the detector holds after the event (the bytes read, or
    // the bytes written); empty when it is not known.
    QByteArray configuration;
    // The history entries the transfer kept: what a read brought or what the
    // detector held before a write, and what a write's read-back found.
    QString historyEntry;
    QString readBackEntry;

    // The configuration's SHA-256 as the register gave it, when the event comes
    // from a search (which leaves the bytes where they are).
    QString storedSha256;

    // The SHA-256 of `configuration` in lower-case hex (the stored one without
    // bytes); empty when the event names no configuration.
    QString sha256() const;

    // As one JSON object (the outbox keeps events so) and back; nothing from an
    // object that is no event.
    QJsonObject toJson() const;
    static std::optional<RegisterEvent> fromJson(const QJsonObject& object);
};

// A new event of this machine and user, now, with a fresh id.
RegisterEvent NewRegisterEvent(RegisterEventKind kind, const QString& serial);
// An id that the same `name` always gives (a name-based UUID): what an import
// records twice is one event.
QString RegisterEventIdFor(const QString& name);

// "read" and "write", as the register and detvik-cli write them.
QString RegisterEventKindToken(RegisterEventKind kind);
std::optional<RegisterEventKind> RegisterEventKindOf(const QString& token);

// The time as the register keeps it: ISO 8601 in UTC to the millisecond, which
// sorts as text in the order of time on both engines.
QString RegisterTimeText(const QDateTime& time);
QDateTime RegisterTimeOf(const QString& text);

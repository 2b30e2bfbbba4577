#pragma once

#include "RegisterEvent.h"
#include "lang/LanguageMessage.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Register;

// The events that could not reach the register yet, in an SQLite file of this
// machine's user (made for the user alone), each kept whole until the register
// has committed it. Every statement binds its values.
class RegisterOutbox {
public:
    explicit RegisterOutbox(const QString& path);
    ~RegisterOutbox();
    RegisterOutbox(const RegisterOutbox&) = delete;
    RegisterOutbox& operator=(const RegisterOutbox&) = delete;

    QString path() const { return path_; }
    // Opens (creating when missing) the file; false with the reason in error().
    bool open();
    const LanguageMessage& error() const { return error_; }

    // Keeps the events (one transaction: all or none); an id kept already stays once.
    bool add(const QList<RegisterEvent>& events);
    // The oldest `limit` events waiting.
    std::optional<QList<RegisterEvent>> pending(int limit);
    std::optional<int> count();
    // Forgets an event the register has committed.
    bool remove(const QString& id);

private:
    bool fail(const QString& detail);

    QString path_;
    QString connection_;
    LanguageMessage error_;
    bool open_ = false;
};

struct RegisterSyncResult {
    int sent = 0;      // events the register committed (stored, or found stored already)
    int remaining = 0; // still waiting
    // Why sending stopped before the outbox was empty.
    std::optional<LanguageMessage> error;
};

// Sends what waits in the outbox to the register, the oldest first, each event in
// a transaction of its own, and forgets it only after the register committed it:
// a send cut short anywhere (the server, the network or the program gone) leaves
// each event either waiting or committed, and one committed but still waiting is
// stored once when sent again, by its id. `committed` is told after each commit,
// before the outbox forgets the event; false stops there (as a program ended at
// that moment would).
RegisterSyncResult SyncRegisterOutbox(Register& target, RegisterOutbox& outbox,
                                      const std::function<bool(const RegisterEvent&)>& committed = {});

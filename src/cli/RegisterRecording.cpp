/*
 * Works out which register and outbox a command-line run uses and records a transfer's events
 * there. location and outboxFile both pass the training flag on to the file-name helpers, and
 * record builds a RegisterRecorder from both before handing it the events. Whatever the recorder
 * reports is printed through ConfigForm and never turned into an exit status.
 */
#include "RegisterRecording.h"

#include "ConfigForm.h"
#include "register/RegisterRecorder.h"
#include "startup/DetvikSettings.h"
#include "startup/Folders.h"

namespace RegisterRecording {

QCommandLineOption option() {
    return QCommandLineOption(
        QStringLiteral("register"),
        QStringLiteral("Use the register at URL (postgresql://user@host/database?sslmode=verify-full, "
                       "or an SQLite file) instead of RegisterUrl of Detvik.ini. The password comes "
                       "from ~/.pgpass, PGPASSWORD or a service file, never from the URL."),
        QStringLiteral("URL"));
}

std::variant<RegisterLocation, LanguageMessage> location(const QCommandLineParser& parser, bool training) {
    const QString defaultFile = RegisterDefaultFile(GetConfigFolder(), training);
    // --register wins even in a training run; the location falls back to defaultFile through
    // ParseRegisterLocation's second argument.
    if (parser.isSet(option()))
        return ParseRegisterLocation(parser.value(option()), defaultFile);
    // A training run never reads RegisterUrl from Detvik.ini; it passes an empty QString together
    // with its default file.
    return ParseRegisterLocation(training ? QString() : DetvikSettings(GetDataFolder()).registerUrl(),
                                 defaultFile);
}

QString outboxFile(bool training) {
    return RegisterOutboxFile(GetConfigFolder(), training);
}

void record(const QCommandLineParser& parser, bool training, const QList<RegisterEvent>& events,
            const ConfigForm& config) {
    // With no events no recorder is built, so nothing waiting in the outbox is sent either.
    if (events.isEmpty())
        return;
    RegisterRecorder recorder(location(parser, training), outboxFile(training));
    const RegisterRecordOutcome outcome = recorder.record(events);
    // Output appears only when the outcome carries a message; a problem, when present, is printed
    // before it.
    if (const auto message = outcome.message()) {
        if (outcome.problem)
            config.printMessage(*outcome.problem);
        config.printMessage(*message);
    }
}

} // namespace RegisterRecording

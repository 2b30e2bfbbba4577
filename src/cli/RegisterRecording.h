#pragma once

#include "register/RegisterEvent.h"
#include "register/RegisterLocation.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <variant>

class ConfigForm;

// Where detvik-cli finds the register and how its transfers record their events.
namespace RegisterRecording {

QCommandLineOption option(); // --register URL

// The register: --register, else RegisterUrl of Detvik.ini, else the SQLite file in
// the configuration folder. Training runs (--simulate) keep a register of their
// own, apart from real detectors, unless --register names one.
std::variant<RegisterLocation, LanguageMessage> location(const QCommandLineParser& parser, bool training);
// The outbox where events wait for the register.
QString outboxFile(bool training);

// Records the events of a transfer (or a site run) and sends what waits in the
// outbox. Recording never changes how the transfer ended: when the register cannot
// take them, standard error says so and the events wait in the outbox.
void record(const QCommandLineParser& parser, bool training, const QList<RegisterEvent>& events,
            const ConfigForm& config);

} // namespace RegisterRecording

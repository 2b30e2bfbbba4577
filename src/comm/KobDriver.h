#pragma once

#include "KobClock.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Why the KOB could not be opened, as far as the driver can tell. A KOB that is
// there but may not be opened by this user, or that another program holds, is
// worth telling apart from a missing one: the user can do something about it.
struct KobOpenProblem {
    enum class Kind {
        None,
        NotFound,     // no KOB found; with a port: the port named does not exist
        AccessDenied, // this user may not open the port
        InUse,        // another program holds the port
        NotSerial,    // the path named is no serial port (a regular file, /dev/null)
        Other,        // the port could not be opened for `reason`
    };
    Kind kind = Kind::None;
    QString port;   // the device found or named, when there was one
    QString reason; // the system's reason, when it gave one
};

// Whether a KOB is connected, as far as a look without opening it can tell.
struct KobPresence {
    enum class State {
        Unknown, // the driver cannot tell
        Absent,
        Present,
    };
    State state = State::Unknown;
    QString port; // where the KOB is; empty when the driver has no port to name
    bool operator==(const KobPresence&) const = default;
};

// The operations the KOB's USB driver offers, one call each. KobLink goes through
// nothing else, so a real port and the simulated KOB are interchangeable. Every
// call returns true for success, like the driver's status word 0.
//
// Every method is pure here, so that a class that stands in front of another
// driver (tests/support/UnpluggingKobDriver.h) does not compile until it forwards
// each one. What a transport may leave as it is has its default in KobDriverBase,
// the base of the drivers.
class KobDriver {
public:
    virtual ~KobDriver() = default;

    // Opens the device whose USB product description is `description`; a driver
    // for an explicitly named port opens that port instead.
    virtual bool openByDescription(const QByteArray& description) = 0;
    virtual void close() = 0;
    // Why the last openByDescription() failed; Kind::None after a success.
    virtual KobOpenProblem lastOpenProblem() const = 0;
    // Where a KOB that openByDescription() would open is connected, without opening
    // it. May run on another thread than the other calls, also while they run, so
    // it touches nothing they change.
    virtual KobPresence lookForKob(const QByteArray& description) const = 0;
    // The device that is open went away (it was unplugged): every further call fails.
    virtual bool deviceLost() const = 0;

    // The line controls.
    virtual bool setBaudRate(quint32 baud) = 0;
    // Word length in bits; stop bits and parity in the driver's codes
    // (stop bits 0 = one, 2 = two; parity 0 = none, 1 = odd, 2 = even).
    virtual bool setDataCharacteristics(quint8 wordLength, quint8 stopBits, quint8 parity) = 0;
    // Flow control code 0 = none; the XON and XOFF characters matter only for software flow control.
    virtual bool setFlowControl(quint16 flowControl, char xon, char xoff) = 0;
    virtual bool raiseDtr() = 0;
    virtual bool lowerDtr() = 0;
    virtual bool setTimeouts(quint32 readMs, quint32 writeMs) = 0;

    // Received bytes waiting to be read.
    virtual bool queueCount(quint32& count) = 0;
    // Arms the receive event: from now on arriving bytes signal it.
    virtual bool enableReceiveEvent() = 0;
    // Sleeps until the receive event is signalled (true) or `timeoutMs` has passed
    // (false). The event resets itself: one wake-up consumes every signal so far.
    virtual bool waitForReceived(int timeoutMs) = 0;

    virtual bool read(char* buffer, quint32 count, quint32& countRead) = 0;
    virtual bool write(const char* bytes, quint32 count, quint32& countWritten) = 0;

    virtual KobClock& clock() = 0;
};

// The base of a driver: what a transport does not have keeps these defaults. An
// open that fails tells no reason, a look finds nothing to tell, the device is
// never lost, and the line controls, which a transport without such a line (a
// test double, a KOB reached another way) has nothing to set for, succeed.
class KobDriverBase : public KobDriver {
public:
    KobOpenProblem lastOpenProblem() const override { return {}; }
    KobPresence lookForKob(const QByteArray& description) const override {
        Q_UNUSED(description);
        return {};
    }
    bool deviceLost() const override { return false; }

    bool setBaudRate(quint32 baud) override {
        Q_UNUSED(baud);
        return true;
    }
    bool setDataCharacteristics(quint8 wordLength, quint8 stopBits, quint8 parity) override {
        Q_UNUSED(wordLength);
        Q_UNUSED(stopBits);
        Q_UNUSED(parity);
        return true;
    }
    bool setFlowControl(quint16 flowControl, char xon, char xoff) override {
        Q_UNUSED(flowControl);
        Q_UNUSED(xon);
        Q_UNUSED(xoff);
        return true;
    }
    bool raiseDtr() override { return true; }
    bool lowerDtr() override { return true; }
    bool setTimeouts(quint32 readMs, quint32 writeMs) override {
        Q_UNUSED(readMs);
        Q_UNUSED(writeMs);
        return true;
    }
};

#pragma once

#include "KobDriver.h"

#include <QSerialPort>
#include <QString>
#include <memory>

// The KOB on a serial port through Qt SerialPort. Without a port name it searches
// the system's serial ports for the KOB's USB product description; with a name
// (a path such as /dev/ttyUSB0 or /dev/pts/3, or COM3) it opens that port directly.
// A port without modem-control lines (a pseudo-terminal, as simulators and serial
// bridges offer) is accepted: its failing DTR calls do not count as failures.
class SerialKobDriver : public KobDriver {
public:
    explicit SerialKobDriver(const QString& portName = QString());

    bool openByDescription(const QByteArray& description) override;
    void close() override;
    KobOpenProblem lastOpenProblem() const override { return openProblem_; }
    // The port named, when it exists; else the port with the description.
    KobPresence lookForKob(const QByteArray& description) const override;
    // The port reported a failed read or write and its device is no longer there.
    bool deviceLost() const override;
    bool setBaudRate(quint32 baud) override;
    bool setDataCharacteristics(quint8 wordLength, quint8 stopBits, quint8 parity) override;
    bool setFlowControl(quint16 flowControl, char xon, char xoff) override;
    bool raiseDtr() override;
    bool lowerDtr() override;
    bool setTimeouts(quint32 readMs, quint32 writeMs) override;
    bool queueCount(quint32& count) override;
    bool enableReceiveEvent() override;
    bool waitForReceived(int timeoutMs) override;
    bool read(char* buffer, quint32 count, quint32& countRead) override;
    bool write(const char* bytes, quint32 count, quint32& countWritten) override;
    KobClock& clock() override { return SystemKobClock::instance(); }

    // The system location of the first port whose description is `description`; empty when none.
    static QString findPortByDescription(const QByteArray& description);
    // Why a port could not be opened, from Qt's error and whether this process may
    // read and write the device: Qt reports a port that another program holds
    // (locked, or opened exclusively) as a permission error too, so a refusal of a
    // device this process may use means that it is in use.
    static KobOpenProblem::Kind openFailureKind(QSerialPort::SerialPortError error, bool mayUseDevice);
    // Whether the system still has a port of that name or location.
    static bool portExists(const QString& name);
    // Whether `location` is a terminal device, as a serial port is; false for a
    // regular file, a folder, /dev/null or /dev/zero. Elsewhere than on Unix: true.
    static bool isSerialDevice(const QString& location);
    bool hasModemLines() const { return hasModemLines_; }
    QString portName() const { return portName_; }

private:
    bool setDtr(bool raised);
    // Claims the open port for this driver alone until it is closed: no further
    // open of the device succeeds, and a program that asks for the device's
    // advisory lock learns that it is taken. False when another program has it.
    bool claimExclusively();
    // Moves what the system has received into the port's buffer without waiting.
    void collectPending();

    // A const member: a presence look on another thread reads it.
    const QString portName_;
    bool isOpen() const { return port_ && port_->isOpen(); }

    // Made at each open on the thread that opens it, which then makes every call
    // until the close: a port belongs to the thread that made it.
    std::unique_ptr<QSerialPort> port_;
    QString location_; // where the port open now is
    KobOpenProblem openProblem_;
    bool hasModemLines_ = true;
    bool eventArmed_ = false;
    // Bytes in the port's buffer that the last wait already accounted for; more
    // than these means the receive event is signalled.
    qint64 signalledCount_ = 0;
    int writeTimeoutMs_ = 100;
};

#include "SerialKobDriver.h"

#include "KobTrace.h"
#include "KobTraceLog.h"

#include <QSerialPortInfo>

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <linux/serial.h>
#endif

SerialKobDriver::SerialKobDriver(const QString& portName) : portName_(portName) {
}

QString SerialKobDriver::findPortByDescription(const QByteArray& description) {
    const QString wanted = QString::fromLatin1(description);
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        if (info.description() == wanted)
            return info.systemLocation();
    }
    return QString();
}

bool SerialKobDriver::portExists(const QString& name) {
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        if (info.systemLocation() == name || info.portName() == name)
            return true;
    }
#ifdef Q_OS_UNIX
    // Pseudo-terminals and serial bridges are not in the system's list of ports.
    return QFileInfo::exists(name);
#else
    return false;
#endif
}

// Whether `location` is a character device, as every serial port is; decided
// without opening it.
static bool isCharacterDevice([[maybe_unused]] const QString& location) {
#ifdef Q_OS_UNIX
    struct stat status {};
    return ::stat(QFile::encodeName(location).constData(), &status) == 0 && S_ISCHR(status.st_mode);
#else
    return true;
#endif
}

bool SerialKobDriver::isSerialDevice([[maybe_unused]] const QString& location) {
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(location);
    struct stat status {};
    if (::stat(path.constData(), &status) != 0 || !S_ISCHR(status.st_mode))
        return false;
    // A character device may still be no terminal (/dev/null, /dev/zero). Opened
    // without waiting for a carrier and without becoming the controlling terminal;
    // a device that cannot be opened here is left for the port's own open to judge.
    const int descriptor = ::open(path.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return true;
    const bool terminal = ::isatty(descriptor) == 1;
    ::close(descriptor);
    return terminal;
#else
    return true;
#endif
}

KobPresence SerialKobDriver::lookForKob(const QByteArray& description) const {
    const QString location = portName_.isEmpty() ? findPortByDescription(description) : portName_;
    if (location.isEmpty() || (!portName_.isEmpty() && !portExists(location)))
        return {KobPresence::State::Absent, {}};
    return {KobPresence::State::Present, location};
}

bool SerialKobDriver::deviceLost() const {
    if (!isOpen())
        return false;
    switch (port_->error()) {
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::ResourceError:
    case QSerialPort::UnknownError:
        return !portExists(location_);
    default:
        return false;
    }
}

// Whether the device's permissions let this process read and write it (always
// for root); elsewhere than on Unix, Qt's error is all there is to go by.
static bool mayUseDevice([[maybe_unused]] const QString& location) {
#ifdef Q_OS_UNIX
    return ::access(QFile::encodeName(location).constData(), R_OK | W_OK) == 0;
#else
    return true;
#endif
}

KobOpenProblem::Kind SerialKobDriver::openFailureKind(QSerialPort::SerialPortError error, bool mayUseDevice) {
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return KobOpenProblem::Kind::NotFound;
    case QSerialPort::PermissionError:
        return mayUseDevice ? KobOpenProblem::Kind::InUse : KobOpenProblem::Kind::AccessDenied;
    default:
        return KobOpenProblem::Kind::Other;
    }
}

static bool portHasModemLines([[maybe_unused]] QSerialPort& port) {
#ifdef Q_OS_UNIX
    int lines = 0;
    return ::ioctl(int(port.handle()), TIOCMGET, &lines) == 0;
#else
    return true;
#endif
}

// A USB-serial adapter holds what it received until its packet is full or its
// latency timer runs out, 16 ms unless set lower; every reply of the KOB would wait
// for it. The Linux driver of the KOB's adapter lowers the timer to 1 ms for a port
// marked low-latency, which the port's user may do; other ports (a pseudo-terminal)
// have no such setting and are left as they are.
static void askForLowLatency([[maybe_unused]] QSerialPort& port, [[maybe_unused]] const QString& location) {
#ifdef Q_OS_LINUX
    serial_struct serial{};
    const int descriptor = int(port.handle());
    if (::ioctl(descriptor, TIOCGSERIAL, &serial) != 0 || (serial.flags & ASYNC_LOW_LATENCY))
        return;
    serial.flags |= ASYNC_LOW_LATENCY;
    if (::ioctl(descriptor, TIOCSSERIAL, &serial) == 0)
        KobTrace(QStringLiteral("%1 set to low latency.").arg(location));
#endif
}

bool SerialKobDriver::openByDescription(const QByteArray& description) {
    close();
    openProblem_ = {};
    QString location = portName_;
    if (location.isEmpty()) {
        location = findPortByDescription(description);
        if (location.isEmpty()) {
            KobTrace(QStringLiteral("No serial port with the description \"%1\" found.")
                         .arg(QString::fromLatin1(description)));
            openProblem_ = {KobOpenProblem::Kind::NotFound, {}, {}};
            return false;
        }
    }
    // A path that is there but no serial port is told as such, not by the
    // system's reason for a failed line set-up ("Inappropriate ioctl for device").
    // A file that is no device at all is never opened; a device only when the
    // port's own open failed, so that a working port is opened once.
    if (QFileInfo::exists(location) && !isCharacterDevice(location)) {
        openProblem_ = {KobOpenProblem::Kind::NotSerial, location, {}};
        KobTrace(QStringLiteral("%1 is not a serial port.").arg(location));
        return false;
    }
    port_ = std::make_unique<QSerialPort>();
    port_->setPortName(location);
    if (!port_->open(QIODevice::ReadWrite)) {
        openProblem_ = {openFailureKind(port_->error(), mayUseDevice(location)), location,
                        port_->errorString()};
        KobTrace(QStringLiteral("Cannot open %1: %2").arg(location, port_->errorString()));
        if (openProblem_.kind == KobOpenProblem::Kind::Other && !isSerialDevice(location)) {
            openProblem_ = {KobOpenProblem::Kind::NotSerial, location, {}};
            KobTrace(QStringLiteral("%1 is not a serial port.").arg(location));
        }
        port_.reset();
        return false;
    }
    if (!claimExclusively()) {
        port_.reset();
        openProblem_ = {KobOpenProblem::Kind::InUse, location, {}};
        KobTrace(QStringLiteral("%1 is held by another program.").arg(location));
        return false;
    }
    port_->clearError();
    location_ = location;
    NoteKobPort(location);
    hasModemLines_ = portHasModemLines(*port_);
    if (!hasModemLines_)
        KobTrace(QStringLiteral("%1 has no modem-control lines; DTR is not driven.").arg(location));
    askForLowLatency(*port_, location);
    signalledCount_ = 0;
    eventArmed_ = false;
    return true;
}

bool SerialKobDriver::claimExclusively() {
#ifdef Q_OS_UNIX
    const int descriptor = int(port_->handle());
    // The advisory lock is what other programs that share serial ports ask for;
    // the kernel drops it with the descriptor, also when this program crashes.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0)
        return false;
    // No further open of the device (by any program of an ordinary user) while we
    // have it; undone when the descriptor closes.
    ::ioctl(descriptor, TIOCEXCL);
#endif
    return true;
}

void SerialKobDriver::close() {
    // Closing the descriptor releases the lock and the exclusive use.
    if (isOpen())
        port_->close();
    port_.reset();
    eventArmed_ = false;
    signalledCount_ = 0;
}

bool SerialKobDriver::setBaudRate(quint32 baud) {
    return isOpen() && port_->setBaudRate(qint32(baud));
}

bool SerialKobDriver::setDataCharacteristics(quint8 wordLength, quint8 stopBits, quint8 parity) {
    if (wordLength < 5 || wordLength > 8)
        return false;
    QSerialPort::StopBits stops;
    switch (stopBits) {
    case 0:
        stops = QSerialPort::OneStop;
        break;
    case 2:
        stops = QSerialPort::TwoStop;
        break;
    default:
        return false;
    }
    QSerialPort::Parity par;
    switch (parity) {
    case 0:
        par = QSerialPort::NoParity;
        break;
    case 1:
        par = QSerialPort::OddParity;
        break;
    case 2:
        par = QSerialPort::EvenParity;
        break;
    default:
        return false;
    }
    if (!isOpen())
        return false;
    bool ok = port_->setDataBits(QSerialPort::DataBits(wordLength));
    ok = port_->setStopBits(stops) && ok;
    return port_->setParity(par) && ok;
}

bool SerialKobDriver::setFlowControl(quint16 flowControl, char, char) {
    // Only "none" is ever asked for; hardware handshake would need modem lines.
    if (flowControl != 0)
        return false;
    return isOpen() && port_->setFlowControl(QSerialPort::NoFlowControl);
}

bool SerialKobDriver::setDtr(bool raised) {
    if (!isOpen())
        return false;
    if (!hasModemLines_)
        return true;
    return port_->setDataTerminalReady(raised);
}

bool SerialKobDriver::raiseDtr() {
    return setDtr(true);
}

bool SerialKobDriver::lowerDtr() {
    return setDtr(false);
}

bool SerialKobDriver::setTimeouts(quint32, quint32 writeMs) {
    // Reads never block here (the link reads only what is queued), so only the
    // write time-out matters: it bounds how long a write waits for the line.
    writeTimeoutMs_ = int(writeMs);
    return isOpen();
}

void SerialKobDriver::collectPending() {
    if (isOpen())
        port_->waitForReadyRead(0);
}

bool SerialKobDriver::queueCount(quint32& count) {
    if (!isOpen())
        return false;
    collectPending();
    count = quint32(port_->bytesAvailable());
    return true;
}

bool SerialKobDriver::enableReceiveEvent() {
    eventArmed_ = isOpen();
    return eventArmed_;
}

bool SerialKobDriver::waitForReceived(int timeoutMs) {
    if (!eventArmed_)
        return false;
    // Bytes that reached the port's buffer since the last wait (during a write or
    // a queue count) have signalled the event already.
    collectPending();
    if (port_->bytesAvailable() > signalledCount_) {
        signalledCount_ = port_->bytesAvailable();
        return true;
    }
    // Sleeps in the system until bytes arrive or the time-out passes.
    const bool arrived = port_->waitForReadyRead(timeoutMs);
    signalledCount_ = port_->bytesAvailable();
    return arrived;
}

bool SerialKobDriver::read(char* buffer, quint32 count, quint32& countRead) {
    countRead = 0;
    if (!isOpen())
        return false;
    const qint64 got = port_->read(buffer, qint64(count));
    if (got < 0)
        return false;
    countRead = quint32(got);
    signalledCount_ = qMax<qint64>(0, signalledCount_ - got);
    return true;
}

bool SerialKobDriver::write(const char* bytes, quint32 count, quint32& countWritten) {
    countWritten = 0;
    if (!isOpen())
        return false;
    const qint64 accepted = port_->write(bytes, qint64(count));
    if (accepted < 0)
        return false;
    // Without an event loop the port sends only while we wait for it.
    while (port_->bytesToWrite() > 0) {
        if (!port_->waitForBytesWritten(writeTimeoutMs_))
            break;
    }
    countWritten = quint32(accepted - port_->bytesToWrite());
    return port_->bytesToWrite() == 0;
}

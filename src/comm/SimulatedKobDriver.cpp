#include "SimulatedKobDriver.h"

SimulatedKobDriver::SimulatedKobDriver(std::shared_ptr<SimulatedKob> kob, KobClock& clock)
    : kob_(std::move(kob)), clock_(clock) {
}

qint64 SimulatedKobDriver::lineTimeUs(qint64 bytes) {
    return bytes * BitsPerByte * 1000000 / LineBaud;
}

bool SimulatedKobDriver::openByDescription(const QByteArray& description) {
    close();
    openProblem_ = {};
    if (!kob_->attach(description)) {
        if (kob_->attached && kob_->accessDenied)
            openProblem_ = {KobOpenProblem::Kind::AccessDenied, kob_->port,
                            QStringLiteral("Permission denied")};
        else if (kob_->attached && kob_->inUse)
            openProblem_ = {KobOpenProblem::Kind::InUse, kob_->port,
                            QStringLiteral("Device or resource busy")};
        else
            openProblem_ = {KobOpenProblem::Kind::NotFound, {}, {}};
        return false;
    }
    open_ = true;
    const qint64 now = clock_.nowUs();
    txFreeUs_ = rxFreeUs_ = now;
    return true;
}

void SimulatedKobDriver::close() {
    open_ = false;
    eventArmed_ = false;
    rx_.clear();
    signals_.clear();
}

bool SimulatedKobDriver::setBaudRate(quint32 baud) {
    const bool ok = open_ && baud == LineBaud;
    settingErrors += !ok;
    return ok;
}

bool SimulatedKobDriver::setDataCharacteristics(quint8 wordLength, quint8 stopBits, quint8 parity) {
    const bool ok = open_ && wordLength == 8 && stopBits == 2 && parity == 0;
    settingErrors += !ok;
    return ok;
}

bool SimulatedKobDriver::setFlowControl(quint16 flowControl, char, char) {
    const bool ok = open_ && flowControl == 0;
    settingErrors += !ok;
    return ok;
}

bool SimulatedKobDriver::raiseDtr() {
    if (!open_)
        return false;
    dtr = true;
    // The KOB restarts while DTR is high and forgets what it was doing.
    kob_->reset();
    return true;
}

bool SimulatedKobDriver::lowerDtr() {
    if (!open_)
        return false;
    dtr = false;
    return true;
}

bool SimulatedKobDriver::setTimeouts(quint32, quint32) {
    return open_;
}

void SimulatedKobDriver::dropPast() {
    const qint64 now = clock_.nowUs();
    while (!signals_.empty() && signals_.front() <= now)
        signals_.pop_front();
}

bool SimulatedKobDriver::queueCount(quint32& count) {
    if (!open_)
        return false;
    const qint64 now = clock_.nowUs();
    count = 0;
    for (const Byte& b : rx_) {
        if (b.atUs > now)
            break;
        ++count;
    }
    return true;
}

bool SimulatedKobDriver::enableReceiveEvent() {
    eventArmed_ = open_;
    return eventArmed_;
}

bool SimulatedKobDriver::waitForReceived(int timeoutMs) {
    if (!open_ || !eventArmed_)
        return false;
    const qint64 now = clock_.nowUs();
    // A packet that arrived since the last wake-up has signalled the event already.
    if (!signals_.empty() && signals_.front() <= now) {
        dropPast();
        return true;
    }
    const qint64 deadline = now + qint64(timeoutMs) * 1000;
    if (!signals_.empty() && signals_.front() <= deadline) {
        clock_.sleepUntilUs(signals_.front());
        dropPast();
        return true;
    }
    clock_.sleepUntilUs(deadline);
    return false;
}

bool SimulatedKobDriver::read(char* buffer, quint32 count, quint32& countRead) {
    countRead = 0;
    if (!open_)
        return false;
    const qint64 now = clock_.nowUs();
    while (countRead < count && !rx_.empty() && rx_.front().atUs <= now) {
        buffer[countRead++] = rx_.front().value;
        rx_.pop_front();
    }
    return true;
}

bool SimulatedKobDriver::write(const char* bytes, quint32 count, quint32& countWritten) {
    countWritten = 0;
    if (!open_)
        return false;
    const qint64 start = qMax(clock_.nowUs(), txFreeUs_);
    txFreeUs_ = start + lineTimeUs(count);
    bytesSent += count;
    if (recordTraffic)
        sentBytes.append(bytes, int(count));
    countWritten = count;
    // The KOB answers once the command's last byte is in.
    const auto replies = kob_->receive(QByteArray(bytes, int(count)));
    for (const SimulatedKob::Reply& reply : replies)
        schedule(reply, txFreeUs_);
    return true;
}

void SimulatedKobDriver::schedule(const SimulatedKob::Reply& reply, qint64 readyUs) {
    qint64 t = qMax(readyUs + qint64(reply.delayMs) * 1000, rxFreeUs_);
    const int pieceSize = reply.pieceSize > 0 ? reply.pieceSize : int(reply.bytes.size());
    qint64 sent = 0;
    for (int at = 0; at < reply.bytes.size(); at += pieceSize) {
        if (at > 0)
            t += qint64(reply.gapMs) * 1000;
        const int n = qMin<int>(pieceSize, int(reply.bytes.size()) - at);
        for (int i = 0; i < n; ++i) {
            ++sent;
            const qint64 byteAt = t + lineTimeUs(i + 1);
            rx_.push_back(Byte{byteAt, reply.bytes.at(at + i)});
            if ((i + 1) % PacketSize == 0 || i + 1 == n)
                signals_.push_back(byteAt);
        }
        t += lineTimeUs(n);
    }
    rxFreeUs_ = t;
    bytesReceived += sent;
}

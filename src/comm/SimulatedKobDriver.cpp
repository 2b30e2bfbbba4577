/*
 * Carries bytes between the host's driver calls and a SimulatedKob on the driver's clock. write
 * hands each command to the KOB at once and, through schedule, stamps every reply byte with the
 * time it would finish crossing the line. It queues those bytes in rx_ and the receive-event times
 * in signals_, and read, queueCount and waitForReceived only see entries whose time has come.
 * txFreeUs_ and rxFreeUs_ keep each direction's traffic back to back.
 */
#include "SimulatedKobDriver.h"

#include "KobTraceLog.h"

SimulatedKobDriver::SimulatedKobDriver(std::shared_ptr<SimulatedKob> kob, KobClock& clock)
    : kob_(std::move(kob)), clock_(clock) {
}

// Integer microseconds: one byte takes 190 µs and 32 bytes take 6111 µs.
qint64 SimulatedKobDriver::lineTimeUs(qint64 bytes) {
    return bytes * BitsPerByte * 1000000 / LineBaud;
}

// Closing first drops any queued bytes. The open problem is then chosen from the KOB's flags in
// the order access denied, in use, not found, so an unplugged KOB reports not found.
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
    NoteKobPort(kob_->port);
    const qint64 now = clock_.nowUs();
    // All three time marks start at the open, so no traffic is placed before it.
    txFreeUs_ = rxFreeUs_ = handedOverUs_ = now;
    return true;
}

// Unlike attach, this ignores accessDenied and inUse, so a KOB held elsewhere still shows as
// present.
KobPresence SimulatedKobDriver::lookForKob(const QByteArray& description) const {
    if (!kob_->attached || description != kob_->description)
        return {KobPresence::State::Absent, {}};
    return {KobPresence::State::Present, kob_->port};
}

void SimulatedKobDriver::close() {
    open_ = false;
    eventArmed_ = false;
    rx_.clear();
    signals_.clear();
}

// Every refused setting adds one to settingErrors, including any call made while closed.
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
    ++dtrPulses;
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

// Drops every event time already reached, so several packets that arrived unwatched wake the
// caller only once.
void SimulatedKobDriver::dropPast() {
    const qint64 now = clock_.nowUs();
    while (!signals_.empty() && signals_.front() <= now)
        signals_.pop_front();
}

// Only bytes whose arrival time has passed are counted, stopping at the first byte still on its
// way.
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

// Returns true at once for an event already due. Otherwise it advances the clock to the next event
// if that falls within the timeout, or else to the deadline, and then returns false.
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
    // A write starts only when the previous one has finished going out; the full count is always
    // reported as written.
    const qint64 start = qMax(clock_.nowUs(), txFreeUs_);
    txFreeUs_ = start + lineTimeUs(count);
    bytesSent += count;
    if (recordTraffic)
        sentBytes.append(bytes, int(count));
    countWritten = count;
    // The KOB answers once the command's last byte is in.
    const auto replies = kob_->receive(QByteArray(bytes, int(count)));
    // Replies become ready when the command's last byte is in, i.e. at txFreeUs_.
    for (const SimulatedKob::Reply& reply : replies)
        schedule(reply, txFreeUs_);
    return true;
}

// Byte i of a piece arrives (i+1) line times after the piece starts, and the gap is added only
// between pieces. An event is marked at the end of each piece and after every 64th byte within it.
void SimulatedKobDriver::schedule(const SimulatedKob::Reply& reply, qint64 readyUs) {
    // When each byte has reached the adapter, piece after piece at the line rate.
    std::vector<qint64> arrivals;
    std::vector<bool> signalled;
    arrivals.reserve(size_t(reply.bytes.size()));
    // The reply waits for its delay and for the previous reply to finish on the receive line.
    qint64 t = qMax(readyUs + qint64(reply.delayMs) * 1000, rxFreeUs_);
    const int pieceSize = reply.pieceSize > 0 ? reply.pieceSize : int(reply.bytes.size());
    for (int at = 0; at < reply.bytes.size(); at += pieceSize) {
        if (at > 0)
            t += qint64(reply.gapMs) * 1000;
        const int n = qMin<int>(pieceSize, int(reply.bytes.size()) - at);
        for (int i = 0; i < n; ++i) {
            arrivals.push_back(t + lineTimeUs(i + 1));
            signalled.push_back(i + 1 == n || (i + 1) % PacketSize == 0);
        }
        t += lineTimeUs(n);
    }
    rxFreeUs_ = t;
    bytesReceived += reply.bytes.size();
    if (latencyMs > 0)
        handOverInPackets(reply.bytes, arrivals);
    else
        handOverAsArrived(reply.bytes, arrivals, signalled);
}

void SimulatedKobDriver::handOverAsArrived(const QByteArray& bytes, const std::vector<qint64>& arrivals,
                                           const std::vector<bool>& signalled) {
    for (size_t i = 0; i < arrivals.size(); ++i) {
        rx_.push_back(Byte{arrivals[i], bytes.at(qsizetype(i))});
        if (signalled[i])
            signals_.push_back(arrivals[i]);
    }
}

// A packet closes at 62 bytes, or when the next byte is at least the latency away or there is
// none. A full packet is handed over when its last byte arrives, a partial one a latency later,
// never before the previous hand-over. For example, a 10-byte reply with 16 ms latency reaches the
// host 16 ms after its tenth byte, as one event.
void SimulatedKobDriver::handOverInPackets(const QByteArray& bytes, const std::vector<qint64>& arrivals) {
    const qint64 latencyUs = qint64(latencyMs) * 1000;
    size_t first = 0;
    for (size_t i = 0; i < arrivals.size(); ++i) {
        const bool full = i + 1 - first == size_t(AdapterPacketData);
        const bool quiet = i + 1 == arrivals.size() || arrivals[i + 1] - arrivals[i] >= latencyUs;
        if (!full && !quiet)
            continue;
        const qint64 at = qMax(full ? arrivals[i] : arrivals[i] + latencyUs, handedOverUs_);
        for (size_t k = first; k <= i; ++k)
            rx_.push_back(Byte{at, bytes.at(qsizetype(k))});
        signals_.push_back(at);
        handedOverUs_ = at;
        first = i + 1;
    }
}

#pragma once

#include "FuzzSupport.h"
#include "KobScript.h"
#include "VirtualKobClock.h"
#include "comm/KobDriver.h"
#include "comm/KobLink.h"
#include "comm/SimulatedKob.h"

#include <QList>
#include <array>
#include <deque>
#include <functional>
#include <limits>

// The KOB's end of the link, steered by a KobScript: a simulated KOB supplies what
// a working KOB would answer, and the script replaces, garbles, delays, splits or
// silences those answers, starts endless streams and makes driver calls fail.
//
// It keeps the physics of a serial line so that the host cannot be blamed for what
// no device could do: bytes arrive one at a time at the line rate, never two at
// once; a frame takes its line time to send; the receive event fires only for bytes
// that arrived since the last wake-up; the receive buffer holds RxCapacity bytes and
// loses what comes beyond. Every call is counted and checked against the bounds the
// harness sets, so an endless loop stops at once with the call that overstepped.
class FakeKobDriver : public KobDriverBase {
public:
    // Start bit, eight data bits and two stop bits at the KOB's rate.
    static constexpr qint64 ByteUs = (1 + KobLink::WordLength + 2) * 1000000 / qint64(KobLink::BaudRate) + 1;
    static constexpr qsizetype RxCapacity = 4096;

    struct Limits {
        qint64 calls = std::numeric_limits<qint64>::max();
        qint64 us = std::numeric_limits<qint64>::max();
        // Between two milestones (a frame sent, or an opening).
        qint64 callsBetweenMilestones = std::numeric_limits<qint64>::max();
        qint64 usBetweenMilestones = std::numeric_limits<qint64>::max();
    };

    // `nextReply` gives the record for each frame the host sends.
    FakeKobDriver(VirtualKobClock& clock, const KobSetup& setup, std::function<KobReply()> nextReply)
        : clock_(clock), setup_(setup), nextReply_(std::move(nextReply)) {
        kob_.loadDefaultDetectors();
        startUs_ = milestoneUs_ = clock_.nowUs();
    }

    void setLimits(const Limits& limits) { limits_ = limits; }
    // Also what the next checks measure from.
    void restartCounting() {
        calls_ = sinceMilestone_ = 0;
        unpluggedInAnExchange_ = false;
        startUs_ = milestoneUs_ = clock_.nowUs();
    }
    qint64 calls() const { return calls_; }
    // The script's unplugging has come: every call fails from here on.
    bool unplugged() const { return setup_.unplugAfterCalls != 0 && calls_ > setup_.unplugAfterCalls; }
    // A call of an exchange (not of the purge and close that end a transaction)
    // failed because the KOB was pulled out, since the counting restarted.
    bool unpluggedInAnExchange() const { return unpluggedInAnExchange_; }
    qint64 elapsedUs() const { return clock_.nowUs() - startUs_; }
    bool isOpen() const { return open_; }
    // The reply bytes put on the line for each frame sent, streams left out
    // (fuzz_record_kob_exchange keeps them as the recorded exchange).
    QList<QByteArray> repliesSent;

    bool openByDescription(const QByteArray& description) override {
        const bool fails = enter(KobCall::Open);
        milestone();
        dropLine();
        open_ = false;
        if (fails || !kob_.attach(description))
            return false;
        open_ = true;
        txFreeUs_ = rxFreeUs_ = clock_.nowUs();
        return true;
    }
    void close() override {
        enter(KobCall::Close);
        dropLine();
        open_ = false;
    }
    bool setBaudRate(quint32) override { return succeeds(KobCall::SetBaudRate); }
    bool setDataCharacteristics(quint8, quint8, quint8) override {
        return succeeds(KobCall::SetDataCharacteristics);
    }
    bool setFlowControl(quint16, char, char) override { return succeeds(KobCall::SetFlowControl); }
    bool raiseDtr() override {
        if (!succeeds(KobCall::RaiseDtr))
            return false;
        kob_.reset();
        return true;
    }
    bool lowerDtr() override { return succeeds(KobCall::LowerDtr); }
    bool setTimeouts(quint32, quint32) override { return succeeds(KobCall::SetTimeouts); }
    bool enableReceiveEvent() override {
        armed_ = succeeds(KobCall::EnableReceiveEvent);
        return armed_;
    }

    bool queueCount(quint32& count) override {
        if (!succeeds(KobCall::QueueCount))
            return false;
        arrive(clock_.nowUs());
        count = quint32(queue_.size());
        return true;
    }

    bool waitForReceived(int timeoutMs) override {
        if (!succeeds(KobCall::WaitForReceived) || !armed_)
            return false;
        const qint64 now = clock_.nowUs();
        arrive(now);
        if (lastArrivalUs_ > lastWakeUs_) {
            lastWakeUs_ = lastArrivalUs_;
            return true;
        }
        const qint64 deadline = now + qMax(0, timeoutMs) * qint64(1000);
        const qint64 next = nextArrivalUs();
        if (next <= deadline) {
            clock_.sleepUntilUs(next);
            arrive(next);
            lastWakeUs_ = lastArrivalUs_;
            return true;
        }
        clock_.sleepUntilUs(deadline);
        arrive(deadline);
        return false;
    }

    bool read(char* buffer, quint32 count, quint32& countRead) override {
        countRead = 0;
        if (!succeeds(KobCall::Read))
            return false;
        arrive(clock_.nowUs());
        quint32 n = qMin(count, quint32(queue_.size()));
        if (setup_.readLimit != 0)
            n = qMin<quint32>(n, setup_.readLimit);
        for (quint32 i = 0; i < n; ++i) {
            buffer[i] = queue_.front();
            queue_.pop_front();
        }
        countRead = n;
        return true;
    }

    bool write(const char* bytes, quint32 count, quint32& countWritten) override {
        countWritten = 0;
        const bool fails = !succeeds(KobCall::Write);
        milestone();
        if (fails)
            return false;
        // The call returns once the frame is on the line, as the serial driver's does.
        txFreeUs_ = qMax(clock_.nowUs(), txFreeUs_) + qint64(count) * ByteUs;
        clock_.sleepUntilUs(txFreeUs_);
        countWritten = count;
        QByteArray answer;
        for (const SimulatedKob::Reply& reply : kob_.receive(QByteArray(bytes, qsizetype(count))))
            answer += reply.bytes;
        reply(nextReply_(), answer);
        return true;
    }

    // A KOB pulled out while open is lost to the link, as the serial driver tells it.
    bool deviceLost() const override { return open_ && unplugged(); }

    KobClock& clock() override { return clock_; }

private:
    struct Byte {
        qint64 atUs;
        char value;
    };

    // Counts the call and checks the bounds; true when the plan makes it fail.
    bool enter(KobCall call) {
        const int index = int(call);
        ++calls_;
        ++sinceMilestone_;
        ++callsOf_[size_t(index)];
        const qint64 now = clock_.nowUs();
        // The texts are made only when a bound is broken: this runs on every call.
        if (calls_ > limits_.calls)
            fuzzFailure("driver calls of the whole run stay within the bound",
                        QStringLiteral("call %1").arg(calls_));
        if (now - startUs_ > limits_.us)
            fuzzFailure("virtual time of the whole run stays within the bound",
                        QStringLiteral("%1 us").arg(now - startUs_));
        if (sinceMilestone_ > limits_.callsBetweenMilestones)
            fuzzFailure("driver calls between two frames or openings stay within the bound",
                        QStringLiteral("call %1 since the last").arg(sinceMilestone_));
        if (now - milestoneUs_ > limits_.usBetweenMilestones)
            fuzzFailure("virtual time between two frames or openings stays within the bound",
                        QStringLiteral("%1 us since the last").arg(now - milestoneUs_));
        if (unplugged()) {
            if (call != KobCall::QueueCount && call != KobCall::Read && call != KobCall::Close)
                unpluggedInAnExchange_ = true;
            return true;
        }
        const quint8 period = setup_.failEvery[size_t(index)];
        return period != 0 && callsOf_[size_t(index)] % period == 0;
    }
    bool succeeds(KobCall call) { return !enter(call) && open_; }
    void milestone() {
        sinceMilestone_ = 0;
        milestoneUs_ = clock_.nowUs();
    }

    void dropLine() {
        armed_ = false;
        line_.clear();
        queue_.clear();
        streaming_ = false;
        lastArrivalUs_ = lastWakeUs_ = clock_.nowUs();
    }

    void reply(const KobReply& record, QByteArray answer) {
        QByteArray bytes;
        switch (record.kind) {
        case KobReply::Kind::Answer:
        case KobReply::Kind::Count:
            bytes = answer;
            break;
        case KobReply::Kind::Silence:
            break;
        case KobReply::Kind::Raw:
            bytes = record.bytes;
            break;
        case KobReply::Kind::Frame:
            bytes = SimulatedKob::frame(record.bytes);
            break;
        case KobReply::Kind::Garbled:
            if (!answer.isEmpty())
                answer[record.position % answer.size()] =
                    char(answer[record.position % answer.size()] ^ record.mask);
            bytes = answer;
            break;
        case KobReply::Kind::Stream:
            startStream(record);
            return;
        }
        repliesSent.append(bytes);
        // A KOB that streams has the line to itself until it is closed.
        if (streaming_)
            return;
        qint64 t = qMax(txFreeUs_ + record.delayMs * qint64(1000), rxFreeUs_);
        const qsizetype piece = record.pieceSize == 0 ? bytes.size() : record.pieceSize;
        for (qsizetype at = 0; at < bytes.size(); ++at) {
            if (at > 0 && at % piece == 0)
                t += record.gapMs * qint64(1000);
            t += ByteUs;
            line_.push_back(Byte{t, bytes.at(at)});
        }
        rxFreeUs_ = t;
    }

    void startStream(const KobReply& record) {
        if (streaming_)
            return;
        streaming_ = true;
        pattern_ = record.bytes.isEmpty() ? QByteArray(1, '\0') : record.bytes;
        streamPeriodUs_ = ByteUs + record.gapMs * qint64(100);
        streamNextUs_ = qMax(txFreeUs_ + record.delayMs * qint64(1000), rxFreeUs_) + streamPeriodUs_;
        streamPos_ = 0;
    }

    qint64 nextArrivalUs() const {
        qint64 next = std::numeric_limits<qint64>::max();
        if (!line_.empty())
            next = line_.front().atUs;
        if (streaming_)
            next = qMin(next, streamNextUs_);
        return next;
    }

    // Moves what has arrived by `now` into the receive buffer.
    void arrive(qint64 now) {
        while (!line_.empty() && line_.front().atUs <= now) {
            receive(line_.front().value, line_.front().atUs);
            line_.pop_front();
        }
        if (!streaming_ || streamNextUs_ > now)
            return;
        qint64 count = (now - streamNextUs_) / streamPeriodUs_ + 1;
        // Bytes beyond what the buffer holds are lost; skip them without a loop.
        const qint64 room = RxCapacity - qsizetype(queue_.size());
        if (count > room) {
            const qint64 lost = count - room;
            streamPos_ += lost;
            streamNextUs_ += lost * streamPeriodUs_;
            lastArrivalUs_ = streamNextUs_ - streamPeriodUs_;
            count = room;
        }
        for (qint64 i = 0; i < count; ++i) {
            receive(pattern_.at(qsizetype(streamPos_ % pattern_.size())), streamNextUs_);
            ++streamPos_;
            streamNextUs_ += streamPeriodUs_;
        }
    }

    void receive(char value, qint64 atUs) {
        lastArrivalUs_ = atUs;
        if (qsizetype(queue_.size()) < RxCapacity)
            queue_.push_back(value);
    }

    VirtualKobClock& clock_;
    KobSetup setup_;
    std::function<KobReply()> nextReply_;
    SimulatedKob kob_;
    Limits limits_;

    qint64 calls_ = 0;
    qint64 sinceMilestone_ = 0;
    bool unpluggedInAnExchange_ = false;
    std::array<qint64, KobCallCount> callsOf_{};
    qint64 startUs_ = 0;
    qint64 milestoneUs_ = 0;

    bool open_ = false;
    bool armed_ = false;
    qint64 txFreeUs_ = 0;
    qint64 rxFreeUs_ = 0;
    std::deque<Byte> line_;
    std::deque<char> queue_;
    qint64 lastArrivalUs_ = 0;
    qint64 lastWakeUs_ = 0;

    bool streaming_ = false;
    QByteArray pattern_;
    qint64 streamPeriodUs_ = ByteUs;
    qint64 streamNextUs_ = 0;
    qint64 streamPos_ = 0;
};

#pragma once

#include "comm/KobDriver.h"
#include "comm/SimulatedKobDriver.h"

#include <memory>

// A KOB pulled out of the USB port in the middle of a transfer: the simulated KOB
// on its driver until the host has written `unplugAfterFrames` frames (the last of
// them is lost on the way). From then on every call fails as it does on a port
// whose device is gone, the driver reports the device lost until it is closed,
// and neither an open nor a look finds a KOB.
//
// It stands in front of the simulated KOB's driver for every call: KobDriver has
// nothing but pure methods, so a method added there leaves this class abstract,
// and every test that makes one fails to compile, until it is forwarded here.
class UnpluggingKobDriver final : public KobDriver {
public:
    UnpluggingKobDriver(std::shared_ptr<SimulatedKobDriver> inner, int unplugAfterFrames)
        : inner_(std::move(inner)), framesLeft_(unplugAfterFrames) {}

    bool unplugged() const { return unplugged_; }
    int framesWritten = 0;

    bool openByDescription(const QByteArray& description) override {
        open_ = !unplugged_ && inner_->openByDescription(description);
        return open_;
    }
    void close() override {
        open_ = false;
        inner_->close();
    }
    KobOpenProblem lastOpenProblem() const override {
        return unplugged_ ? KobOpenProblem{KobOpenProblem::Kind::NotFound, {}, {}}
                          : inner_->lastOpenProblem();
    }
    KobPresence lookForKob(const QByteArray& description) const override {
        return unplugged_ ? KobPresence{KobPresence::State::Absent, {}} : inner_->lookForKob(description);
    }
    bool deviceLost() const override { return open_ && unplugged_; }

    bool setBaudRate(quint32 baud) override { return there() && inner_->setBaudRate(baud); }
    bool setDataCharacteristics(quint8 w, quint8 s, quint8 p) override {
        return there() && inner_->setDataCharacteristics(w, s, p);
    }
    bool setFlowControl(quint16 f, char x, char y) override {
        return there() && inner_->setFlowControl(f, x, y);
    }
    bool raiseDtr() override { return there() && inner_->raiseDtr(); }
    bool lowerDtr() override { return there() && inner_->lowerDtr(); }
    bool setTimeouts(quint32 r, quint32 w) override { return there() && inner_->setTimeouts(r, w); }
    bool queueCount(quint32& count) override {
        count = 0;
        return there() && inner_->queueCount(count);
    }
    bool enableReceiveEvent() override { return there() && inner_->enableReceiveEvent(); }
    // A port whose device is gone answers a wait at once, as the serial port does.
    bool waitForReceived(int timeoutMs) override { return there() && inner_->waitForReceived(timeoutMs); }
    bool read(char* buffer, quint32 count, quint32& countRead) override {
        countRead = 0;
        return there() && inner_->read(buffer, count, countRead);
    }
    bool write(const char* bytes, quint32 count, quint32& countWritten) override {
        countWritten = 0;
        if (!there())
            return false;
        ++framesWritten;
        if (--framesLeft_ <= 0) {
            unplugged_ = true;
            inner_->kob().attached = false;
            return false;
        }
        return inner_->write(bytes, count, countWritten);
    }
    KobClock& clock() override { return inner_->clock(); }

private:
    bool there() const { return open_ && !unplugged_; }

    std::shared_ptr<SimulatedKobDriver> inner_;
    int framesLeft_;
    bool open_ = false;
    bool unplugged_ = false;
};

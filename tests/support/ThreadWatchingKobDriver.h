#pragma once

#include "comm/KobDriver.h"
#include "transfer/WorkerThread.h"

#include <QCoreApplication>
#include <QMutex>
#include <QStringList>
#include <QThread>
#include <functional>
#include <memory>

// A driver that notes every call made on the application's thread (a window's) and
// passes every call on to the driver it wraps. During each wait for the KOB it can
// run a step on the application's thread while the transfer stands still, as a
// test that looks at the window in the middle of a transfer needs.
//
// A look for the KOB is not noted: the presence watch runs it where its runner puts
// it (a pool thread in the program, at once in tests).
class ThreadWatchingKobDriver : public KobDriver {
public:
    explicit ThreadWatchingKobDriver(std::shared_ptr<KobDriver> inner) : inner_(std::move(inner)) {}

    // The calls made on the application's thread, by name, in order.
    QStringList callsOnApplicationThread() const {
        const QMutexLocker lock(&mutex_);
        return onApplicationThread_;
    }
    // Run on the application's thread after each wait; set it only between transfers.
    std::function<void()> duringWait;

    bool openByDescription(const QByteArray& description) override {
        note("openByDescription");
        return inner_->openByDescription(description);
    }
    void close() override {
        note("close");
        inner_->close();
    }
    KobOpenProblem lastOpenProblem() const override { return inner_->lastOpenProblem(); }
    KobPresence lookForKob(const QByteArray& description) const override {
        return inner_->lookForKob(description);
    }
    bool deviceLost() const override {
        note("deviceLost");
        return inner_->deviceLost();
    }
    bool setBaudRate(quint32 baud) override {
        note("setBaudRate");
        return inner_->setBaudRate(baud);
    }
    bool setDataCharacteristics(quint8 wordLength, quint8 stopBits, quint8 parity) override {
        note("setDataCharacteristics");
        return inner_->setDataCharacteristics(wordLength, stopBits, parity);
    }
    bool setFlowControl(quint16 flowControl, char xon, char xoff) override {
        note("setFlowControl");
        return inner_->setFlowControl(flowControl, xon, xoff);
    }
    bool raiseDtr() override {
        note("raiseDtr");
        return inner_->raiseDtr();
    }
    bool lowerDtr() override {
        note("lowerDtr");
        return inner_->lowerDtr();
    }
    bool setTimeouts(quint32 readMs, quint32 writeMs) override {
        note("setTimeouts");
        return inner_->setTimeouts(readMs, writeMs);
    }
    bool queueCount(quint32& count) override {
        note("queueCount");
        return inner_->queueCount(count);
    }
    bool enableReceiveEvent() override {
        note("enableReceiveEvent");
        return inner_->enableReceiveEvent();
    }
    bool waitForReceived(int timeoutMs) override {
        note("waitForReceived");
        const bool signalled = inner_->waitForReceived(timeoutMs);
        if (duringWait)
            CallOnThreadOf(QCoreApplication::instance(), duringWait);
        return signalled;
    }
    bool read(char* buffer, quint32 count, quint32& countRead) override {
        note("read");
        return inner_->read(buffer, count, countRead);
    }
    bool write(const char* bytes, quint32 count, quint32& countWritten) override {
        note("write");
        return inner_->write(bytes, count, countWritten);
    }
    KobClock& clock() override { return inner_->clock(); }

private:
    void note(const char* call) const {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            return;
        const QMutexLocker lock(&mutex_);
        onApplicationThread_.append(QString::fromLatin1(call));
    }

    std::shared_ptr<KobDriver> inner_;
    mutable QMutex mutex_;
    mutable QStringList onApplicationThread_;
};

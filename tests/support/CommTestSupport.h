#pragma once

#include "VirtualKobClock.h"
#include "comm/KobLink.h"
#include "comm/KobTrace.h"
#include "comm/SimulatedKob.h"
#include "comm/SimulatedKobDriver.h"

#include <QLoggingCategory>
#include <QStringList>
#include <memory>

// Collects the texts written to the "detvik.comm" category while it lives.
class TraceCapture {
public:
    TraceCapture() {
        current() = this;
        const_cast<QLoggingCategory&>(lcKobComm()).setEnabled(QtDebugMsg, true);
        previous_ = qInstallMessageHandler(&TraceCapture::handler);
    }
    ~TraceCapture() {
        qInstallMessageHandler(previous_);
        const_cast<QLoggingCategory&>(lcKobComm()).setEnabled(QtDebugMsg, false);
        current() = nullptr;
    }
    int count(const QString& text) const { return int(lines.count(text)); }
    // The lines without the frames sent and the replies received, which the trace
    // keeps as well.
    QStringList notes() const {
        QStringList kept;
        for (const QString& line : lines)
            if (!line.startsWith(QLatin1String("Sent: ")) && !line.startsWith(QLatin1String("Received: ")))
                kept.append(line);
        return kept;
    }
    QStringList lines;

private:
    static TraceCapture*& current() {
        static TraceCapture* capture = nullptr;
        return capture;
    }
    static void handler(QtMsgType, const QMessageLogContext& context, const QString& message) {
        if (current() && context.category && QByteArray(context.category) == "detvik.comm")
            current()->lines.append(message);
    }
    QtMessageHandler previous_ = nullptr;
};

// A link to a simulated KOB on a virtual clock.
struct SimulatedSetup {
    VirtualKobClock clock;
    std::shared_ptr<SimulatedKob> kob = std::make_shared<SimulatedKob>();
    std::shared_ptr<SimulatedKobDriver> driver = std::make_shared<SimulatedKobDriver>(kob, clock);
    KobLink link{driver};

    SimulatedSetup() {
        kob->loadDefaultDetectors();
        driver->recordTraffic = true;
    }
    qint64 nowMs() const { return clock.nowMs(); }
};

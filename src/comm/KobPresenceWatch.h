#pragma once

#include "KobDriver.h"

#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <functional>
#include <memory>

// Watches whether a KOB is connected while the program runs: every IntervalMs it
// asks the driver (KobDriver::lookForKob) where a KOB is, and tells when the answer
// changes. The system's list of ports can take a moment to read, so by default a
// look runs on a thread of its own and its answer comes back to the watch's
// thread; no look starts while one is under way or while the owner says the KOB is
// busy (a transfer holds it, and knows better).
class KobPresenceWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int IntervalMs = 2000;
    using DriverSource = std::function<std::shared_ptr<KobDriver>()>;
    using Runner = std::function<void(std::function<void()>)>;

    // `driver` is asked for the driver at every look: the owner may change it.
    explicit KobPresenceWatch(DriverSource driver, QObject* parent = nullptr);
    ~KobPresenceWatch() override;

    // While `busy` returns true, looks are skipped.
    void setBusy(std::function<bool()> busy) { busy_ = std::move(busy); }
    // How a look runs; tests run it at once on their own thread.
    void setRunner(Runner runner) { runner_ = std::move(runner); }

    // Looks now and then every IntervalMs; stop() ends the looks.
    void start();
    void stop();
    // Starts a look now, unless one is under way or the KOB is busy.
    void lookNow();

    KobPresence presence() const { return presence_; }

signals:
    void changed(const KobPresence& presence);

private:
    void take(const KobPresence& found);

    DriverSource driver_;
    std::function<bool()> busy_;
    Runner runner_;
    QTimer timer_;
    QThreadPool pool_;
    bool looking_ = false;
    KobPresence presence_;
};

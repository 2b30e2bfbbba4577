#include "KobPresenceWatch.h"

#include "KobLink.h"

KobPresenceWatch::KobPresenceWatch(DriverSource driver, QObject* parent)
    : QObject(parent), driver_(std::move(driver)) {
    pool_.setMaxThreadCount(1);
    runner_ = [this](std::function<void()> look) { pool_.start(std::move(look)); };
    timer_.setInterval(IntervalMs);
    connect(&timer_, &QTimer::timeout, this, &KobPresenceWatch::lookNow);
}

KobPresenceWatch::~KobPresenceWatch() {
    // A look under way still posts its answer to this object: it ends first.
    pool_.waitForDone();
}

void KobPresenceWatch::start() {
    timer_.start();
    lookNow();
}

void KobPresenceWatch::stop() {
    timer_.stop();
}

void KobPresenceWatch::lookNow() {
    if (looking_ || (busy_ && busy_()))
        return;
    std::shared_ptr<KobDriver> driver = driver_ ? driver_() : nullptr;
    if (!driver)
        return;
    looking_ = true;
    runner_([this, driver] {
        const KobPresence found = driver->lookForKob(QByteArray(KobLink::Description));
        // Back on the watch's thread; at once when the look ran there.
        QMetaObject::invokeMethod(this, [this, found] { take(found); });
    });
}

void KobPresenceWatch::take(const KobPresence& found) {
    looking_ = false;
    if (found == presence_)
        return;
    presence_ = found;
    emit changed(presence_);
}

#include "StatusNotice.h"

#include "AccessibleInterfaces.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QTimer>

StatusNotice::StatusNotice(QWidget* parent) : QLabel(parent) {
    InstallAccessibleInterfaces();
}

void StatusNotice::setPacing(int intervalMs, Clock clock, Scheduler schedule) {
    intervalMs_ = intervalMs;
    if (!clock) {
        elapsed_.start();
        clock = [this] { return elapsed_.elapsed(); };
    }
    if (!schedule)
        schedule = [this](int delayMs, std::function<void()> due) { QTimer::singleShot(delayMs, this, due); };
    clock_ = std::move(clock);
    schedule_ = std::move(schedule);
    lastAnnouncedMs_.reset();
}

void StatusNotice::notePacedAnnouncement() {
    if (intervalMs_ > 0)
        lastAnnouncedMs_ = clock_();
}

void StatusNotice::announce() {
    if (text().isEmpty())
        return;
    if (intervalMs_ > 0) {
        const qint64 now = clock_();
        if (lastAnnouncedMs_ && now - *lastAnnouncedMs_ < intervalMs_) {
            if (!std::exchange(due_, true))
                schedule_(int(intervalMs_ - (now - *lastAnnouncedMs_)), [this] {
                    due_ = false;
                    // The text may have been spoken meanwhile by an announcement
                    // already under way when it changed.
                    if (text() != spoken_)
                        announce();
                });
            return;
        }
        lastAnnouncedMs_ = now;
    }
    pending_ = true;
    // After the events of the activation itself (the focus among them). A modal
    // window that the system gave the keyboard without telling the program it
    // is active (no window is, then) is where the user is: waiting for an
    // activation that never comes would lose the text.
    const bool whereTheUserIs = window()->isActiveWindow() || (!QApplication::activeWindow() &&
                                                               QApplication::activeModalWidget() == window());
    if (whereTheUserIs)
        QTimer::singleShot(0, this, &StatusNotice::announceNow);
    else
        window()->installEventFilter(this);
}

bool StatusNotice::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window() && event->type() == QEvent::WindowActivate && pending_)
        QTimer::singleShot(0, this, &StatusNotice::announceNow);
    return QLabel::eventFilter(watched, event);
}

void StatusNotice::announceNow() {
    if (!std::exchange(pending_, false) || text().isEmpty())
        return;
    window()->removeEventFilter(this);
    // A notification that shows is spoken by screen readers (Orca presents it even
    // while the focus is elsewhere); the label itself stays where it is.
    QAccessibleEvent event(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&event);
    spoken_ = text();
    emit announced(text());
}

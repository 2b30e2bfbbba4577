#include "StatusNotice.h"

#include "AccessibleInterfaces.h"

#include <QAccessible>
#include <QEvent>
#include <QTimer>

StatusNotice::StatusNotice(QWidget* parent) : QLabel(parent) {
    InstallAccessibleInterfaces();
}

void StatusNotice::announce() {
    if (text().isEmpty())
        return;
    pending_ = true;
    // After the events of the activation itself (the focus among them).
    if (window()->isActiveWindow())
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
    emit announced(text());
}

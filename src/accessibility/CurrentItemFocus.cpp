#include "CurrentItemFocus.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QEvent>

namespace {

void tellCurrentItem(QAbstractItemView* view) {
    if (!view->hasFocus() || !QAccessible::isActive())
        return;
    const int child = CurrentItemAccessibleChild(view);
    if (child < 0)
        return;
    QAccessibleEvent event(view, QAccessible::Focus);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

class CurrentItemFocus : public QObject {
public:
    // A child of the view: it goes with the view, and so does a call queued on it.
    explicit CurrentItemFocus(QAbstractItemView* view) : QObject(view), view_(view), watched_(view) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Compared as the object it was when alive: the view also passes events
        // through here while it is being destroyed, when it is a view no more.
        if (event->type() == QEvent::FocusIn && watched == watched_)
            // After the view's own focus event, which names the view.
            QMetaObject::invokeMethod(
                this, [this] { tellCurrentItem(view_); }, Qt::QueuedConnection);
        return false;
    }

private:
    QAbstractItemView* view_;
    const QObject* watched_;
};

} // namespace

int CurrentItemAccessibleChild(QAbstractItemView* view) {
    const QModelIndex current = view->currentIndex();
    if (!current.isValid())
        return -1;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface* table = iface ? iface->tableInterface() : nullptr;
    QAccessibleInterface* cell = table ? table->cellAt(current.row(), current.column()) : nullptr;
    return cell ? iface->indexOfChild(cell) : -1;
}

void TellCurrentItemOnFocus(QAbstractItemView* view) {
    view->installEventFilter(new CurrentItemFocus(view));
}

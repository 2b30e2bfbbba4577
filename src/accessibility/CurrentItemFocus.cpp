#include "CurrentItemFocus.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QEvent>
#include <QPointer>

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
    explicit CurrentItemFocus(QAbstractItemView* view) : QObject(view), view_(view) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // After the view's own focus event, which names the view.
        if (watched == view_ && event->type() == QEvent::FocusIn)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (view_)
                        tellCurrentItem(view_);
                },
                Qt::QueuedConnection);
        return false;
    }

private:
    QPointer<QAbstractItemView> view_;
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

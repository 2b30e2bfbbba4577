#include "AccessibleInterfaces.h"

#include "AccessibleText.h"
#include "FramePanel.h"
#include "LabelledComboBox.h"
#include "ReadOnlyField.h"
#include "SeparatorLine.h"
#include "StatusNotice.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QKeySequence>
#include <QLabel>
#include <mutex>

namespace {

// The text interface of a control whose one text the user cannot edit there.
// Screen readers read a control's shown text through this interface (Orca takes a
// combo box's value from it), so it answers with that text and has no caret or
// selection of its own.
class ShownTextInterface : public QAccessibleTextInterface {
public:
    virtual QString shownText() const = 0;

    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override {
        const QString shown = shownText();
        // An end of -1 means the end of the text.
        const qsizetype end = endOffset < 0 ? shown.size() : qMin(qsizetype(endOffset), shown.size());
        const qsizetype start = qBound(qsizetype(0), qsizetype(startOffset), end);
        return shown.mid(start, end - start);
    }
    int characterCount() const override { return int(shownText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
};

// The label whose buddy a widget is, among the widget's siblings.
const QLabel* buddyLabel(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    if (!parent)
        return nullptr;
    for (const QObject* sibling : parent->children()) {
        const auto* label = qobject_cast<const QLabel*>(sibling);
        if (label && label->buddy() == widget)
            return label;
    }
    return nullptr;
}

// A widget's name as its accessible name gives it, or else its buddy label; never
// the title of its group box, which Qt falls back on and which names no control.
QString labelledName(const QWidget* widget) {
    const QString name = AccessibleName(widget->accessibleName());
    if (!name.isEmpty())
        return name;
    if (const QLabel* label = buddyLabel(widget))
        return AccessibleName(label->text());
    return {};
}

class LabelledComboAccessible : public QAccessibleWidget, public ShownTextInterface {
public:
    explicit LabelledComboAccessible(LabelledComboBox* combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    LabelledComboBox* combo() const { return static_cast<LabelledComboBox*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The list that pops up, as Qt's own combo box has it.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(combo()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == combo()->view() ? 0 : -1;
    }

    QString text(QAccessible::Text kind) const override {
        switch (kind) {
        case QAccessible::Name: {
            // The item shown only when nothing names the list at all.
            const QString name = labelledName(combo());
            return name.isEmpty() ? shownText() : name;
        }
        case QAccessible::Value:
            return shownText();
        case QAccessible::Accelerator:
            return QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = combo()->view()->isVisible();
        state.collapsed = !state.expanded;
        state.editable = false;
        state.readOnly = combo()->isReadOnly();
        return state;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override {
        if (action != showMenuAction() && action != pressAction())
            return;
        if (combo()->view()->isVisible())
            combo()->hidePopup();
        else
            combo()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // The item shown, without the blanks some lists pad their texts with.
    QString shownText() const override { return combo()->currentText().trimmed(); }
};

class ReadOnlyFieldAccessible : public QAccessibleWidget, public ShownTextInterface {
public:
    explicit ReadOnlyFieldAccessible(ReadOnlyField* field)
        : QAccessibleWidget(field, QAccessible::EditableText) {}

    ReadOnlyField* field() const { return static_cast<ReadOnlyField*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name)
            return labelledName(field());
        if (kind == QAccessible::Value)
            return shownText();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.editable = false;
        state.selectableText = true;
        return state;
    }

    QString shownText() const override { return field()->text(); }
};

// A line has nothing to name; Qt would name it after its group box.
class SeparatorAccessible : public QAccessibleWidget {
public:
    explicit SeparatorAccessible(SeparatorLine* line) : QAccessibleWidget(line, QAccessible::Separator) {}

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? QString() : QAccessibleWidget::text(kind);
    }
};

class StatusNoticeAccessible : public QAccessibleWidget {
public:
    explicit StatusNoticeAccessible(StatusNotice* notice)
        : QAccessibleWidget(notice, QAccessible::Notification) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name || kind == QAccessible::Value)
            return AccessibleName(static_cast<StatusNotice*>(widget())->text());
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* interfaceFor(const QString& className, QObject* object) {
    if (className == QLatin1String(LabelledComboBox::staticMetaObject.className()))
        return new LabelledComboAccessible(static_cast<LabelledComboBox*>(object));
    if (className == QLatin1String(ReadOnlyField::staticMetaObject.className()))
        return new ReadOnlyFieldAccessible(static_cast<ReadOnlyField*>(object));
    if (className == QLatin1String(SeparatorLine::staticMetaObject.className()))
        return new SeparatorAccessible(static_cast<SeparatorLine*>(object));
    if (className == QLatin1String(FramePanel::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<FramePanel*>(object), QAccessible::Pane);
    if (className == QLatin1String(StatusNotice::staticMetaObject.className()))
        return new StatusNoticeAccessible(static_cast<StatusNotice*>(object));
    return nullptr;
}

} // namespace

void InstallAccessibleInterfaces() {
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(interfaceFor); });
}

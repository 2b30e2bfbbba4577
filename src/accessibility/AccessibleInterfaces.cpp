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
#include <QLineEdit>
#include <mutex>

namespace {

// The piece of a short one-line text that a boundary query asks for, found by
// looking at the characters themselves. A word is a run of letters and digits,
// the text between two words is a piece of its own; sentences, lines and
// paragraphs are the whole text. `step` -1 asks for the piece before the one at
// the offset, 0 for that piece, 1 for the one after it.
QString textPiece(const QString& text, QAccessible::TextBoundaryType type, int offset, int step, int* start,
                  int* end) {
    const int length = int(text.size());
    *start = *end = qBound(0, offset, length);
    const auto pieceAround = [&](int at, int* from, int* to) {
        if (at >= length || at < 0) {
            *from = *to = qBound(0, at, length);
            return;
        }
        switch (type) {
        case QAccessible::CharBoundary:
            *from = at;
            *to = at + 1;
            return;
        case QAccessible::WordBoundary: {
            const bool word = text.at(at).isLetterOrNumber();
            *from = at;
            while (*from > 0 && text.at(*from - 1).isLetterOrNumber() == word)
                --*from;
            *to = at + 1;
            while (*to < length && text.at(*to).isLetterOrNumber() == word)
                ++*to;
            return;
        }
        default:
            *from = 0;
            *to = length;
            return;
        }
    };
    int from = 0;
    int to = 0;
    pieceAround(*start, &from, &to);
    if (step < 0) {
        if (from == 0) {
            *start = *end = 0;
            return {};
        }
        pieceAround(from - 1, &from, &to);
    } else if (step > 0) {
        if (to >= length) {
            *start = *end = length;
            return {};
        }
        pieceAround(to, &from, &to);
    }
    *start = from;
    *end = to;
    return text.mid(from, to - from);
}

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
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                             int* endOffset) const override {
        return textPiece(shownText(), type, offset, -1, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override {
        return textPiece(shownText(), type, offset, 0, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                            int* endOffset) const override {
        return textPiece(shownText(), type, offset, 1, startOffset, endOffset);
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

// A line edit as assistive technology reads and edits it. Qt's own answers a
// word boundary query through a general text breaker that can keep the program
// busy for good on a short field, and reports text attributes that cover no
// character, after which a screen reader leaves out a value's last character.
// Here every query is answered from the edit's text at once, and the attributes
// (none) cover the whole text.
class LineEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit LineEditAccessible(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface && !edit()->isReadOnly())
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        switch (kind) {
        case QAccessible::Name:
            return labelledName(edit());
        case QAccessible::Value:
            return shown();
        default:
            return QAccessibleWidget::text(kind);
        }
    }
    void setText(QAccessible::Text kind, const QString& text) override {
        if (kind == QAccessible::Value && !edit()->isReadOnly())
            replaceText(0, characterCount(), text);
        else
            QAccessibleWidget::setText(kind, text);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = edit()->isReadOnly();
        state.editable = !edit()->isReadOnly();
        state.selectableText = true;
        state.passwordEdit = edit()->echoMode() != QLineEdit::Normal;
        return state;
    }

    // --- the text ---
    void selection(int index, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (index != 0 || !edit()->hasSelectedText())
            return;
        *startOffset = edit()->selectionStart();
        *endOffset = edit()->selectionEnd();
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int) override { edit()->deselect(); }
    void setSelection(int, int startOffset, int endOffset) override {
        edit()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override {
        const QString all = shown();
        const int end = endOffset < 0 ? int(all.size()) : qMin(endOffset, int(all.size()));
        const int start = qBound(0, startOffset, end);
        return all.mid(start, end - start);
    }
    int characterCount() const override { return int(shown().size()); }
    QRect characterRect(int offset) const override {
        const QString all = shown();
        if (offset < 0 || offset >= all.size())
            return {};
        // Laid out from the left of the edit's text area, as a short value is.
        const QFontMetrics metrics(edit()->font());
        const QRect area = edit()->contentsRect().marginsRemoved(edit()->textMargins());
        constexpr int innerMargin = 2; // the edit's own space before its text
        const int x = area.left() + innerMargin + metrics.horizontalAdvance(all.left(offset));
        const int top = area.top() + (area.height() - metrics.height()) / 2;
        const QRect local(x, top, metrics.horizontalAdvance(all.at(offset)), metrics.height());
        return QRect(edit()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int, int endIndex) override { edit()->setCursorPosition(endIndex); }
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                             int* endOffset) const override {
        return textPiece(shown(), type, offset, -1, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override {
        return textPiece(shown(), type, offset, 0, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                            int* endOffset) const override {
        return textPiece(shown(), type, offset, 1, startOffset, endOffset);
    }

    // --- editing, as the user would: through the edit's validator ---
    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        if (edit()->isReadOnly())
            return;
        edit()->setSelection(startOffset, endOffset - startOffset);
        edit()->insert(text);
    }

private:
    // A hidden text is never told.
    QString shown() const { return edit()->echoMode() == QLineEdit::Normal ? edit()->text() : QString(); }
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
    if (className == QLatin1String(QLineEdit::staticMetaObject.className()))
        return new LineEditAccessible(static_cast<QLineEdit*>(object));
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

/*
 * An event filter on a QLineEdit that sends every way of putting text in — the paste key, the
 * context menu's Paste, middle-click selection, drops and input-method commits — through one
 * check. The check takes the edit's text with the new text put in and refuses it if it is longer
 * than maxLength or Invalid to the edit's validator. A refusal goes to the optional refused
 * callback, queued when it comes from a drop; accepted text goes in through the edit's own insert.
 * It also swallows Alt, Ctrl or Meta keys that would otherwise type a character. The guard is a
 * child of the edit and is deleted with it.
 */
#include "EntryGuard.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QValidator>

namespace {

// The line edit's own commands that come with Ctrl (select all, undo, copy...).
bool isEditCommand(const QKeyEvent* event) {
    static constexpr QKeySequence::StandardKey commands[] = {
        QKeySequence::SelectAll,
        QKeySequence::Undo,
        QKeySequence::Redo,
        QKeySequence::Copy,
        QKeySequence::Cut,
        QKeySequence::Delete,
        QKeySequence::Backspace,
        QKeySequence::DeleteStartOfWord,
        QKeySequence::DeleteEndOfWord,
        QKeySequence::DeleteEndOfLine,
        QKeySequence::DeleteCompleteLine,
        QKeySequence::MoveToStartOfLine,
        QKeySequence::MoveToEndOfLine,
        QKeySequence::SelectStartOfLine,
        QKeySequence::SelectEndOfLine,
        QKeySequence::MoveToNextChar,
        QKeySequence::MoveToPreviousChar,
    };
    for (const QKeySequence::StandardKey command : commands)
        if (event->matches(command))
            return true;
    return false;
}

// Alt, Ctrl or Meta alone with a key that would type a character. Ctrl+Alt and
// the group switch are how AltGr arrives, so their characters are the user's.
bool isMissedCommand(const QKeyEvent* event) {
    if (isEditCommand(event))
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::GroupSwitchModifier)
        return false;
    if ((modifiers & Qt::ControlModifier) && (modifiers & Qt::AltModifier))
        return false;
    if (!(modifiers & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    const QString text = event->text();
    // Only a printable first character counts: Alt+A arriving with text "a" is swallowed, so no
    // "a" is typed.
    return !text.isEmpty() && text.at(0).isPrint();
}

// The standard menu's Paste: named so by newer Qt versions, and in any version
// the action of the line edit's own text for it, shortcut after a tab.
bool isPasteAction(const QAction* action) {
    // tr uses the QLineEdit context, so the Paste text is matched in the current translation.
    return action->objectName() == QLatin1String("edit-paste") ||
           action->text().section(u'\t', 0, 0) == QLineEdit::tr("&Paste");
}

} // namespace

EntryGuard::EntryGuard(QLineEdit* edit, Options options)
    : QObject(edit), edit_(edit), options_(std::move(options)) {
}

EntryGuard* EntryGuard::Install(QLineEdit* edit, Options options) {
    auto* guard = new EntryGuard(edit, std::move(options));
    edit->installEventFilter(guard);
    return guard;
}

QString EntryGuard::prepared(QString text) const {
    // Trimming happens before judge, so the text that is judged is the text that gets inserted.
    return options_.trimBlanks ? text.trimmed() : text;
}

QString EntryGuard::candidate(const QString& text, int position) const {
    QString whole = edit_->text();
    // A negative position means insert at the cursor, replacing the selection as insert does:
    // "12AB" with "AB" selected and "C" pasted gives "12C". A given position, as a drop passes,
    // inserts without removing anything.
    if (position < 0) {
        position = edit_->cursorPosition();
        if (edit_->hasSelectedText()) {
            position = edit_->selectionStart();
            whole.remove(position, edit_->selectedText().size());
        }
    }
    whole.insert(qBound(0, position, int(whole.size())), text);
    return whole;
}

std::optional<EntryGuard::Refusal> EntryGuard::judge(const QString& text, int position) const {
    QString whole = candidate(text, position);
    if (whole.size() > edit_->maxLength())
        return Refusal::TooLong;
    if (const QValidator* validator = edit_->validator()) {
        // Intermediate passes; only Invalid refuses. The validator's changes to whole are not
        // kept.
        int cursor = 0;
        if (validator->validate(whole, cursor) == QValidator::Invalid)
            return Refusal::NotAccepted;
    }
    return std::nullopt;
}

void EntryGuard::tell(Refusal refusal, bool later) {
    if (!options_.refused)
        return;
    if (!later) {
        options_.refused(refusal);
        return;
    }
    // The queued call reaches the callback from the event loop, after the drop handling has
    // returned.
    QMetaObject::invokeMethod(
        this, [this, refusal] { options_.refused(refusal); }, Qt::QueuedConnection);
}

void EntryGuard::takeWhole(QString text) {
    // A read-only or disabled edit takes nothing, and the callback is not told of a refusal.
    if (edit_->isReadOnly() || !edit_->isEnabled())
        return;
    text = prepared(text);
    if (const auto refusal = judge(text)) {
        tell(*refusal, false);
        return;
    }
    // The edit's own insertion, so that its validator gives the text its form
    // (hex digits upper-cased) and undo knows the step.
    edit_->insert(text);
}

bool EntryGuard::keyPress(QKeyEvent* event) {
    // The paste key is consumed whether the text is taken or refused, so the edit's own paste
    // never runs.
    if (event->matches(QKeySequence::Paste)) {
        takeWhole(QGuiApplication::clipboard()->text());
        return true;
    }
    return isMissedCommand(event);
}

bool EntryGuard::drop(QDropEvent* event) {
    // A text moved within the edit keeps its length.
    if (event->source() == edit_ || !event->mimeData()->hasText())
        return false;
    const QString text = prepared(event->mimeData()->text());
    const int position = edit_->cursorPositionAt(event->position().toPoint());
    const auto refusal = judge(text, position);
    if (refusal) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        // Ends the edit's drag caret as a drag that left it does.
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(edit_, &leave);
        tell(*refusal, true);
        return true;
    }
    // When trimming changed nothing, the edit handles the drop itself. Otherwise the trimmed text
    // is inserted at the drop position.
    if (text == event->mimeData()->text())
        return false;
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(edit_, &leave);
    edit_->deselect();
    edit_->setCursorPosition(position);
    edit_->insert(text);
    // CopyAction tells the drag source that the text was copied, so it does not remove it as a
    // move would.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

bool EntryGuard::inputMethod(QInputMethodEvent* event) {
    // An event without committed text, such as a pre-edit update, goes to the edit unjudged.
    if (event->commitString().isEmpty())
        return false;
    const auto refusal = judge(event->commitString());
    if (!refusal)
        return false;
    tell(*refusal, false);
    return true;
}

// The edit's own menu with its Paste judged as every other paste.
void EntryGuard::showContextMenu(QContextMenuEvent* event) {
    QMenu* menu = edit_->createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        if (!isPasteAction(action))
            continue;
        // Every connection of this Paste's triggered signal is removed, so only the judged paste
        // runs.
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this,
                [this] { takeWhole(QGuiApplication::clipboard()->text()); });
    }
    // popup does not block; the menu deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

bool EntryGuard::eventFilter(QObject* watched, QEvent* event) {
    if (watched != edit_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        return keyPress(static_cast<QKeyEvent*>(event));
    case QEvent::ContextMenu:
        showContextMenu(static_cast<QContextMenuEvent*>(event));
        return true;
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        QClipboard* clipboard = QGuiApplication::clipboard();
        // Middle-click paste is handled only where the system has a selection clipboard; elsewhere
        // the release goes to the edit.
        if (mouse->button() != Qt::MiddleButton || !clipboard->supportsSelection())
            return false;
        // Deselecting first makes the text go in at the cursor rather than replacing the
        // selection.
        edit_->deselect();
        takeWhole(clipboard->text(QClipboard::Selection));
        return true;
    }
    case QEvent::Drop:
        return drop(static_cast<QDropEvent*>(event));
    case QEvent::InputMethod:
        return inputMethod(static_cast<QInputMethodEvent*>(event));
    default:
        return false;
    }
}

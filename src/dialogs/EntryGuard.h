#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QContextMenuEvent;
class QDropEvent;
class QInputMethodEvent;
class QKeyEvent;
class QLineEdit;

// Stands between a line edit and every text that reaches it at once, so that
// such a text is taken whole or not at all. A paste (Ctrl+V, Shift+Insert, the
// context menu, the middle button), a drop or an input method's commit that
// would not fit the edit's typing limit, or that the edit's validator refuses,
// changes nothing: the edit itself would cut it at the limit without a word, and
// a cut serial number or value means another one.
//
// A key chord with Alt, Ctrl or Meta that no shortcut took types nothing into
// the edit: it is a command that missed, never a character. Ctrl+Alt and the
// group switch, which AltGr sends, keep their characters.
class EntryGuard : public QObject {
    Q_OBJECT
public:
    enum class Refusal {
        TooLong,     // longer than the edit's typing limit
        NotAccepted, // a character the edit's validator refuses
    };
    struct Options {
        // Blanks around a pasted or dropped text are dropped before it is judged.
        bool trimBlanks = false;
        // Told why a text was refused; a refused drop is told once the drag has
        // ended, so that no dialog runs inside it.
        std::function<void(Refusal)> refused;
    };

    // Guards `edit` for as long as it exists.
    static EntryGuard* Install(QLineEdit* edit, Options options);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EntryGuard(QLineEdit* edit, Options options);

    // The text the edit would hold with `text` put in place of its selection, or
    // at `position` when one is given.
    QString candidate(const QString& text, int position = -1) const;
    // Judges the text as a whole; nothing when it may go in.
    std::optional<Refusal> judge(const QString& text, int position = -1) const;
    // Puts a pasted text in at the cursor when it passes, else tells why not.
    void takeWhole(QString text);
    void tell(Refusal refusal, bool later);
    QString prepared(QString text) const;

    bool keyPress(QKeyEvent* event);
    bool drop(QDropEvent* event);
    bool inputMethod(QInputMethodEvent* event);
    void showContextMenu(QContextMenuEvent* event);

    QPointer<QLineEdit> edit_;
    Options options_;
};

#pragma once

#include "DialogCodes.h"

#include <QHash>
#include <QMessageBox>
#include <QPointer>

class ListIni;

// The standard message box with the language's title and button captions.
//
// Every button closes the box with its own result number; the close box always
// gives Cancel's result. Help calls up a help system that this program does not
// have, so it leaves the box open. Escape presses Cancel, else No, else OK, and
// nothing when none of them is shown. Enter presses the button of `defaultResult`
// when it is shown, else OK, else Yes, else Retry.
class LocalizedMessageBox : public QMessageBox {
    Q_OBJECT
public:
    LocalizedMessageBox(const ListIni& language, const QString& text, int kind, quint16 buttons,
                        QWidget* anchor = nullptr, int defaultResult = Dialog::ResultNone);

    // The result number of the button that closed the box (Cancel's for the close box).
    int resultNumber() const;
    // The button that stands for the given result number, or null.
    QPushButton* buttonFor(int result) const;
    QPushButton* localizedEscapeButton() const { return escape_; }

    // Where the box goes: centred over the anchor's outer frame, not kept on screen.
    static QPoint centredOver(const QRect& anchorFrame, const QSize& boxFrame);
    // Where the box is shown: centred over its anchor's window, inside the available
    // area of that window's screen.
    static QPoint placeOver(const QWidget* anchor, const QSize& boxFrame);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHash<QAbstractButton*, int> results_;
    QPushButton* escape_ = nullptr;
    QPushButton* help_ = nullptr;
    QPointer<QWidget> anchor_;
    bool closedByBox_ = false;
};

// Builds the box, shows it modally over `anchor` and returns the result number.
int ExecLocalizedDialog(const ListIni& language, const QString& text, int kind, quint16 buttons,
                        QWidget* anchor, int defaultResult = Dialog::ResultNone);

// A message with its details as a paragraph of their own below it (the file and
// the system's reason, the transfer's particulars); the message alone without any.
QString WithDetails(const QString& text, const QString& details);

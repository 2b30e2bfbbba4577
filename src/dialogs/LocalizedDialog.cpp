#include "LocalizedDialog.h"

#include "WindowPlacement.h"
#include "lang/Listini.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>

namespace {

struct ButtonRow {
    quint16 flag;
    const char* captionKey;
    int result;
};

// The buttons in the order the box shows them.
constexpr ButtonRow kButtons[] = {
    {Dialog::ButtonYes, "BUTTON-YES", Dialog::ResultYes},
    {Dialog::ButtonNo, "BUTTON-NO", Dialog::ResultNo},
    {Dialog::ButtonOk, "BUTTON-OK", Dialog::ResultOk},
    {Dialog::ButtonCancel, "BUTTON-CANCEL", Dialog::ResultCancel},
    {Dialog::ButtonAbort, "BUTTON-ABORT", Dialog::ResultAbort},
    {Dialog::ButtonRetry, "BUTTON-RETRY", Dialog::ResultRetry},
    {Dialog::ButtonIgnore, "BUTTON-IGNORE", Dialog::ResultIgnore},
    {Dialog::ButtonAll, "BUTTON-ALL", Dialog::ResultAll},
    {Dialog::ButtonNoToAll, "BUTTON-NO_TO_ALL", Dialog::ResultNoToAll},
    {Dialog::ButtonYesToAll, "BUTTON-YES_TO_ALL", Dialog::ResultYesToAll},
    {Dialog::ButtonHelp, "BUTTON-HELP", Dialog::ResultNone},
    {Dialog::ButtonClose, "BUTTON-CLOSE", Dialog::ResultClose},
};

QMessageBox::Icon iconOfKind(int kind) {
    switch (kind) {
    case Dialog::KindWarning:
        return QMessageBox::Warning;
    case Dialog::KindError:
        return QMessageBox::Critical;
    case Dialog::KindInformation:
        return QMessageBox::Information;
    case Dialog::KindConfirmation:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

const char* titleKeyOfKind(int kind) {
    switch (kind) {
    case Dialog::KindWarning:
        return "CAPTION-WARNING";
    case Dialog::KindError:
        return "CAPTION-ERROR";
    case Dialog::KindInformation:
        return "CAPTION-INFORMATION";
    case Dialog::KindConfirmation:
        return "CAPTION-CONFIRMATION";
    default:
        return nullptr;
    }
}

} // namespace

LocalizedMessageBox::LocalizedMessageBox(const ListIni& language, const QString& text, int kind,
                                         quint16 buttons, QWidget* anchor, int defaultResult)
    : QMessageBox(anchor), anchor_(anchor) {
    const QString common = QStringLiteral("COMMON");
    setIcon(iconOfKind(kind));
    setText(text);
    setTextFormat(Qt::PlainText);
    if (const char* titleKey = titleKeyOfKind(kind))
        setWindowTitle(language.LookupText(common, QString::fromLatin1(titleKey)));
    else
        setWindowTitle(QApplication::applicationDisplayName());

    for (const ButtonRow& row : kButtons) {
        if (!(buttons & row.flag))
            continue;
        // One role for all keeps them in table order on screen and keeps the box's
        // own guessing of an escape button out of play.
        QPushButton* button = addButton(language.LookupText(common, QString::fromLatin1(row.captionKey)),
                                        QMessageBox::ActionRole);
        results_.insert(button, row.result);
        if (row.flag == Dialog::ButtonHelp) {
            help_ = button;
            help_->setAutoDefault(false);
            help_->installEventFilter(this);
        }
    }
    if (results_.isEmpty()) {
        // The message box adds an OK button of its own when it is shown without
        // any; adding one and taking it away again keeps the box as asked: with
        // no button, ended only by its close box.
        QPushButton* placeholder = addButton(QMessageBox::Ok);
        removeButton(placeholder);
        delete placeholder;
    }
    // A question whose Yes would destroy something (overwriting a file) asks for No
    // as its default, so that a quick Enter keeps what is there.
    const bool asked = defaultResult != Dialog::ResultNone && buttonFor(defaultResult);
    for (const int preferred : {asked ? defaultResult : int(Dialog::ResultOk), int(Dialog::ResultOk),
                                int(Dialog::ResultYes), int(Dialog::ResultRetry)}) {
        if (QPushButton* button = buttonFor(preferred)) {
            setDefaultButton(button);
            break;
        }
    }
    for (int preferred : {Dialog::ResultCancel, Dialog::ResultNo, Dialog::ResultOk}) {
        if (QPushButton* button = buttonFor(preferred)) {
            escape_ = button;
            setEscapeButton(button);
            break;
        }
    }
}

QPushButton* LocalizedMessageBox::buttonFor(int result) const {
    if (result == Dialog::ResultNone)
        return help_;
    for (auto it = results_.constBegin(); it != results_.constEnd(); ++it)
        if (it.value() == result && it.key() != help_)
            return qobject_cast<QPushButton*>(it.key());
    return nullptr;
}

int LocalizedMessageBox::resultNumber() const {
    if (closedByBox_)
        return Dialog::ResultCancel;
    QAbstractButton* clicked = clickedButton();
    if (!clicked || clicked == help_)
        return Dialog::ResultCancel;
    return results_.value(clicked, Dialog::ResultCancel);
}

QPoint LocalizedMessageBox::centredOver(const QRect& anchorFrame, const QSize& boxFrame) {
    // Integer division truncates toward zero, also for a box wider than the anchor.
    return {anchorFrame.left() + (anchorFrame.width() - boxFrame.width()) / 2,
            anchorFrame.top() + (anchorFrame.height() - boxFrame.height()) / 2};
}

QPoint LocalizedMessageBox::placeOver(const QWidget* anchor, const QSize& boxFrame) {
    const QWidget* window = anchor->window();
    return CentredInside(window->frameGeometry(), boxFrame, AvailableArea(window));
}

void LocalizedMessageBox::showEvent(QShowEvent* event) {
    // The message box sizes itself to its text as it is shown; the place follows.
    QMessageBox::showEvent(event);
    if (!anchor_)
        return;
    const QWidget* window = anchor_->window();
    const QMargins frame = WindowFrame(this, window);
    // On a small screen the box wraps a long text into a narrow column taller
    // than the screen; as wide as the screen allows, the text needs fewer lines.
    const QSize room = RoomInside(AvailableArea(window), frame);
    if (height() > room.height() && layout() && layout()->hasHeightForWidth() && room.width() > width())
        setFixedSize(room.width(), layout()->totalHeightForWidth(room.width()));
    move(placeOver(anchor_, size().grownBy(frame)));
}

void LocalizedMessageBox::closeEvent(QCloseEvent* event) {
    // The close box gives Cancel's result whatever buttons are shown, so the
    // message box's own mapping to its escape button is bypassed.
    closedByBox_ = true;
    QDialog::closeEvent(event);
}

void LocalizedMessageBox::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        if (escape_)
            escape_->click();
        event->accept();
        return;
    }
    QMessageBox::keyPressEvent(event);
}

bool LocalizedMessageBox::eventFilter(QObject* watched, QEvent* event) {
    // The help system that Help would call up does not exist; a press of Help must
    // not close the box as every other button does, so it never becomes a click.
    if (watched == help_) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
            return true;
        default:
            break;
        }
    }
    return QMessageBox::eventFilter(watched, event);
}

int ExecLocalizedDialog(const ListIni& language, const QString& text, int kind, quint16 buttons,
                        QWidget* anchor, int defaultResult) {
    LocalizedMessageBox box(language, text, kind, buttons, anchor, defaultResult);
    box.exec();
    return box.resultNumber();
}

QString WithDetails(const QString& text, const QString& details) {
    return details.isEmpty() ? text : text + QStringLiteral("\n\n") + details;
}

// The compare marks as the main window paints them: the colours of a marked
// control, the frame around it, the tabs of pages with marks, and going to a
// marked control.
#include "CompareMark.h"
#include "Edit.h"

#include "dialogs/WindowPlacement.h"

#include <QComboBox>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QTabWidget>

namespace {

// A small square of the mark's colours for the tab of a page with marks.
QIcon markIcon() {
    QPixmap square(12, 12);
    square.fill(TfrmEdit::CompareMarkColour(false));
    QPainter painter(&square);
    QPen pen(CompareMarkFrame::Colour());
    pen.setWidth(2);
    painter.setPen(pen);
    painter.drawRect(1, 1, square.width() - 2, square.height() - 2);
    return QIcon(square);
}

} // namespace

QColor TfrmEdit::CompareMarkColour(bool inactive) {
    // Amber, far from the blue-grey of the active mode's switched-off edits; the
    // greyer amber keeps that state visible on a marked edit. The frame around a
    // marked control is what sets it apart; the fill tells it at a glance.
    return inactive ? QColor(0xE6, 0xD9, 0xA0) : QColor(0xFF, 0xE0, 0x8A);
}

QColor TfrmEdit::CompareMarkTextColour(bool enabled) {
    // The style's disabled text is too light on either amber; this grey still
    // reads as disabled beside black and keeps a contrast above 4.5:1 on both.
    return enabled ? QColor(0x00, 0x00, 0x00) : QColor(0x55, 0x55, 0x55);
}

void TfrmEdit::PaintMarkFrame(QWidget* control, bool marked) {
    auto frame = markFrames_.constFind(control);
    if (!marked) {
        if (frame != markFrames_.constEnd())
            frame.value()->hide();
        return;
    }
    if (frame == markFrames_.constEnd())
        frame = markFrames_.insert(control, new CompareMarkFrame(control));
    else if (!frame.value()->isHidden())
        return;
    frame.value()->Follow();
}

void TfrmEdit::GoToControl(QWidget* control) {
    if (!control)
        return;
    QWidget* page = control;
    while (page && pgcEdit_->indexOf(page) < 0)
        page = page->parentWidget();
    if (!page)
        return;
    pgcEdit_->setCurrentWidget(page);
    // A control that only shows a value (a switch preset, the serial number) takes
    // no focus; the focus goes to the next control that does, on the same page.
    QWidget* target = control;
    while (target &&
           !(target->isEnabled() && target->isVisibleTo(page) && (target->focusPolicy() & Qt::TabFocus)))
        target = target->nextInFocusChain() == control ? nullptr : target->nextInFocusChain();
    if (target && page->isAncestorOf(target))
        target->setFocus(Qt::OtherFocusReason);
    if (auto* scrolled = qobject_cast<QScrollArea*>(page))
        RevealInScrollArea(scrolled, control, 0);
}

// Marks behind the page not shown would go unseen; its tab carries the mark's colours.
void TfrmEdit::ShowMarkedPages() {
    for (int index = 0; index < pgcEdit_->count(); ++index)
        pgcEdit_->setTabIcon(index, PageHoldsMarks(index) ? markIcon() : QIcon());
}

bool TfrmEdit::PageHoldsMarks(int index) const {
    const QWidget* page = pgcEdit_->widget(index);
    for (auto it = compare_.Marks().cbegin(); it != compare_.Marks().cend(); ++it) {
        const QWidget* control = Control(ParamControls::nameOf(it.key()));
        if (page->isAncestorOf(control) && control->isVisibleTo(page))
            return true;
    }
    return false;
}

void TfrmEdit::PaintComboMark(QComboBox* combo, bool marked) {
    // The window's palette, with its readable disabled text, under the mark.
    QPalette palette = this->palette();
    if (marked) {
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            for (auto role : {QPalette::Button, QPalette::Base})
                palette.setColor(group, role, CompareMarkColour(false));
            for (auto role : {QPalette::ButtonText, QPalette::Text})
                palette.setColor(group, role, CompareMarkTextColour(group != QPalette::Disabled));
        }
    }
    combo->setPalette(palette);
    combo->setProperty("detvikMarked", marked);
}

void TfrmEdit::ShowCompareMark(Ctl id, const QString& tip) {
    Control(ParamControls::nameOf(id))->setToolTip(tip);
    MirrorControl(id);
}

void TfrmEdit::GoToControl(const QString& name) {
    GoToControl(Control(name));
}

// File > Compare with file...: another file is decoded beside the configuration
// shown, without changing it; the differing controls are marked and listed. The
// comparison lasts until another configuration is loaded, new or read: every edit
// meanwhile compares again, so the marks and the count stay true.
#include "Compare.h"
#include "CompareMark.h"
#include "Edit.h"

#include "dialogs/UserDialogs.h"
#include "dialogs/WindowPlacement.h"
#include "lang/TextFormat.h"
#include "params/ConfigCompare.h"
#include "params/ConversionReport.h"
#include "params/ParamCodec.h"
#include "params/ParamMap.h"

#include <QComboBox>
#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QTabWidget>
#include <cstring>

namespace {

const QString Section = QStringLiteral("COMPARE");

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

TfrmCompare& TfrmEdit::CompareWindow() {
    if (!frmCompare_)
        frmCompare_ = new TfrmCompare(this);
    return *frmCompare_;
}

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

QString TfrmEdit::CompareText(const char* key, const QStringList& values) const {
    return FormatText(LookupText(Section, QString::fromLatin1(key)), values);
}

void TfrmEdit::mnuFileCompareClick() {
    FileDialogRequest request = files_.FileDialog("TITLE-COMPARE_WITH_FILE");
    request.folder = document_.Data.FileName.isEmpty() ? files_.OpenSaveDirectory()
                                                       : QFileInfo(document_.Data.FileName).absolutePath();
    const QString chosen = dialogs_->getOpenFileName(request, this);
    if (chosen.isEmpty())
        return;
    // A name that names no file is still tried, so that the message says why.
    const QString found = FileCommands::ChosenConfigFile(chosen);
    const QString path = found.isEmpty() ? chosen : found;

    quint8 image[ProgData::ImageSize];
    FileProblem problem;
    if (!ProgData::ReadConfigFile(path, image, &problem)) {
        files_.ShowLoadFailure(path, problem);
        return;
    }
    CompareWithConfiguration(QFileInfo(path).fileName(), image);
}

void TfrmEdit::CompareWithConfiguration(const QString& name, const quint8* image) {
    CompareOther other;
    other.name = name;
    std::memcpy(other.image.data(), image, ProgData::ImageSize);
    // A configuration the program cannot show has no values to compare.
    if (!ParamMap::IsKnownProductType(other.image[ParamMap::ProductType])) {
        ShowLocalizedDialog(ProductTypeMessage(other.image[ParamMap::ProductType]).text(language_),
                            Dialog::KindError, Dialog::ButtonOk);
        return;
    }
    compareOther_ = other;
    const ShownComparison comparison = CompareWithOther();
    MarkDifferences(comparison.shown, other.name);
    const QString count = QString::number(comparison.count());
    compareStatus_ = CompareText("STATUS-DIFFERENCES_FROM_NN_NN", {other.name, count});
    SetStatusText(compareStatus_);

    const auto shownValue = [this](const QString& value) {
        return value.isEmpty() ? CompareText("TEXT-NO_VALUE") : value;
    };
    QList<TfrmCompare::Row> rows;
    for (const ParamDifference& d : comparison.shown.parameters)
        rows.append({ParamLabel(d.control, language_), shownValue(d.value), shownValue(d.otherValue),
                     ParamControls::nameOf(d.control)});
    for (const ByteDifference& b : comparison.shown.bytes)
        rows.append(
            {ByteLabel(b.offset, language_), ByteValueText(b.value), ByteValueText(b.otherValue), {}});
    QString summary = comparison.count() == 0 ? CompareText("TEXT-CONFIGURATIONS_EQUAL_NN", {other.name})
                                              : CompareText("TEXT-DIFFERENCES_NN", {count});
    if (comparison.hidden > 0)
        summary += u' ' + CompareText("TEXT-HIDDEN_DIFFERENCES_NN", {QString::number(comparison.hidden)});
    TfrmCompare& window = CompareWindow();
    window.Fill(CompareText("TITLE-COMPARE_WITH_NN", {other.name}), summary,
                {CompareText("LABEL-PARAMETER"), CompareText("LABEL-SHOWN_VALUE"),
                 CompareText("LABEL-VALUE_IN_NN", {other.name})},
                rows, LookupText(QStringLiteral("COMMON"), QStringLiteral("BUTTON-CLOSE")),
                [this](const QString& label, const QString& value) { return LabelledValue(label, value); });
    PlaceCentred(&window);
    window.ShowModal();
    if (!window.ChosenControl().isEmpty())
        GoToControl(Control(window.ChosenControl()));
}

TfrmEdit::ShownComparison TfrmEdit::CompareWithOther() const {
    ShownComparison result;
    if (!compareOther_)
        return result;
    // Decoded anew each time, in the language of the moment, without a message
    // sink: a value the decoder corrects is not the user's business here, and its
    // byte still counts as different.
    ParamForm otherForm;
    FillParamCombos(otherForm, document_.Lists, language_);
    ConvertMemoryToForm(compareOther_->image.data(), otherForm, document_.Lists);
    // The bytes of the configuration as shown, edits included, as Save would write them.
    quint8 shown[ProgData::ImageSize];
    std::memcpy(shown, document_.Data.Image, sizeof shown);
    ConvertFormToMemory(shown, document_.Form, document_.Lists);
    const ConfigComparison all =
        CompareConfigurations(document_.Form, shown, otherForm, compareOther_->image.data(), language_);

    // A row this view hides (a service row, the external transmitter) is counted,
    // not listed or marked: the user could not find it.
    result.shown.bytes = all.bytes;
    for (const ParamDifference& d : all.parameters) {
        const bool shownRow = std::any_of(d.controls.begin(), d.controls.end(), [this](Ctl id) {
            return IsControlShown(ParamControls::nameOf(id));
        });
        if (shownRow)
            result.shown.parameters.append(d);
        else
            ++result.hidden;
    }
    return result;
}

void TfrmEdit::UpdateComparison() {
    if (!compareOther_)
        return;
    const ShownComparison comparison = CompareWithOther();
    MarkDifferences(comparison.shown, compareOther_->name);
    // The count follows while the status bar still shows it; another status (a
    // save, say) is not overwritten.
    if (!compareStatus_.isEmpty() && StatusText() == compareStatus_) {
        compareStatus_ = CompareText("STATUS-DIFFERENCES_FROM_NN_NN",
                                     {compareOther_->name, QString::number(comparison.count())});
        SetStatusText(compareStatus_);
    }
}

void TfrmEdit::MarkDifferences(const ConfigComparison& comparison, const QString& otherName) {
    const QString pattern = LookupText(Section, QStringLiteral("TEXT-OTHER_VALUE_NN_NN"));
    const QString none = LookupText(Section, QStringLiteral("TEXT-NO_VALUE"));
    QMap<Ctl, QString> marks;
    for (const ParamDifference& d : comparison.parameters) {
        const QString tip = FormatText(pattern, {otherName, d.otherValue.isEmpty() ? none : d.otherValue});
        for (const Ctl id : d.controls)
            marks.insert(id, tip);
    }
    if (marks == compareMarks_)
        return;
    // Only the controls whose mark or tip changed are painted again.
    QList<Ctl> changed;
    for (auto it = compareMarks_.cbegin(); it != compareMarks_.cend(); ++it)
        if (marks.value(it.key()) != it.value())
            changed.append(it.key());
    for (auto it = marks.cbegin(); it != marks.cend(); ++it)
        if (compareMarks_.value(it.key()) != it.value() && !changed.contains(it.key()))
            changed.append(it.key());
    compareMarks_ = marks;
    for (const Ctl id : changed) {
        Control(ParamControls::nameOf(id))->setToolTip(compareMarks_.value(id));
        MirrorControl(id);
    }
    ShowMarkedPages();
}

void TfrmEdit::ClearCompareMarks() {
    compareOther_.reset();
    compareStatus_.clear();
    MarkDifferences({}, QString());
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
    for (auto it = compareMarks_.cbegin(); it != compareMarks_.cend(); ++it) {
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

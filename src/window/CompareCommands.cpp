// File > Compare with file...: another file is decoded beside the configuration
// shown, without changing it; the differing controls are marked and listed.
#include "Compare.h"
#include "Edit.h"

#include "dialogs/UserDialogs.h"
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
#include <QTabWidget>
#include <cstring>

namespace {

const QString Section = QStringLiteral("COMPARE");

// A small square of the mark's colour for the tab of a page with marks.
QIcon markIcon() {
    QPixmap square(12, 12);
    square.fill(TfrmEdit::CompareMarkColour(false));
    QPainter painter(&square);
    painter.setPen(TfrmEdit::CompareMarkTextColour(false));
    painter.drawRect(0, 0, square.width() - 1, square.height() - 1);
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
    // greyer amber keeps that state visible on a marked edit.
    return inactive ? QColor(0xE6, 0xD9, 0xA0) : QColor(0xFF, 0xE0, 0x8A);
}

QColor TfrmEdit::CompareMarkTextColour(bool enabled) {
    // The style's disabled text is too light on either amber; this grey still
    // reads as disabled beside black and keeps a contrast above 4.5:1 on both.
    return enabled ? QColor(0x00, 0x00, 0x00) : QColor(0x55, 0x55, 0x55);
}

void TfrmEdit::mnuFileCompareClick() {
    FileDialogRequest request = FileDialog("TITLE-COMPARE_WITH_FILE");
    request.folder = Data.FileName.isEmpty() ? OpenSaveDirectory : QFileInfo(Data.FileName).absolutePath();
    const QString chosen = dialogs_->getOpenFileName(request, this);
    if (chosen.isEmpty())
        return;
    // A name that names no file is still tried, so that the message says why.
    const QString found = ChosenConfigFile(chosen);
    const QString path = found.isEmpty() ? chosen : found;
    const QString name = QFileInfo(path).fileName();

    quint8 other[ProgData::ImageSize];
    FileProblem problem;
    if (!ProgData::ReadConfigFile(path, other, &problem)) {
        ShowLoadFailure(path, problem);
        return;
    }
    // A file the program cannot show has no values to compare.
    if (!ParamMap::IsKnownProductType(other[ParamMap::ProductType])) {
        ShowLocalizedDialog(ProductTypeMessage(other[ParamMap::ProductType]).text(Language),
                            Dialog::KindError, Dialog::ButtonOk);
        return;
    }
    // Decoded without a message sink: a value the decoder corrects is not the
    // user's business here, and its byte still counts as different.
    ParamForm otherForm;
    FillParamCombos(otherForm, Lists, Language);
    ConvertMemoryToForm(other, otherForm, Lists);
    // The bytes of the configuration as shown, edits included, as Save would write them.
    quint8 shown[ProgData::ImageSize];
    std::memcpy(shown, Data.Image, sizeof shown);
    ConvertFormToMemory(shown, Form, Lists);

    const ConfigComparison comparison = CompareConfigurations(Form, shown, otherForm, other);
    MarkDifferences(comparison, name);
    const auto text = [this](const char* key, const QStringList& values = {}) {
        return FormatText(LookupText(Section, QString::fromLatin1(key)), values);
    };
    const QString count = QString::number(comparison.parameters.size() + comparison.bytes.size());
    SetStatusText(text("STATUS-DIFFERENCES_FROM_NN_NN", {name, count}));

    const auto shownValue = [&text](const QString& value) {
        return value.isEmpty() ? text("TEXT-NO_VALUE") : value;
    };
    QList<TfrmCompare::Row> rows;
    for (const ParamDifference& d : comparison.parameters)
        rows.append({ParamLabel(d.control, Language), shownValue(d.value), shownValue(d.otherValue)});
    for (const ByteDifference& b : comparison.bytes)
        rows.append({ByteLabel(b.offset, Language), ByteValueText(b.value), ByteValueText(b.otherValue)});
    TfrmCompare& window = CompareWindow();
    window.Fill(text("TITLE-COMPARE_WITH_NN", {name}),
                comparison.isEqual() ? text("TEXT-CONFIGURATIONS_EQUAL_NN", {name})
                                     : text("TEXT-DIFFERENCES_NN", {count}),
                {text("LABEL-PARAMETER"), text("LABEL-SHOWN_VALUE"), text("LABEL-VALUE_IN_NN", {name})}, rows,
                LookupText(QStringLiteral("COMMON"), QStringLiteral("BUTTON-CLOSE")));
    PlaceCentred(&window);
    window.ShowModal();
}

void TfrmEdit::MarkDifferences(const ConfigComparison& comparison, const QString& otherName) {
    ClearCompareMarks();
    const QString pattern = LookupText(Section, QStringLiteral("TEXT-OTHER_VALUE_NN_NN"));
    const QString none = LookupText(Section, QStringLiteral("TEXT-NO_VALUE"));
    for (const ParamDifference& d : comparison.parameters) {
        const QString tip = FormatText(pattern, {otherName, d.otherValue.isEmpty() ? none : d.otherValue});
        for (const Ctl id : d.controls)
            compareMarks_.insert(id, tip);
    }
    for (auto it = compareMarks_.cbegin(); it != compareMarks_.cend(); ++it) {
        Control(ParamControls::nameOf(it.key()))->setToolTip(it.value());
        MirrorControl(it.key());
    }
    ShowMarkedPages();
}

void TfrmEdit::ClearCompareMarks() {
    const QList<Ctl> marked = compareMarks_.keys();
    compareMarks_.clear();
    for (const Ctl id : marked) {
        Control(ParamControls::nameOf(id))->setToolTip(QString());
        MirrorControl(id);
    }
    ShowMarkedPages();
}

void TfrmEdit::ClearCompareMark(Ctl id) {
    // An interval's edit and units box show one value: an edit of either ends both marks.
    QList<Ctl> ended{id};
    if (const auto partner = ParamControls::of(id).partner)
        ended.append(*partner);
    bool removed = false;
    for (const Ctl control : ended) {
        if (compareMarks_.remove(control) == 0)
            continue;
        removed = true;
        Control(ParamControls::nameOf(control))->setToolTip(QString());
        MirrorControl(control);
    }
    // Runs on every keystroke; the tabs change only when a mark went.
    if (removed)
        ShowMarkedPages();
}

// Marks behind the page not shown would go unseen; its tab carries the mark's colour.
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

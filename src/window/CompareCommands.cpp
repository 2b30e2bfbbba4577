/*
 * Compares the configuration shown with another one and keeps that comparison alive.
 * CompareWithFile reads a file into an image and passes it to CompareWithConfiguration. That
 * method checks the product type, keeps a copy in other_ and compares. It then marks the controls,
 * writes the count to the status bar, fills and shows the compare window, and goes to any control
 * picked there. Update repeats the comparison and the marking after edits, and Clear ends it.
 * marks_ holds the marks as they were last painted, so only changed controls are painted again.
 */
#include "CompareCommands.h"
#include "Compare.h"
#include "ConfigDocument.h"
#include "FileCommands.h"
#include "WindowMessages.h"

#include "dialogs/UserDialogs.h"
#include "lang/TextFormat.h"
#include "params/ConfigCompare.h"
#include "params/ConversionReport.h"
#include "params/ParamCodec.h"
#include "params/ParamMap.h"

#include <QFileInfo>
#include <cstring>

namespace {

// The language file section for every text of the comparison.
const QString Section = QStringLiteral("COMPARE");

} // namespace

CompareCommands::CompareCommands(ConfigDocument& document, WindowMessages& messages, FileCommands& files,
                                 Window& window)
    : document_(document), messages_(messages), files_(files), window_(window) {
}

TfrmCompare& CompareCommands::CompareWindow() {
    // The window is created once, on first use, and reused for every later comparison.
    if (!compareWindow_)
        compareWindow_ = new TfrmCompare(messages_.DialogParent());
    return *compareWindow_;
}

QString CompareCommands::Text(const char* key, const QStringList& values) const {
    return FormatText(messages_.LookupText(Section, QString::fromLatin1(key)), values);
}

void CompareCommands::CompareWithFile() {
    FileDialogRequest request = files_.FileDialog("TITLE-COMPARE_WITH_FILE");
    // The dialog opens in the folder of the file shown, or in the usual open/save folder when the
    // configuration has no file name.
    request.folder = document_.Data.FileName.isEmpty() ? files_.OpenSaveDirectory()
                                                       : QFileInfo(document_.Data.FileName).absolutePath();
    const QString chosen = messages_.Dialogs().getOpenFileName(request, messages_.DialogParent());
    if (chosen.isEmpty())
        return;
    // A name that names no file is still tried, so that the message says why.
    const QString found = FileCommands::ChosenConfigFile(chosen);
    const QString path = found.isEmpty() ? chosen : found;

    quint8 image[ProgData::ImageSize];
    FileProblem problem;
    // On a read failure the message is shown, and any earlier comparison stays as it was.
    if (!ProgData::ReadConfigFile(path, image, &problem)) {
        files_.ShowLoadFailure(path, problem);
        return;
    }
    CompareWithConfiguration(QFileInfo(path).fileName(), image);
}

void CompareCommands::CompareWithConfiguration(const QString& name, const quint8* image) {
    Other other;
    other.name = name;
    // The image is copied, so Update can decode it again later without the caller's buffer.
    std::memcpy(other.image.data(), image, ProgData::ImageSize);
    // A configuration the program cannot show has no values to compare.
    if (!ParamMap::IsKnownProductType(other.image[ParamMap::ProductType])) {
        messages_.ShowLocalizedDialog(
            ProductTypeMessage(other.image[ParamMap::ProductType]).text(messages_.Language()),
            Dialog::KindError, Dialog::ButtonOk);
        return;
    }
    // Only a configuration that passed the product type check replaces the previous one.
    other_ = other;
    const ShownComparison comparison = CompareWithOther();
    MarkDifferences(comparison.shown, other.name);
    const QString count = QString::number(comparison.count());
    status_ = Text("STATUS-DIFFERENCES_FROM_NN_NN", {other.name, count});
    messages_.SetStatusText(status_);

    // An empty value is shown as the language's no-value text, so no cell is blank.
    const auto shownValue = [this](const QString& value) {
        return value.isEmpty() ? Text("TEXT-NO_VALUE") : value;
    };
    QList<TfrmCompare::Row> rows;
    for (const ParamDifference& d : comparison.shown.parameters)
        rows.append({ParamLabel(d.control, messages_.Language()), shownValue(d.value),
                     shownValue(d.otherValue), ParamControls::nameOf(d.control)});
    // Byte rows get no control, so Enter on them cannot go anywhere.
    for (const ByteDifference& b : comparison.shown.bytes)
        rows.append({ByteLabel(b.offset, messages_.Language()),
                     ByteValueText(b.value),
                     ByteValueText(b.otherValue),
                     {}});
    // The count includes the hidden differences. For example, 3 listed rows and 2 hidden ones give
    // the summary for 5 differences, followed by the text for 2 hidden ones.
    QString summary = comparison.count() == 0 ? Text("TEXT-CONFIGURATIONS_EQUAL_NN", {other.name})
                                              : Text("TEXT-DIFFERENCES_NN", {count});
    if (comparison.hidden > 0)
        summary += u' ' + Text("TEXT-HIDDEN_DIFFERENCES_NN", {QString::number(comparison.hidden)});
    TfrmCompare& window = CompareWindow();
    window.Fill(
        Text("TITLE-COMPARE_WITH_NN", {other.name}), summary,
        {Text("LABEL-PARAMETER"), Text("LABEL-SHOWN_VALUE"), Text("LABEL-VALUE_IN_NN", {other.name})}, rows,
        messages_.LookupText(QStringLiteral("COMMON"), QStringLiteral("BUTTON-CLOSE")),
        [this](const QString& label, const QString& value) { return window_.LabelledValue(label, value); });
    messages_.PlaceCentred(&window);
    window.ShowModal();
    // This is reached only after the window has closed. An empty name means it was closed without
    // picking a parameter.
    if (!window.ChosenControl().isEmpty())
        window_.GoToControl(window.ChosenControl());
}

CompareCommands::ShownComparison CompareCommands::CompareWithOther() const {
    ShownComparison result;
    // With nothing to compare with, the result is empty and its count is 0.
    if (!other_)
        return result;
    // Decoded anew each time, in the language of the moment, without a message
    // sink: a value the decoder corrects is not the user's business here, and its
    // byte still counts as different.
    ParamForm otherForm;
    // The other form is filled from the document's lists in the language of the moment before the
    // image is decoded into it.
    FillParamCombos(otherForm, document_.Lists, messages_.Language());
    ConvertMemoryToForm(other_->image.data(), otherForm, document_.Lists);
    // The bytes of the configuration as shown, edits included, as Save would write them.
    quint8 shown[ProgData::ImageSize];
    // Starting from the loaded image keeps the bytes that StoreForm does not write at their loaded
    // values.
    std::memcpy(shown, document_.Data.Image, sizeof shown);
    document_.StoreForm(shown);
    const ConfigComparison all =
        CompareConfigurations(document_.Form, shown, otherForm, other_->image.data(), messages_.Language());

    // A row this view hides (a service row, the external transmitter) is counted,
    // not listed or marked: the user could not find it.
    result.shown.bytes = all.bytes;
    for (const ParamDifference& d : all.parameters) {
        // A difference is listed when any one of its controls is shown.
        const bool shownRow = std::any_of(d.controls.begin(), d.controls.end(), [this](Ctl id) {
            return window_.IsControlShown(ParamControls::nameOf(id));
        });
        if (shownRow)
            result.shown.parameters.append(d);
        else
            ++result.hidden;
    }
    return result;
}

void CompareCommands::Update() {
    if (!other_)
        return;
    const ShownComparison comparison = CompareWithOther();
    MarkDifferences(comparison.shown, other_->name);
    // The count follows while the status bar still shows it; another status (a
    // save, say) is not overwritten.
    if (!status_.isEmpty() && messages_.StatusText() == status_) {
        status_ = Text("STATUS-DIFFERENCES_FROM_NN_NN", {other_->name, QString::number(comparison.count())});
        messages_.SetStatusText(status_);
    }
}

void CompareCommands::MarkDifferences(const ConfigComparison& comparison, const QString& otherName) {
    const QString pattern = messages_.LookupText(Section, QStringLiteral("TEXT-OTHER_VALUE_NN_NN"));
    const QString none = messages_.LookupText(Section, QStringLiteral("TEXT-NO_VALUE"));
    QMap<Ctl, QString> marks;
    for (const ParamDifference& d : comparison.parameters) {
        // Every control of a difference gets the same tip. If two differences share a control, the
        // later one's tip replaces the earlier.
        const QString tip = FormatText(pattern, {otherName, d.otherValue.isEmpty() ? none : d.otherValue});
        for (const Ctl id : d.controls)
            marks.insert(id, tip);
    }
    // An unchanged set of marks repaints nothing, not even the page tabs.
    if (marks == marks_)
        return;
    // Only the controls whose mark or tip changed are painted again.
    QList<Ctl> changed;
    // The first loop finds controls whose mark went or whose tip changed; value() gives an empty
    // string for a missing key. The second loop adds the newly marked controls. For example, old
    // {A:"x", B:"y"} and new {B:"z", C:"w"} give A, B and C.
    for (auto it = marks_.cbegin(); it != marks_.cend(); ++it)
        if (marks.value(it.key()) != it.value())
            changed.append(it.key());
    for (auto it = marks.cbegin(); it != marks.cend(); ++it)
        if (marks_.value(it.key()) != it.value() && !changed.contains(it.key()))
            changed.append(it.key());
    marks_ = marks;
    for (const Ctl id : changed)
        window_.ShowCompareMark(id, marks_.value(id));
    window_.ShowMarkedPages();
}

void CompareCommands::Clear() {
    other_.reset();
    status_.clear();
    // An empty comparison removes every mark left on the window.
    MarkDifferences({}, QString());
}

// What assistive technology (a screen reader) is told about the main window: the
// names and descriptions of the parameter controls, the names of the page tabs, and
// the status text spoken when a transfer has ended.
//
// A screen reader speaks a control's name, value and description when the control
// takes the focus. Disabled controls never take it, so what they show is told with
// a control that does: a switch preset with the override value beside it, every
// other disabled control with its page's tab, whose description a screen reader
// tells when asked where the focus is; the tab's name stays the page's title.
#include "Edit.h"

#include "accessibility/AccessibleText.h"
#include "accessibility/StatusNotice.h"
#include "lang/TextFormat.h"

#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {

const QString Common = QStringLiteral("COMMON");
const QString SettingsPage = QStringLiteral("TAB_1");

// The headings of the settings group's two columns.
const QString PresetHeading = QStringLiteral("lblPIR_ReadOfSwitches");
const QString OverrideHeading = QStringLiteral("lblPIR_Override");

} // namespace

const TfrmEdit::SettingsRowParts* TfrmEdit::SettingsRowOf(Ctl id) const {
    for (const SettingsRowParts& row : settingsRows_)
        if (row.preset == id || row.overrideControl == id)
            return &row;
    return nullptr;
}

QString TfrmEdit::JoinedParts(QStringList parts) const {
    if (parts.isEmpty())
        return {};
    QString joined = parts.takeFirst();
    const QString format = LookupText(Common, QStringLiteral("TEXT-JOINED_PARTS_NN_NN"));
    for (const QString& part : parts)
        joined = FormatText(format, {joined, part});
    return joined;
}

QString TfrmEdit::LabelledValue(const QString& label, const QString& value) const {
    return FormatText(LookupText(Common, QStringLiteral("TEXT-LABELLED_VALUE_NN_NN")), {label, value});
}

// The label the row of a control shows: a units box has its interval's, a switch
// preset its override value's.
QString TfrmEdit::RowLabelText(Ctl id) const {
    const ParamControl& c = ParamControls::of(id);
    if (c.label.name)
        return AccessibleName(qobject_cast<QLabel*>(Control(QString::fromLatin1(c.label.name)))->text());
    if (c.partner)
        return RowLabelText(*c.partner);
    if (const SettingsRowParts* row = SettingsRowOf(id))
        return RowLabelText(row->overrideControl);
    return {};
}

QString TfrmEdit::AccessibleControlName(Ctl id) const {
    const QString label = RowLabelText(id);
    // A units box shares its interval's row; it is named as that value's unit,
    // so that the two are not told by one name.
    if (const ParamControl& c = ParamControls::of(id); c.partner && c.kind() == ControlKind::Combo)
        return FormatText(LookupText(Common, QStringLiteral("TEXT-UNIT_OF_NN")), {label});
    const SettingsRowParts* row = SettingsRowOf(id);
    if (!row)
        return label;
    // The two values of a row differ only by their column.
    const QString heading =
        qobject_cast<QLabel*>(Control(row->preset == id ? PresetHeading : OverrideHeading))->text();
    return FormatText(LookupText(SettingsPage, QStringLiteral("TEXT-CONTROL_IN_COLUMN_NN_NN")),
                      {label, AccessibleName(heading)});
}

QString TfrmEdit::AccessibleControlDescription(Ctl id) const {
    QStringList parts;
    if (const SettingsRowParts* row = SettingsRowOf(id)) {
        if (row->dip)
            parts.append(AccessibleName(row->dip->text()));
        const QString preset = document_.Form.text(row->preset).trimmed();
        if (row->overrideControl == id && !preset.isEmpty())
            parts.append(
                LabelledValue(AccessibleName(qobject_cast<QLabel*>(Control(PresetHeading))->text()), preset));
    }
    // The other file's value, which only a tool tip shows otherwise.
    if (IsMarked(id))
        parts.append(compare_.Marks().value(id));
    return JoinedParts(parts);
}

// The page's title, and whether it holds compare marks: short, since a screen
// reader says it whenever the tabs take the focus.
QString TfrmEdit::AccessiblePageName(int index) const {
    const QString title = AccessibleName(pgcEdit_->tabText(index));
    return PageHoldsMarks(index) ? FormatText(LookupText(QStringLiteral("COMPARE"),
                                                         QStringLiteral("TEXT-PAGE_HOLDS_DIFFERENCES_NN")),
                                              {title})
                                 : title;
}

// What the page's disabled controls show, except the switch presets that their
// override values tell: the tab's description, which a screen reader tells when
// asked where the focus is (and the tab's tool tip shows).
QString TfrmEdit::AccessiblePageDescription(int index) const {
    QStringList parts;
    const QWidget* page = pgcEdit_->widget(index);
    for (const ParamControl& c : ParamControls::all()) {
        const QWidget* control = Control(QString::fromLatin1(c.name));
        if (control->isEnabled() || !page->isAncestorOf(control) || !control->isVisibleTo(page))
            continue;
        // A preset is told with its override value while that takes the focus.
        const SettingsRowParts* row = SettingsRowOf(c.id);
        const QString value = document_.Form.text(c.id).trimmed();
        if ((row && row->preset == c.id &&
             Control(ParamControls::nameOf(row->overrideControl))->isEnabled()) ||
            value.isEmpty())
            continue;
        parts.append(LabelledValue(AccessibleControlName(c.id), value));
    }
    return JoinedParts(parts);
}

// Names follow the language: ApplyLanguage calls this after setting the texts.
void TfrmEdit::NameParamControls() {
    for (const ParamControl& c : ParamControls::all()) {
        QWidget* widget = Control(QString::fromLatin1(c.name));
        const QString name = AccessibleControlName(c.id);
        if (widget->accessibleName() != name)
            widget->setAccessibleName(name);
        DescribeParamControl(c.id);
    }
    NamePages();
}

void TfrmEdit::UpdateAccessibleTexts(Ctl id) {
    DescribeParamControl(id);
    // Decoding a configuration changes every control at once; the tabs are named
    // once afterwards, rather than flooding a screen reader with a name per control.
    if (!pageNamesPending_) {
        pageNamesPending_ = true;
        QTimer::singleShot(0, this, [this] {
            pageNamesPending_ = false;
            NamePages();
        });
    }
}

// A screen reader speaks a changed description of the control it is on, so an
// unchanged one is not set again.
void TfrmEdit::DescribeParamControl(Ctl id) {
    const auto describe = [this](Ctl control) {
        QWidget* widget = Control(ParamControls::nameOf(control));
        const QString description = AccessibleControlDescription(control);
        if (widget->accessibleDescription() != description)
            widget->setAccessibleDescription(description);
    };
    describe(id);
    // A preset's value is part of its override value's description.
    if (const SettingsRowParts* row = SettingsRowOf(id); row && row->preset == id)
        describe(row->overrideControl);
}

void TfrmEdit::NamePages() {
    for (int index = 0; index < pgcEdit_->count(); ++index) {
        const QString name = AccessiblePageName(index);
        if (pgcEdit_->tabBar()->accessibleTabName(index) != name)
            pgcEdit_->tabBar()->setAccessibleTabName(index, name);
        const QString description = AccessiblePageDescription(index);
        if (pgcEdit_->tabToolTip(index) != description)
            pgcEdit_->setTabToolTip(index, description);
    }
}

// ---------------------------------------------------------------------------
// The status text spoken

void TfrmEdit::AnnounceStatusText() {
    statusText_->announce();
}

#include "ParamForm.h"

#include <utility>

QString ControlState::currentText() const {
    if (kind == ControlKind::Edit)
        return text;
    return index >= 0 && index < items.size() ? items.at(index) : QString();
}

ParamForm::ParamForm(QObject* parent) : QObject(parent) {
    for (const ParamControl& c : ParamControls::all()) {
        ControlState state;
        state.id = c.id;
        state.name = QString::fromLatin1(c.name);
        state.kind = c.kind();
        if (c.maxLength > 0)
            state.maxLength = c.maxLength;
        state.enabled = c.enabled;
        controls_.append(state);
    }
}

QStringList ParamForm::controlNames() const {
    QStringList names;
    for (const ControlState& c : controls_)
        names.append(c.name);
    return names;
}

Ctl ParamForm::idOf(const QString& name) {
    const std::optional<Ctl> id = ParamControls::byName(name);
    // A name from outside that no control has is a programming error: stop here,
    // in every build type, rather than act on some other control.
    if (!id)
        qFatal("ParamForm: no parameter control is named \"%s\"", qPrintable(name));
    return *id;
}

void ParamForm::setText(Ctl id, const QString& text) {
    ControlState& c = mutableControl(id);
    if (c.kind != ControlKind::Edit || c.text == text)
        return; // like an edit, an unchanged text fires no change event
    // A failed change check puts back the text the edit held before the change.
    const QString previous = std::exchange(c.text, text);
    emit controlChanged(id);
    runChangeHandler(id, previous);
}

template <typename T> void ParamForm::assign(Ctl id, T ControlState::*field, const T& value) {
    ControlState& c = mutableControl(id);
    if (c.*field == value)
        return;
    c.*field = value;
    emit controlChanged(id);
}

void ParamForm::setIndex(Ctl id, int index) {
    const qsizetype count = control(id).items.size();
    assign(id, &ControlState::index, index >= 0 && index < count ? index : -1);
}

void ParamForm::setMaxLength(Ctl id, int maxLength) {
    assign(id, &ControlState::maxLength, maxLength);
}

void ParamForm::setEnabled(Ctl id, bool enabled) {
    assign(id, &ControlState::enabled, enabled);
}

void ParamForm::setColour(Ctl id, ColourRole colour) {
    assign(id, &ControlState::colour, colour);
}

void ParamForm::refillCombo(Ctl id, const QStringList& texts) {
    ControlState& c = mutableControl(id);
    const int position = c.index;
    c.items = texts;
    c.index = position >= 0 && position < texts.size() ? position : -1;
    emit controlChanged(id);
}

void ParamForm::pickItem(Ctl id, int index) {
    setIndex(id, index);
    if (control(id).kind == ControlKind::Combo)
        runChangeHandler(id);
}

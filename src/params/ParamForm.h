#pragma once

#include "ParamControls.h"
#include "lang/LanguageMessage.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class ListIni;

// The colour an edit is painted in: the window colour, or the inactive-caption
// colour of an edit that the active mode switches off.
enum class ColourRole { Window, InactiveCaption };

// The state of one parameter control of the main window, without the widget.
struct ControlState {
    Ctl id{};
    QString name;
    ControlKind kind = ControlKind::Edit;
    QString text;          // an edit's text
    int maxLength = 32767; // an edit's maximum length for typing
    QStringList items;     // a combo box's item texts
    int index = -1;        // a combo box's item position, -1 for none
    bool enabled = true;
    ColourRole colour = ColourRole::Window;

    // An edit's text, or the text of a combo box's selected item ("" for none).
    QString currentText() const;
};

// Every parameter control of the main window as plain state, built from the
// control registry. The decoder writes it, the encoder reads it, the window mirrors
// it into its widgets and the command-line tool prints it.
//
// Setting an edit's text runs that edit's change check, as a program-set text does
// in the window; selecting an item from the program runs no handler, while
// pickItem() runs the combo box's change handler as a user's pick does.
//
// Controls are named by their Ctl enumerator; the overloads that take a name are
// for names that come from outside (tests, the command line) and stop the program
// on a name no control has, so a misspelt name never passes unnoticed.
class ParamForm : public QObject {
    Q_OBJECT
public:
    explicit ParamForm(QObject* parent = nullptr);

    // All parameter controls in decoding order; controls().at(int(id)) is control id.
    const QList<ControlState>& controls() const { return controls_; }
    QStringList controlNames() const;
    const ControlState& control(Ctl id) const { return controls_.at(int(id)); }

    QString text(Ctl id) const { return control(id).currentText(); }
    int index(Ctl id) const { return control(id).index; }
    int maxLength(Ctl id) const { return control(id).maxLength; }

    void setText(Ctl id, const QString& text);
    void setIndex(Ctl id, int index);
    void setMaxLength(Ctl id, int maxLength);
    void setEnabled(Ctl id, bool enabled);
    void setColour(Ctl id, ColourRole colour);
    // Replaces a combo box's items and keeps its position when it is still valid.
    void refillCombo(Ctl id, const QStringList& texts);
    // A user's pick: selects the item and runs the combo box's change handler.
    void pickItem(Ctl id, int index);

    // The same by name.
    static Ctl idOf(const QString& name);
    const ControlState& control(const QString& name) const { return control(idOf(name)); }
    QString text(const QString& name) const { return text(idOf(name)); }
    int index(const QString& name) const { return index(idOf(name)); }
    int maxLength(const QString& name) const { return maxLength(idOf(name)); }
    void setText(const QString& name, const QString& text) { setText(idOf(name), text); }
    void setIndex(const QString& name, int index) { setIndex(idOf(name), index); }
    void refillCombo(const QString& name, const QStringList& texts) { refillCombo(idOf(name), texts); }
    void pickItem(const QString& name, int index) { pickItem(idOf(name), index); }

    // The change handlers of the combo boxes; the active-mode pair is also run
    // directly after an image has been decoded.
    void cbbxPIR_ActiveModeChange();
    void cbbxPIR_ActiveMode_ReadChange();
    // Both active-mode handlers, as they run after an image has been decoded.
    void runActiveModeHandlers();
    void cbbxPIR_InactivityTimeUnitsChange();
    void cbbxPIR_RadioTestIntervalUnitsChange();
    void cbbxPIR_BatteryCheckIntervalUnitsChange();

    // The change checks of the edits, each given the edit it guards and the text
    // it held before the change, which a failed check puts back. setText() runs
    // the one the registry binds to the edit.
    void edtCheck_0_to_255_Value(Ctl edit, const QString& previous = {});
    void edtCheck_0_to_15_ValueChange(Ctl edit, const QString& previous = {});
    void edtCheck_0_to_65535_ValueChange(Ctl edit, const QString& previous = {});
    void edtCheck_0001_to_FFFE_ValueChange(Ctl edit, const QString& previous = {});
    void edtPIR_MotionTimeWindowChange(Ctl edit, const QString& previous = {});

    // Set while an image is decoded into the form.
    bool IsDecoding = false;

    // The two bounds an edit's range message names: those of its change check, or
    // for an edit without one what its key filter and typing limit let in.
    struct Bounds {
        QString low;
        QString high;
    };
    static Bounds rangeOf(Ctl edit);
    // The range message of an edit, in the language the caller shows it in.
    static LanguageMessage rangeMessage(Ctl edit);
    // The first edit, in decoding order, whose text is no value (IsValueText): a
    // character its key filter drops, an empty number, a battery voltage of
    // another form. Such a text is never read as a number. None when every text
    // passes.
    std::optional<Ctl> firstRefusedEdit() const;

    // The language that supplies the range message, and where a failed change
    // check sends it with the edit it guards (the window shows an error dialog,
    // the command-line tool prints it with the control's name and value). The
    // message is sent while the edit still holds the refused text, before it is reset.
    using MessageSink = std::function<void(Ctl edit, const QString& message)>;
    void setLanguage(const ListIni* language) { language_ = language; }
    void setMessageSink(MessageSink sink) { sink_ = std::move(sink); }

signals:
    // Any state of the control changed (text, items, position, length, enabled
    // state or colour).
    void controlChanged(Ctl id);

private:
    ControlState& mutableControl(Ctl id) { return controls_[int(id)]; }
    // Sets one field of a control and tells the change, unless it holds the value already.
    template <typename T> void assign(Ctl id, T ControlState::*field, const T& value);
    void runChangeHandler(Ctl id, const QString& previous = {});
    void showRangeMessage(Ctl edit);
    void checkRange(Ctl edit, int low, int high, const QString& previous);
    void restoreText(Ctl edit, const QString& previous);
    void applyIntervalUnits(Ctl units);
    void applyModeGroups(int position, bool overrides);

    QList<ControlState> controls_;
    const ListIni* language_ = nullptr;
    MessageSink sink_;
};

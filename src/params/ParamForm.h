#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class ListIni;

enum class ControlKind { Edit, Combo };

// The colour an edit is painted in: the window colour, or the inactive-caption
// colour of an edit that the active mode switches off.
enum class ColourRole { Window, InactiveCaption };

// The state of one parameter control of the main window, without the widget.
struct ControlState {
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

// Every parameter control of the main window as plain state, keyed by the
// control's name. The decoder writes it, the encoder reads it, the window mirrors
// it into its widgets and the command-line tool prints it.
//
// Setting an edit's text runs that edit's change check, as a program-set text does
// in the window; selecting an item from the program runs no handler, while
// pickItem() runs the combo box's change handler as a user's pick does.
class ParamForm : public QObject {
    Q_OBJECT
public:
    explicit ParamForm(QObject* parent = nullptr);

    // All parameter controls in decoding order.
    const QList<ControlState>& controls() const { return controls_; }
    QStringList controlNames() const;
    bool contains(const QString& name) const { return byName_.contains(name); }
    const ControlState& control(const QString& name) const;

    QString text(const QString& name) const { return control(name).currentText(); }
    int index(const QString& name) const { return control(name).index; }
    int maxLength(const QString& name) const { return control(name).maxLength; }

    void setText(const QString& name, const QString& text);
    void setIndex(const QString& name, int index);
    void setMaxLength(const QString& name, int maxLength);
    void setEnabled(const QString& name, bool enabled);
    void setColour(const QString& name, ColourRole colour);
    // Replaces a combo box's items and keeps its position when it is still valid.
    void refillCombo(const QString& name, const QStringList& texts);
    // A user's pick: selects the item and runs the combo box's change handler.
    void pickItem(const QString& name, int index);

    // The change handlers of the combo boxes; the active-mode pair is also run
    // directly after an image has been decoded.
    void cbbxPIR_ActiveModeChange();
    void cbbxPIR_ActiveMode_ReadChange();
    void cbbxPIR_InactivityTimeUnitsChange();
    void cbbxPIR_RadioTestIntervalUnitsChange();
    void cbbxPIR_BatteryCheckIntervalUnitsChange();

    // The change checks of the edits, each given the edit it guards. setText()
    // runs the one bound to the edit; they are public so that the bindings can be
    // named and tested one by one.
    void edtCheck_0_to_255_Value(const QString& name);
    void edtCheck_0_to_15_ValueChange(const QString& name);
    void edtCheck_0_to_65535_ValueChange(const QString& name);
    void edtCheck_0001_to_FFFE_ValueChange(const QString& name);
    void edtPIR_MotionTimeWindowChange(const QString& name);

    // Set while an image is decoded into the form.
    bool IsDecoding = false;

    // The language that supplies the range message, and where a failed change
    // check sends it (the window shows an error dialog, the command-line tool
    // prints it). The message is shown before the edit is reset.
    void setLanguage(const ListIni* language) { language_ = language; }
    void setMessageSink(std::function<void(const QString& message)> sink) { sink_ = std::move(sink); }

signals:
    // Any state of the named control changed (text, items, position, length,
    // enabled state or colour).
    void controlChanged(const QString& name);

private:
    ControlState& mutableControl(const QString& name);
    // Sets one field of a control and tells the change, unless it holds the value already.
    template <typename T> void assign(const QString& name, T ControlState::*field, const T& value);
    void runChangeCheck(const QString& name);
    void showRangeMessage(const QString& low, const QString& high);
    void checkRange(const QString& name, int low, int high);
    void applyIntervalUnits(const QString& units, const QString& edit);

    QList<ControlState> controls_;
    QHash<QString, qsizetype> byName_;
    const ListIni* language_ = nullptr;
    std::function<void(const QString&)> sink_;
};

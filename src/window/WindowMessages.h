#pragma once

#include "dialogs/DialogCodes.h"
#include "lang/Listini.h"

#include <QLocale>
#include <QString>

class QWidget;
class UserDialogs;

// What every command of the main window asks of it: the texts of the language in
// use, its message dialogs and file choosers, and its status bar. The commands get
// this rather than the window, so that each sees only what it uses.
class WindowMessages {
public:
    virtual const ListIni& Language() const = 0;
    QString LookupText(const QString& section, const QString& key) const {
        return Language().LookupText(section, key);
    }

    // The one modal message dialog of the running program; returns the result
    // number of the button pressed (Dialog::Result). `defaultResult` names the
    // button Enter presses, where it is not the usual one.
    virtual int ShowLocalizedDialog(const QString& text, int kind, quint16 buttons,
                                    int defaultResult = Dialog::ResultNone) = 0;
    // Asks whether an existing file may be replaced; No is the default.
    virtual bool ConfirmReplaceFile(const QString& shownName) = 0;

    virtual void SetStatusText(const QString& text) = 0;
    virtual QString StatusText() const = 0;
    // Has a screen reader speak the status text once the window is active again.
    virtual void AnnounceStatusText() = 0;

    // The file choosers, over the window that `DialogParent` names, in the language
    // and formats of `DialogLocale`.
    virtual UserDialogs& Dialogs() const = 0;
    virtual QWidget* DialogParent() = 0;
    virtual QLocale DialogLocale() const = 0;
    // Places a window of the main window's over its middle, inside the screen.
    virtual void PlaceCentred(QWidget* window) const = 0;

protected:
    ~WindowMessages() = default;
};

#pragma once

#include <QLocale>
#include <QString>

class ListIni;
class QWidget;

// What a file chooser is prepared with before it is shown.
struct FileDialogRequest {
    QString title;
    QString filterName;    // the language's name of the file type
    QString filterPattern; // "*.pir"
    QString folder;        // initial folder
    QString fileName;      // initial file name (name part)
    // The language and formats of the chooser (dates, sizes, file types): those of
    // the language in use, which need not be the desktop's.
    QLocale locale;
};

// Every modal window the main window opens to ask or tell the user something: the
// localized message dialog, the two file choosers and the platform's own message
// boxes of start-up. The program uses QtUserDialogs; tests hand the window a
// scripted implementation that answers in advance, so no test waits on a modal window.
class UserDialogs {
public:
    enum class PlatformKind { Error, Information };

    virtual ~UserDialogs() = default;

    // The localized message dialog; returns the result number of the button pressed.
    // Enter presses the button of `defaultResult` (Dialog::Result) when it is shown,
    // or, with none given, the box's usual default.
    virtual int showMessage(const ListIni& language, const QString& text, int kind, quint16 buttons,
                            QWidget* anchor, int defaultResult) = 0;
    // The chosen path, or an empty text when the user cancelled.
    virtual QString getOpenFileName(const FileDialogRequest& request, QWidget* anchor) = 0;
    virtual QString getSaveFileName(const FileDialogRequest& request, QWidget* anchor) = 0;
    // A message box with the platform's own captions, for the messages shown
    // before any language is loaded (and for failures of the settings file).
    virtual void showPlatformMessage(PlatformKind kind, const QString& text, QWidget* anchor) = 0;
};

// The real dialogs: LocalizedMessageBox, QFileDialog and QMessageBox.
class QtUserDialogs : public UserDialogs {
public:
    int showMessage(const ListIni& language, const QString& text, int kind, quint16 buttons, QWidget* anchor,
                    int defaultResult) override;
    QString getOpenFileName(const FileDialogRequest& request, QWidget* anchor) override;
    QString getSaveFileName(const FileDialogRequest& request, QWidget* anchor) override;
    void showPlatformMessage(PlatformKind kind, const QString& text, QWidget* anchor) override;
};

#pragma once

#include "dialogs/ModalDialog.h"
#include "startup/VersionResource.h"

class ListIni;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The program's version information as the About box shows it.
struct AboutVersion {
    QString name;
    QString version;
    QString company;
    QString copyright;
};

// The About box: the program's name, version, copyright and maker, the KOB's
// identification and the contact text. It is filled anew at every opening.
class TfrmAbout : public ModalDialog<TfrmAbout> {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    QLabel* lblApplicationName = nullptr;
    QLabel* lblApplicationVersion = nullptr;
    QLabel* lblCopyright = nullptr;
    QLabel* lblCompanyName = nullptr;
    QLabel* lblKobInfo = nullptr;
    QPlainTextEdit* mmoInfo = nullptr;
    QPushButton* btnOk = nullptr;
    QLabel* imgLogo = nullptr;

    // The version texts from the version information, or, when the program carries
    // none, the application title, the not-found text and the fixed maker texts.
    static AboutVersion VersionTexts(const VersionResource* resource, const ListIni& language);
    // The language's not-found text, for a missing version and a KOB that does not answer.
    static QString NotFoundText(const ListIni& language);

    // Sets every text of the box.
    void FillTexts(const ListIni& language, const AboutVersion& version, const QString& kob);
};

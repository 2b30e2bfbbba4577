/*
 * Builds the About box's controls at fixed positions and fills their texts from a language file,
 * version texts and a KOB description. VersionTexts chooses between the version resource's fields
 * and fallbacks from the language file. FillTexts then sets the labels, the memo, the accessible
 * names and the button text. FillTexts clears the memo before filling it, so it can run again at
 * every opening.
 */
#include "About.h"

#include "accessibility/AccessibleText.h"
#include "lang/Listini.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The maker's name when the program carries no version information.
const char* const FallbackCompany = "Tarv Electronics";

// Sets only the label's position. Its size comes from setAutoSizedText, which sizes it to its
// text.
QLabel* autoSizedLabel(QWidget* parent, const char* name, int left, int top) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->move(left, top);
    return label;
}

void setAutoSizedText(QLabel* label, const QString& text) {
    label->setText(text);
    // Resizes after each new text so the label fits it. Without this, a longer text in another
    // language would be cut off at the old size.
    label->adjustSize();
}

} // namespace

TfrmAbout::TfrmAbout(QWidget* parent)
    : ModalDialog(parent,
                  Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmAbout"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);
    // The window cannot be resized, and every control is placed at absolute pixel coordinates
    // inside this 356 by 319 area.
    setFixedSize(356, 319);

    lblApplicationName = autoSizedLabel(this, "lblApplicationName", 120, 8);
    lblApplicationVersion = autoSizedLabel(this, "lblApplicationVersion", 120, 32);
    lblCopyright = autoSizedLabel(this, "lblCopyright", 120, 56);
    lblCompanyName = autoSizedLabel(this, "lblCompanyName", 120, 80);
    lblKobInfo = autoSizedLabel(this, "lblKobInfo", 120, 104);

    mmoInfo = new QPlainTextEdit(this);
    mmoInfo->setObjectName(QStringLiteral("mmoInfo"));
    mmoInfo->setGeometry(120, 131, 218, 145);
    mmoInfo->setReadOnly(true);

    btnOk = new QPushButton(this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(263, 282, 75, 25);
    btnOk->setDefault(true);
    // accept closes the modal dialog with an accepted result.
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(24, 104, 75, 75);
    // The logo stays hidden, and this code gives it no picture.
    imgLogo->setVisible(false);
}

AboutVersion TfrmAbout::VersionTexts(const VersionResource* resource, const ListIni& language) {
    if (resource)
        return {resource->fileDescription, resource->fileVersion, resource->companyName,
                resource->legalCopyright};
    return {language.LookupText(QStringLiteral("COMMON"), QStringLiteral("TEXT-APPLICATION_TITLE")),
            NotFoundText(language), QString::fromLatin1(FallbackCompany),
            VersionResource::Embedded().legalCopyright};
}

QString TfrmAbout::NotFoundText(const ListIni& language) {
    return language.LookupText(QStringLiteral("HELP-ABOUT"), QStringLiteral("TEXT-NOT_FOUND"));
}

void TfrmAbout::FillTexts(const ListIni& language, const AboutVersion& version, const QString& kob) {
    const QString helpAbout = QStringLiteral("HELP-ABOUT");
    setWindowTitle(language.LookupText(helpAbout, QStringLiteral("FORM-CAPTION_ABOUT")));
    setAutoSizedText(lblApplicationName, version.name);
    // The word is the same in every language.
    setAutoSizedText(lblApplicationVersion, QStringLiteral("Version ") + version.version);
    setAutoSizedText(lblCopyright, version.copyright);
    setAutoSizedText(lblCompanyName, version.company);
    setAutoSizedText(lblKobInfo, language.LookupText(helpAbout, QStringLiteral("TEXT-KOB_INFO")) +
                                     QLatin1Char(' ') + kob);
    // Cleared first because appendPlainText adds to whatever an earlier opening left. A contact
    // text "a~b" gives two memo lines, one per piece from SplitLines.
    mmoInfo->clear();
    for (const QString& line :
         ListIni::SplitLines(language.LookupText(helpAbout, QStringLiteral("MEMO-CONTACT"))))
        mmoInfo->appendPlainText(line);
    // Named for a screen reader, which would otherwise read only the line the
    // memo's caret is on: the whole contact text describes it.
    mmoInfo->setAccessibleName(
        AccessibleName(language.LookupText(helpAbout, QStringLiteral("TEXT-CONTACT"))));
    // Read after the loop, so the description holds every appended line, joined by line breaks.
    mmoInfo->setAccessibleDescription(AccessibleName(mmoInfo->toPlainText()));
    // The labels take no focus, so a screen reader would never reach the version:
    // they describe the box, which is told when it opens.
    setAccessibleDescription(AccessibleName(QStringList{lblApplicationName->text(), lblApplicationVersion->text(),
                                                        lblCopyright->text(), lblCompanyName->text(),
                                                        lblKobInfo->text()}
                                                .join(QLatin1String(". "))));
    btnOk->setText(language.LookupText(QStringLiteral("COMMON"), QStringLiteral("BUTTON-OK")));
}

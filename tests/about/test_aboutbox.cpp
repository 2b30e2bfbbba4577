/*
 * Checks the about box: its designed size and geometry, how FillTexts fills the caption, labels,
 * button and contact memo from a language list and version texts, what the box and its memo tell
 * assistive technology, and how VersionTexts takes its texts from embedded version information or,
 * with none, from the language. Each test builds its own TfrmAbout. The language is parsed from
 * INI text held in memory, so no file is read.
 */
#include "about/About.h"
#include "lang/Listini.h"

#include <QAccessible>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Parses INI text held in memory into a ListIni and returns it by value, so each test works on its
// own list.
ListIni languageOf(const char* text) {
    ListIni language;
    language.LoadFromBytes(QByteArray(text));
    return language;
}

// Holds only the sections and keys the box reads. COMMON supplies the OK button and the
// application title, and HELP-ABOUT the rest. In MEMO-CONTACT each tilde starts a new memo line,
// so this value gives the three lines the fill tests expect.
const char* const English = "[COMMON]\n"
                            "BUTTON-OK=OK\n"
                            "TEXT-APPLICATION_TITLE=Detvik\n"
                            "[HELP-ABOUT]\n"
                            "FORM-CAPTION_ABOUT=About Detvik\n"
                            "TEXT-KOB_INFO=KOB:\n"
                            "TEXT-NOT_FOUND=not found\n"
                            "MEMO-CONTACT=Tarv Electronics~Service line~www.example.com\n"
                            "TEXT-CONTACT=Contact\n";

} // namespace

class TestAboutBox : public QObject {
    Q_OBJECT

private slots:
    void designState_matchesTheForm();
    void fillTexts_setsEveryTextOfTheBox();
    void fillTexts_twiceDoesNotRepeatTheContactLines();
    void contactText_isNamedAndReadAsAWhole();
    void fillTexts_withoutLanguageShowsUndefinedTexts();
    void versionTexts_comeFromTheEmbeddedVersionInformation();
    void versionTexts_withoutVersionInformationUseTheFallbacks();
};

// Pins the form's designed size, font, read-only memo, geometry and hidden logo. Children are
// found by object name, so renaming a widget fails here even when its member pointer still
// compiles.
void TestAboutBox::designState_matchesTheForm() {
    TfrmAbout about;
    QCOMPARE(about.size(), QSize(356, 319));
    QCOMPARE(about.font().pointSize(), 8);
    QVERIFY(about.mmoInfo->isReadOnly());
    QCOMPARE(about.mmoInfo->geometry(), QRect(120, 131, 218, 145));
    QCOMPARE(about.btnOk->geometry(), QRect(263, 282, 75, 25));
    QVERIFY(about.imgLogo->isHidden());
    QCOMPARE(about.lblKobInfo->pos(), QPoint(120, 104));
    for (const char* name : {"lblApplicationName", "lblApplicationVersion", "lblCopyright", "lblCompanyName",
                             "lblKobInfo", "mmoInfo", "btnOk", "imgLogo"})
        QVERIFY2(about.findChild<QWidget*>(QLatin1String(name)), name);
}

void TestAboutBox::fillTexts_setsEveryTextOfTheBox() {
    const ListIni language = languageOf(English);
    TfrmAbout about;
    about.FillTexts(language, {"Detvik", "1.2.3", "Maker Ltd", "(C) Maker"}, QStringLiteral("17-1 SIMKOB"));
    QCOMPARE(about.windowTitle(), QStringLiteral("About Detvik"));
    QCOMPARE(about.lblApplicationName->text(), QStringLiteral("Detvik"));
    QCOMPARE(about.lblApplicationVersion->text(), QStringLiteral("Version 1.2.3"));
    QCOMPARE(about.lblCopyright->text(), QStringLiteral("(C) Maker"));
    QCOMPARE(about.lblCompanyName->text(), QStringLiteral("Maker Ltd"));
    QCOMPARE(about.lblKobInfo->text(), QStringLiteral("KOB: 17-1 SIMKOB"));
    QCOMPARE(about.btnOk->text(), QStringLiteral("OK"));
    QCOMPARE(about.mmoInfo->toPlainText(), QStringLiteral("Tarv Electronics\nService line\nwww.example.com"));
    // The labels size themselves to their texts.
    QVERIFY(about.lblKobInfo->width() >= about.lblKobInfo->sizeHint().width());
    // The labels take no focus: they describe the box, as a screen reader tells it.
    QCOMPARE(QAccessible::queryAccessibleInterface(&about)->text(QAccessible::Description),
             QStringLiteral("Detvik. Version 1.2.3. (C) Maker. Maker Ltd. KOB: 17-1 SIMKOB"));
}

// A screen reader would read only the line the memo's caret is on.
void TestAboutBox::contactText_isNamedAndReadAsAWhole() {
    // Empty version texts and an empty KOB text are enough here. The memo's name comes from
    // TEXT-CONTACT, and its description joins the three memo lines with single spaces.
    TfrmAbout about;
    about.FillTexts(languageOf(English), {}, QString());
    QAccessibleInterface* memo = QAccessible::queryAccessibleInterface(about.mmoInfo);
    QCOMPARE(memo->text(QAccessible::Name), QStringLiteral("Contact"));
    QCOMPARE(memo->text(QAccessible::Description),
             QStringLiteral("Tarv Electronics Service line www.example.com"));
}

// A second FillTexts must replace the memo's lines, not append to them: three tilde-separated
// parts give three blocks, not six.
void TestAboutBox::fillTexts_twiceDoesNotRepeatTheContactLines() {
    const ListIni language = languageOf(English);
    TfrmAbout about;
    about.FillTexts(language, {}, QString());
    about.FillTexts(language, {}, QString());
    QCOMPARE(about.mmoInfo->document()->blockCount(), 3);
}

// With an empty ListIni, each looked-up text becomes a marker naming its section and key. The
// version label still reads "Version 1.0.0".
void TestAboutBox::fillTexts_withoutLanguageShowsUndefinedTexts() {
    const ListIni none;
    TfrmAbout about;
    // NotFoundText gives the KOB text for a missing KOB. With no language it is a marker too, so
    // the KOB label shows two markers joined by a space.
    about.FillTexts(none, {"Detvik", "1.0.0", "c", "r"}, TfrmAbout::NotFoundText(none));
    QCOMPARE(about.windowTitle(), QStringLiteral("[HELP-ABOUT] 'FORM-CAPTION_ABOUT' IS UNDEFINED"));
    QCOMPARE(about.lblKobInfo->text(), QStringLiteral("[HELP-ABOUT] 'TEXT-KOB_INFO' IS UNDEFINED "
                                                      "[HELP-ABOUT] 'TEXT-NOT_FOUND' IS UNDEFINED"));
    QCOMPARE(about.lblApplicationVersion->text(), QStringLiteral("Version 1.0.0"));
}

void TestAboutBox::versionTexts_comeFromTheEmbeddedVersionInformation() {
    const VersionResource embedded = VersionResource::Embedded();
    QCOMPARE(embedded.fileDescription, QStringLiteral("Detvik"));
    QVERIFY(!embedded.fileVersion.isEmpty());
    QVERIFY(!embedded.companyName.isEmpty());
    QVERIFY(!embedded.legalCopyright.isEmpty());
    const AboutVersion texts = TfrmAbout::VersionTexts(&embedded, languageOf(English));
    QCOMPARE(texts.name, embedded.fileDescription);
    QCOMPARE(texts.version, embedded.fileVersion);
    QCOMPARE(texts.company, embedded.companyName);
    QCOMPARE(texts.copyright, embedded.legalCopyright);
}

void TestAboutBox::versionTexts_withoutVersionInformationUseTheFallbacks() {
    const AboutVersion texts = TfrmAbout::VersionTexts(nullptr, languageOf(English));
    QCOMPARE(texts.name, QStringLiteral("Detvik"));
    QCOMPARE(texts.version, QStringLiteral("not found"));
    QCOMPARE(texts.company, QStringLiteral("Tarv Electronics"));
    QCOMPARE(texts.copyright, VersionResource::Embedded().legalCopyright);
}

// QTEST_MAIN supplies main() with an application object. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestAboutBox)
#include "test_aboutbox.moc"

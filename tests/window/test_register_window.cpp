// The register window on a register of a few detectors, in every shipped language:
// searched from the keyboard, a detector's timeline in the order it happened, a
// recorded configuration chosen to open or compare, every control named for a
// screen reader, and the whole within a 1024x768 screen.
#include "ShippedLanguages.h"
#include "accessibility/StatusNotice.h"
#include "lang/Listini.h"
#include "register/Register.h"
#include "window/RegisterSites.h"
#include "window/RegisterWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

QByteArray configuration(char fill) {
    QByteArray bytes(256, fill);
    bytes[122] = char(25);
    return bytes;
}

RegisterEvent recorded(const QString& serial, int minute, const QByteArray& bytes, const QString& site,
                       const QString& location, RegisterEventKind kind = RegisterEventKind::Read) {
    RegisterEvent e = NewRegisterEvent(kind, serial);
    e.time = QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC).addSecs(60 * minute);
    e.outcome = QStringLiteral("done");
    e.succeeded = true;
    e.configuration = bytes;
    e.productType = 25;
    e.firmware = QStringLiteral("v1.2");
    e.site = site;
    e.location = location;
    return e;
}

QStringList column(const QTreeWidget* list, int c) {
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts.append(list->topLevelItem(i)->text(c));
    return texts;
}

// Fails the test when two of the texts share a mnemonic letter; with `everyOne`,
// also when one has none.
void verifyOwnMnemonics(const QStringList& texts, const QString& file, bool everyOne) {
    QSet<QChar> mnemonics;
    for (const QString& text : texts) {
        const qsizetype at = text.indexOf(u'&');
        const bool has = at >= 0 && at + 1 < text.size();
        QVERIFY2(has || !everyOne, qPrintable(file + QStringLiteral(": ") + text));
        if (!has)
            continue;
        const QChar letter = text.at(at + 1).toLower();
        QVERIFY2(!mnemonics.contains(letter), qPrintable(file + QStringLiteral(": ") + text));
        mnemonics.insert(letter);
    }
}

// Within a 1024x768 screen, a taskbar and the window's frame left.
void verifyFitsTheSmallScreen(const QWidget& window) {
    QVERIFY2(window.minimumSizeHint().width() <= 1000 && window.minimumSizeHint().height() <= 680,
             qPrintable(QStringLiteral("%1x%2")
                            .arg(window.minimumSizeHint().width())
                            .arg(window.minimumSizeHint().height())));
    QVERIFY(window.width() <= 1000 && window.height() <= 680);
}

} // namespace

class TestRegisterWindow : public QObject {
    Q_OBJECT

private slots:
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        reg_ = std::make_unique<Register>();
        QVERIFY(reg_->open(std::get<RegisterLocation>(
            ParseRegisterLocation(folder_->filePath(QStringLiteral("Register.sqlite")), QString()))));
        QVERIFY(reg_->record(
            {recorded("1900001234", 1, configuration('\x01'), "Harbour", "Hall"),
             recorded("1900001234", 5, configuration('\x02'), "Harbour", "Hall", RegisterEventKind::Write),
             recorded("1900005678", 2, configuration('\x03'), "Harbour", "Roof"),
             recorded("1900009999", 3, configuration('\x04'), "Depot", "Gate")}));
        language_.LoadLanguageFile(shippedLanguagePath(QStringLiteral("English-1033.lang")));
    }
    void cleanup() {
        reg_.reset();
        folder_.reset();
    }

    void searchesFromTheKeyboardAndShowsTheTimeline() {
        TfrmRegister window;
        QStringList spoken;
        connect(window.lblStatus, &StatusNotice::announced, this,
                [&spoken](const QString& text) { spoken.append(text); });
        window.Fill(*reg_, language_);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(column(window.lvDetectors, 0), (QStringList{"1900001234", "1900005678", "1900009999"}));

        // The site's name and Enter: the detectors there.
        window.edtSite->setFocus();
        QTest::keyClicks(window.edtSite, QStringLiteral("Harbour"));
        QTest::keyClick(window.edtSite, Qt::Key_Return);
        QCOMPARE(column(window.lvDetectors, 0), (QStringList{"1900001234", "1900005678"}));
        QCOMPARE(column(window.lvDetectors, 4), (QStringList{"Hall", "Roof"}));
        QVERIFY(!window.isHidden()); // Enter in a field searched; it closed nothing

        // The first detector's timeline, oldest first, the latest chosen.
        QCOMPARE(column(window.lvEvents, 1), (QStringList{"Read", "Write"}));
        QCOMPARE(window.lvEvents->currentItem(), window.lvEvents->topLevelItem(1));

        // A serial number's start narrows it further; nothing found is said.
        QTest::keyClicks(window.edtSerial, QStringLiteral("19000056"));
        QTest::keyClick(window.edtSerial, Qt::Key_Return);
        QCOMPARE(column(window.lvDetectors, 0), QStringList{"1900005678"});
        window.edtSerial->setText(QStringLiteral("2"));
        window.Search();
        QCOMPARE(window.lvDetectors->topLevelItemCount(), 0);
        QCOMPARE(window.lblStatus->text(), language_.LookupText("REGISTER", "TEXT-NOTHING_FOUND"));
        // What each search found is spoken, so that a screen reader user hears it.
        QTRY_VERIFY(spoken.contains(language_.LookupText("REGISTER", "TEXT-NOTHING_FOUND")));
        QVERIFY(!window.btnOpen->isEnabled());
    }

    void choosesARecordedConfiguration_data() {
        QTest::addColumn<bool>("compare");
        QTest::newRow("open") << false;
        QTest::newRow("compare with shown") << true;
    }
    void choosesARecordedConfiguration() {
        QFETCH(bool, compare);
        TfrmRegister window;
        window.Fill(*reg_, language_);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The first event of the first detector: the read, not the latest write.
        window.lvEvents->setCurrentItem(window.lvEvents->topLevelItem(0));
        QPushButton* button = compare ? window.btnCompare : window.btnOpen;
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(window.ChosenAction(), compare ? TfrmRegister::Choice::Compare : TfrmRegister::Choice::Open);
        QCOMPARE(window.ChosenConfiguration(), configuration('\x01'));
        QVERIFY(window.ChosenName().startsWith(QLatin1String("1900001234")));
    }

    void everyControlIsNamedAndReachedInEveryLanguage_data() {
        QTest::addColumn<QString>("file");
        for (const QString& file : shippedLanguageFiles())
            QTest::newRow(qPrintable(file)) << file;
    }
    void everyControlIsNamedAndReachedInEveryLanguage() {
        QFETCH(QString, file);
        ListIni language;
        QVERIFY(language.LoadLanguageFile(shippedLanguagePath(file)));
        TfrmRegister window;
        window.Fill(*reg_, language);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSet<QWidget*> reached;
        QWidget* start = window.edtSerial;
        QWidget* widget = start;
        do {
            reached.insert(widget);
            widget = widget->nextInFocusChain();
        } while (widget != start && reached.size() < 100);
        for (QWidget* control : std::initializer_list<QWidget*>{
                 window.edtSerial, window.edtSite, window.edtLocation, window.edtProductType,
                 window.edtFirmware, window.btnSearch, window.lvDetectors, window.lvEvents, window.btnOpen,
                 window.btnCompare, window.btnClose}) {
            QVERIFY2(reached.contains(control), qPrintable(control->objectName()));
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
            QVERIFY(accessible);
            QVERIFY2(!accessible->text(QAccessible::Name).trimmed().isEmpty(),
                     qPrintable(control->objectName()));
        }
        // Each label's mnemonic letter is its own in the dialog.
        verifyOwnMnemonics({window.lblSerial->text(), window.lblSite->text(), window.lblLocation->text(),
                            window.lblProductType->text(), window.lblFirmware->text(),
                            window.btnSearch->text(), window.lblDetectors->text(), window.lblEvents->text(),
                            window.btnOpen->text(), window.btnCompare->text(), window.btnClose->text()},
                           file, false);
        verifyFitsTheSmallScreen(window);
    }

    void sitesChooserIsNamedAndFitsInEveryLanguage_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("load");
        for (const QString& file : shippedLanguageFiles()) {
            QTest::newRow(qPrintable(file + QStringLiteral(", load"))) << file << true;
            QTest::newRow(qPrintable(file + QStringLiteral(", save"))) << file << false;
        }
    }
    // The site window's chooser of the register's sites, to load one or to save the
    // list as one: the register's sites with what it knows of them, every control
    // reached by Tab and named for a screen reader, a mnemonic of its own for each
    // label and button, and the whole within a 1024x768 screen.
    void sitesChooserIsNamedAndFitsInEveryLanguage() {
        QFETCH(QString, file);
        QFETCH(bool, load);
        ListIni language;
        QVERIFY(language.LoadLanguageFile(shippedLanguagePath(file)));
        const auto sites = reg_->sites();
        QVERIFY(sites);
        TfrmRegisterSites chooser;
        chooser.Fill(load ? TfrmRegisterSites::Purpose::Load : TfrmRegisterSites::Purpose::Save, *sites,
                     load ? QString() : QStringLiteral("Harbour"), language);
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        QCOMPARE(column(chooser.lvSites, TfrmRegisterSites::ColName), (QStringList{"Depot", "Harbour"}));
        QCOMPARE(column(chooser.lvSites, TfrmRegisterSites::ColDetectors), (QStringList{"1", "2"}));
        // Saving proposes the list's name and shows the sites of names like it.
        QCOMPARE(chooser.lvSites->topLevelItem(0)->isHidden(), !load);
        QVERIFY(chooser.btnLoadOrSave->isEnabled());
        QSet<QWidget*> reached;
        QWidget* widget = chooser.edtName;
        do {
            reached.insert(widget);
            widget = widget->nextInFocusChain();
        } while (widget != chooser.edtName && reached.size() < 100);
        for (QWidget* control : std::initializer_list<QWidget*>{chooser.edtName, chooser.lvSites,
                                                                chooser.btnLoadOrSave, chooser.btnCancel}) {
            QVERIFY2(reached.contains(control), qPrintable(control->objectName()));
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
            QVERIFY(accessible);
            const QString name = accessible->text(QAccessible::Name).trimmed();
            QVERIFY2(!name.isEmpty() && !name.contains(u'&'), qPrintable(control->objectName()));
        }
        for (int c = 0; c < TfrmRegisterSites::ColumnCount; ++c)
            QVERIFY(!chooser.lvSites->headerItem()->text(c).trimmed().isEmpty());
        verifyOwnMnemonics({chooser.lblName->text(), chooser.lblSites->text(), chooser.btnLoadOrSave->text()},
                           file, true);
        verifyFitsTheSmallScreen(chooser);
    }

private:
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<Register> reg_;
    ListIni language_;
};

QTEST_MAIN(TestRegisterWindow)
#include "test_register_window.moc"

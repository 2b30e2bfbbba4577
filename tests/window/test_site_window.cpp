// Communication > Site... driven through the main window against the simulated
// KOB's training site on a virtual clock: the list opened, a write of the whole
// site with its report, Stop, Retry failed after the KOB came back, refused rows,
// the list saved in the register and loaded from it (and the register that
// --register names for a run), and the keyboard.
#include "CommTestSupport.h"
#include "ThreadWatchingKobDriver.h"
#include "WindowFixture.h"
#include "about/About.h"
#include "accessibility/StatusNotice.h"
#include "dialogs/ComWait.h"
#include "dialogs/SelectDevice.h"
#include "params/ParamCodec.h"
#include "register/Register.h"
#include "window/RegisterSites.h"
#include "window/Site.h"
#include "window/SiteCommands.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTreeWidget>

using namespace fixture;

// Where QList's comparison finds it (a register row holds no comparison of its own).
bool operator==(const RegisterSiteRow& a, const RegisterSiteRow& b) {
    return a.serial == b.serial && a.location == b.location && a.configuration == b.configuration;
}

namespace {

const QDateTime FirstSecond(QDate(2026, 3, 15), QTime(10, 15, 0));

// A register file opened as the window opens one, for a test to fill or look into.
struct RegisterFile {
    Register reg;
    explicit RegisterFile(const QString& path) {
        QVERIFY2(reg.open(std::get<RegisterLocation>(ParseRegisterLocation(path, QString()))),
                 qPrintable(path));
    }
    QList<RegisterSiteRow> rows(const QString& site) {
        return reg.siteRows(site).value_or(QList<RegisterSiteRow>());
    }
};

// A main window on temporary folders in English, its KOB simulated on a virtual
// clock, and the site window answered by the test.
struct SiteWindow {
    Folders folders;
    ScriptedDialogs dialogs;
    std::unique_ptr<TfrmEdit> window;
    std::unique_ptr<TfrmSelectDevice> selectDevice;
    std::unique_ptr<TfrmWait> wait;
    std::unique_ptr<TfrmAbout> about;
    VirtualKobClock clock;
    std::shared_ptr<SimulatedKob> kob = std::make_shared<SimulatedKob>();
    std::shared_ptr<SimulatedKobDriver> driver = std::make_shared<SimulatedKobDriver>(kob, clock);
    std::shared_ptr<ThreadWatchingKobDriver> watched = std::make_shared<ThreadWatchingKobDriver>(driver);
    // What the select-device dialog is answered with when a row is added.
    QString entry;
    // Runs on the window's thread during each wait for the KOB in a run.
    std::function<void()> duringRun;
    QList<QUrl> opened;

    // `arguments` start the window; `ini` is Detvik.ini before it starts, and
    // `startAnswers` answer the messages the window may show as it comes up.
    explicit SiteWindow(const QStringList& arguments = {}, const QByteArray& ini = {},
                        const QList<int>& startAnswers = {}) {
        QVERIFY(QFile::copy(QStringLiteral(DETVIK_DATA_DIR "/lang/English-1033.lang"),
                            folders.data() + "English-1033.lang"));
        if (!ini.isEmpty())
            writeFile(folders.data() + "Detvik.ini", ini);
        for (const int answer : startAnswers)
            dialogs.answerMessage(answer);
        window = makeWindow(folders, dialogs, arguments, noInstallCode, [] { return FirstSecond; });
        selectDevice = std::make_unique<TfrmSelectDevice>(window.get());
        wait = std::make_unique<TfrmWait>(window.get());
        about = std::make_unique<TfrmAbout>(window.get());
        window->SetCompanionWindows(selectDevice.get(), wait.get(), about.get());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        kob->loadDefaultDetectors();
        watched->duringWait = [this] {
            if (duringRun)
                duringRun();
        };
        window->Link().setDriver(watched);
        selectDevice->setModalHook([this](TfrmSelectDevice& dialog) {
            dialog.edtSerialNumber->setText(entry);
            dialog.btnWriteOrReadClick();
            return dialog.result();
        });
        site().openUrl = [this](const QUrl& url) {
            opened.append(url);
            return true;
        };
        // The typical configuration shown, with five bursts where the site's detectors have three.
        const auto typical = SimulatedKob::typicalMemory(0x1234, 25);
        std::copy(typical.begin(), typical.end(), window->Document().Data.Image);
        ShowImageInForm(window->Document().Data.Image, window->Document().Form, window->Document().Lists);
        window->Document().Form.setText(Ctl::edtPIR_MaxBursts, QStringLiteral("5"));
    }
    ~SiteWindow() {
        about.reset();
        wait.reset();
        selectDevice.reset();
    }

    TfrmSite& site() { return window->Site().SiteWindow(); }
    // Opens the site window and runs `user` in it, as the user would while it is shown.
    void inSiteWindow(const std::function<void(TfrmSite&)>& user) {
        site().setModalHook([&user](TfrmSite& shown) {
            shown.show();
            user(shown);
            return int(QDialog::Rejected);
        });
        window->MenuAction(QStringLiteral("mnuCommSite"))->trigger();
    }
    // The training site's list and its configuration in a folder of their own.
    QString trainingList() {
        const QString folder = folders.root.filePath("lists");
        QDir().mkpath(folder);
        for (const char* name : {"training-site.txt", "corridor.pir"})
            QFile::copy(QStringLiteral(DETVIK_DATA_DIR "/examples/") + name, folder + u'/' + name);
        return folder + "/training-site.txt";
    }
    // The register's chooser answered by `user`, shown; its result is the chooser's.
    void inChooser(const std::function<void(TfrmRegisterSites&)>& user) {
        window->Site().RegisterSitesWindow().setModalHook([user](TfrmRegisterSites& chooser) {
            chooser.show();
            user(chooser);
            const int result = chooser.result();
            chooser.hide();
            return result;
        });
    }
    // The rows of the list as the register keeps them.
    QList<RegisterSiteRow> listedRows() {
        QList<RegisterSiteRow> rows;
        for (const SiteRow& row : window->Site().Rows())
            rows.append({row.serial, row.location, row.configuration});
        return rows;
    }
    QString registerFile() const { return folders.config() + "Register.sqlite"; }
    QString cellText(int row, int column) { return site().tblSite->item(row, column)->text(); }
    QStringList column(int column) {
        QStringList texts;
        for (int row = 0; row < site().tblSite->rowCount(); ++row)
            texts.append(cellText(row, column));
        return texts;
    }
    // The detectors the KOB was asked about since `from`, by their addresses.
    QSet<quint16> addressed(qsizetype from = 0) const {
        QSet<quint16> serials;
        for (qsizetype i = from; i < kob->payloads.size(); ++i) {
            const QByteArray& payload = kob->payloads.at(i);
            if (payload.size() >= 19 && payload.startsWith('Q'))
                serials.insert(quint16(payload.mid(5, 6).toUInt(nullptr, 16)));
        }
        return serials;
    }
};

} // namespace

class TestSiteWindow : public QObject {
    Q_OBJECT
private slots:
    // The whole training site written: every row tells its detector's result, the
    // report is saved and opens in the browser.
    void writeAll_trainingSite() {
        SiteWindow w;
        const QString list = w.trainingList();
        w.dialogs.answerFile(list);
        w.dialogs.answerMessage(Dialog::ResultNo); // each detector keeps its unit id code
        QStringList detectorTexts;
        QStringList phases;
        w.duringRun = [&w, &detectorTexts, &phases] {
            const QString text = w.site().lblDetector->text();
            if (!text.isEmpty() && (detectorTexts.isEmpty() || detectorTexts.last() != text))
                detectorTexts.append(text);
            // The current detector's phase as the wait window of a single write tells
            // it, its bar at the step it names.
            const QString phase = w.site().lblPhase->text();
            const QProgressBar* bar = w.site().pbDetector;
            if (!phase.isEmpty()) {
                QVERIFY2(
                    phase.endsWith(QStringLiteral(": step %1 of %2").arg(bar->value()).arg(bar->maximum())),
                    qPrintable(phase));
                if (!phases.contains(phase.section(u':', 0, 0)))
                    phases.append(phase.section(u':', 0, 0));
            }
            // A run cannot be left, nor the program: the window stays.
            QVERIFY(!w.site().close());
            QVERIFY(!w.window->close());
            QVERIFY(!w.site().btnReadAll->isEnabled());
        };
        QStringList detectorsSpoken;
        QStringList endSpoken;
        w.inSiteWindow([&w, &detectorsSpoken, &endSpoken](TfrmSite& site) {
            site.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&site));
            site.lblDetector->setPacing(0);
            site.lblStatus->setPacing(0);
            QObject::connect(site.lblDetector, &StatusNotice::announced,
                             [&detectorsSpoken](const QString& text) { detectorsSpoken.append(text); });
            QObject::connect(site.lblStatus, &StatusNotice::announced,
                             [&endSpoken](const QString& text) { endSpoken.append(text); });
            site.btnOpenList->click();
            QCOMPARE(site.tblSite->rowCount(), 12);
            QCOMPARE(site.windowTitle(), QStringLiteral("Site: training-site"));
            // The list that came is said.
            QTRY_COMPARE(endSpoken, QStringList{"training-site opened: 12 detectors."});
            endSpoken.clear();
            // Idle, the bars are named by what they will show.
            QCOMPARE(QAccessible::queryAccessibleInterface(site.pbSite)->text(QAccessible::Name),
                     QStringLiteral("Detectors done"));
            QCOMPARE(QAccessible::queryAccessibleInterface(site.pbDetector)->text(QAccessible::Name),
                     QStringLiteral("Current detector"));
            site.btnWriteAll->click();
            QTRY_VERIFY(!endSpoken.isEmpty() && endSpoken.last().contains(QStringLiteral("succeeded")));
        });
        // The detectors are spoken as they come, their results on the status line,
        // and the run's end last.
        QVERIFY(!detectorsSpoken.isEmpty());
        QCOMPARE(detectorsSpoken.last(), QStringLiteral("Detector 12 of 12: 1900005001 (Server room)"));
        QVERIFY2(endSpoken.last().startsWith(QStringLiteral("7 succeeded, 5 failed, 0 not run.")),
                 qPrintable(endSpoken.last()));
        for (const QString& spoken : endSpoken.mid(0, endSpoken.size() - 1))
            QVERIFY2(spoken.startsWith(QStringLiteral("Detector ")) && spoken.contains(QStringLiteral("): ")),
                     qPrintable(spoken));
        QCOMPARE(w.column(TfrmSite::ColResult),
                 (QStringList{"Written and checked", "Written and checked", "Other product type",
                              "Written and checked", "Written and checked", "Written and checked",
                              "Written and checked", "Written and checked", "Other product type",
                              "Other product type", "No answer", "Holds other values"}));
        // The run talked to the KOB on its own thread only.
        QVERIFY(w.kob->count(SimulatedKob::Command::Params) > 0);
        QCOMPARE(w.watched->callsOnApplicationThread(), QStringList());
        QCOMPARE(w.column(TfrmSite::ColConfiguration).mid(0, 3),
                 (QStringList{"corridor.pir", "shown configuration", "shown configuration"}));
        QCOMPARE(w.cellText(0, TfrmSite::ColProductType), QStringLiteral("25 PIR"));
        QCOMPARE(w.cellText(0, TfrmSite::ColHistoryEntry),
                 QStringLiteral("20260315-101500-before-write.pir"));
        QCOMPARE(detectorTexts.first(), QStringLiteral("Detector 1 of 12: 1900001234 (Entrance hall)"));
        QCOMPARE(phases, (QStringList{"Keeping the detector's current configuration",
                                      "Writing the configuration", "Checking what the detector stored"}));
        QCOMPARE(detectorTexts.last(), QStringLiteral("Detector 12 of 12: 1900005001 (Server room)"));
        // The corridor file's alarm delay went to its rows, the shown bursts to the others.
        QCOMPARE(w.kob->detector(0x2001).memory[63], quint8(20));
        QCOMPARE(w.kob->detector(0x2003).memory[21], quint8(5));
        QCOMPARE(w.kob->detector(0x2001).memory[16], quint8(0x20));
        QCOMPARE(w.window->StatusText(), QStringLiteral("7 succeeded, 5 failed, 0 not run."));
        // The one question of the run offers No first: Enter keeps every detector's code.
        QCOMPARE(w.dialogs.messages.size(), 1);
        QVERIFY(w.dialogs.messages[0].text.contains(QStringLiteral("unit id code")));
        QCOMPARE(w.dialogs.messages[0].defaultResult, int(Dialog::ResultNo));

        const auto report = w.window->Site().LastReport();
        QVERIFY(report.has_value());
        QCOMPARE(QFileInfo(report->html).absolutePath(), QDir(w.folders.config() + "Reports").absolutePath());
        QCOMPARE(QFileInfo(report->html).fileName(), QStringLiteral("20260315-101500-training-site.html"));
        QVERIFY(QFileInfo::exists(report->csv));
        w.inSiteWindow([](TfrmSite& site) {
            QVERIFY(site.btnOpenReport->isEnabled());
            site.btnOpenReport->click();
        });
        QCOMPARE(w.opened, QList<QUrl>{QUrl::fromLocalFile(report->html)});
    }

    // Stop ends the run after the detector in progress; Retry failed then runs the rest.
    void stop_thenRetry() {
        SiteWindow w;
        w.inSiteWindow([&w](TfrmSite& site) {
            for (const char* serial : {"8193", "8194", "8195", "8196"}) {
                w.entry = QString::fromLatin1(serial);
                site.btnAdd->click();
            }
            QCOMPARE(site.tblSite->rowCount(), 4);
            w.duringRun = [&site] {
                if (site.lblDetector->text().startsWith(QStringLiteral("Detector 2 of 4")) &&
                    site.btnStop->isEnabled())
                    site.btnStop->click();
            };
            site.btnReadAll->click();
            w.duringRun = {};
            QCOMPARE(site.lblStatus->text().left(32), QStringLiteral("2 succeeded, 0 failed, 2 not run"));
            // A stopped run tells the time it took, and no time left.
            QVERIFY2(QRegularExpression(QStringLiteral("^Elapsed: \\d+:\\d\\d$"))
                         .match(site.lblTimes->text())
                         .hasMatch(),
                     qPrintable(site.lblTimes->text()));
            QVERIFY(site.btnRetryFailed->isEnabled());
            const qsizetype before = w.kob->payloads.size();
            site.btnRetryFailed->click();
            QCOMPARE(w.addressed(before), (QSet<quint16>{0x2003, 0x2004}));
        });
        QCOMPARE(w.column(TfrmSite::ColResult), (QStringList{"Read", "Read", "Read", "Read"}));
        QVERIFY(!w.window->Site().SiteWindow().btnRetryFailed->isEnabled());
    }

    // A site run is the latest transfer: Save communication trace saves it, named,
    // with a heading for each detector.
    void readAll_isTheTraceSaved() {
        SiteWindow w;
        w.inSiteWindow([&w](TfrmSite& site) {
            for (const char* serial : {"8193", "16385"}) {
                w.entry = QString::fromLatin1(serial);
                site.btnAdd->click();
            }
            site.btnReadAll->click();
        });
        QCOMPARE(w.window->LastTrace().transfer, QStringLiteral("Site read, 2 detectors"));
        QStringList headings;
        for (const KobTraceLog::Line& line : w.window->LastTrace().lines())
            if (line.text.startsWith(QLatin1String("====")))
                headings.append(line.text);
        QCOMPARE(headings, (QStringList{"==== Site detector 1 of 2: 8193 (read)",
                                        "==== Site detector 2 of 2: 16385 (read)",
                                        "==== Site run ended: 2 of 2 detectors tried"}));
        QCOMPARE(w.window->LastTrace().identification, QStringLiteral("17-1 SIMKOB"));
    }

    // A run stopped early shows the rows it did not reach as not run, not with the
    // results an earlier run left in them.
    void stop_rowsNotReachedShowNotRun() {
        SiteWindow w;
        w.inSiteWindow([&w](TfrmSite& site) {
            for (const char* serial : {"8193", "8194", "8195", "8196"}) {
                w.entry = QString::fromLatin1(serial);
                site.btnAdd->click();
            }
            site.btnReadAll->click();
            QCOMPARE(w.column(TfrmSite::ColResult), (QStringList{"Read", "Read", "Read", "Read"}));
            w.duringRun = [&site] {
                if (site.lblDetector->text().startsWith(QStringLiteral("Detector 2 of 4")) &&
                    site.btnStop->isEnabled())
                    site.btnStop->click();
            };
            site.btnReadAll->click();
            w.duringRun = {};
        });
        QCOMPARE(w.column(TfrmSite::ColResult), (QStringList{"Read", "Read", "Not run", "Not run"}));
        QCOMPARE(w.column(TfrmSite::ColTime).mid(2), (QStringList{"", ""}));
        QCOMPARE(w.column(TfrmSite::ColHistoryEntry).mid(2), (QStringList{"", ""}));
        // What the first run learned of the detectors themselves stays.
        QCOMPARE(w.column(TfrmSite::ColProductType).mid(2), (QStringList{"25 PIR", "25 PIR"}));
    }

    void languageSwitch_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QStringList>("results");
        QTest::newRow("Svenska") << "Svenska-1053.lang"
                                 << "2 lyckades, 0 misslyckades, 2 kördes inte."
                                 << "Rapporten sparades som "
                                 << QStringList{"Läst", "Läst", "Ej körd", "Ej körd"};
        QTest::newRow("Deutsch") << "Deutsch-1031.lang"
                                 << "2 erfolgreich, 0 fehlgeschlagen, 2 nicht ausgeführt."
                                 << "Bericht gespeichert als "
                                 << QStringList{"Gelesen", "Gelesen", "Nicht ausgeführt", "Nicht ausgeführt"};
    }
    // The last run's line and rows, shown again after the language changed, are in
    // the new language.
    void languageSwitch() {
        QFETCH(QString, file);
        QFETCH(QString, status);
        QFETCH(QString, saved);
        QFETCH(QStringList, results);
        SiteWindow w;
        w.inSiteWindow([&w](TfrmSite& site) {
            for (const char* serial : {"8193", "8194", "8195", "8196"}) {
                w.entry = QString::fromLatin1(serial);
                site.btnAdd->click();
            }
            w.duringRun = [&site] {
                if (site.lblDetector->text().startsWith(QStringLiteral("Detector 2 of 4")) &&
                    site.btnStop->isEnabled())
                    site.btnStop->click();
            };
            site.btnReadAll->click();
            w.duringRun = {};
            QVERIFY(site.lblStatus->text().startsWith(QStringLiteral("2 succeeded, 0 failed, 2 not run.")));
        });
        QVERIFY(QFile::copy(QStringLiteral(DETVIK_DATA_DIR "/lang/") + file, w.folders.data() + file));
        w.window->ApplyLanguage(w.folders.data() + file);
        QString shownStatus;
        w.inSiteWindow([&shownStatus](TfrmSite& site) { shownStatus = site.lblStatus->text(); });
        const QString report = QDir::toNativeSeparators(w.window->Site().LastReport()->html);
        QCOMPARE(shownStatus, status + u' ' + saved + report + u'.');
        QCOMPARE(w.column(TfrmSite::ColResult), results);
    }

    // A KOB unplugged during the run stops it with the KOB's message; plugged in
    // again, Retry failed takes the detector that failed and those not reached.
    void kobUnplugged_stopsTheRun() {
        SiteWindow w;
        w.kob->unplugAfterOpens = 1 + 4 + 2; // the identification, a read, two runs of the second
        w.dialogs.answerMessage(Dialog::ResultOk);
        w.inSiteWindow([&w](TfrmSite& site) {
            for (const char* serial : {"8193", "8194", "8195"}) {
                w.entry = QString::fromLatin1(serial);
                site.btnAdd->click();
            }
            site.btnReadAll->click();
            QCOMPARE(SiteRun::rowsToRetry(w.window->Site().Rows()), (QList<int>{1, 2}));
            w.kob->attached = true;
            w.kob->unplugAfterOpens = -1;
            site.btnRetryFailed->click();
        });
        QCOMPARE(w.dialogs.messageTexts(),
                 QStringList{
                     "Stopped, since no further detector can be reached: The KOB was not found. Check that "
                     "it is connected to a USB port."});
        QCOMPARE(w.column(TfrmSite::ColResult), (QStringList{"Read", "Read", "Read"}));
    }

    // Rows that cannot run are refused before anything is sent, and told.
    void refusedRows() {
        SiteWindow w;
        const QString list = w.folders.root.filePath("bad.txt");
        writeFile(list, "4660;Hall\n12AB;Stairs\n");
        w.dialogs.answerFile(list);
        w.dialogs.answerMessage(Dialog::ResultOk); // the list's refused line
        w.dialogs.answerMessage(Dialog::ResultOk); // the same detector twice
        w.inSiteWindow([&w](TfrmSite& site) {
            site.btnOpenList->click();
            QCOMPARE(site.tblSite->rowCount(), 0);
            w.entry = QStringLiteral("4660");
            site.btnAdd->click();
            w.entry = QStringLiteral("1900001234");
            site.btnAdd->click();
            QCOMPARE(site.tblSite->rowCount(), 1);
        });
        const QStringList messages = w.dialogs.messageTexts();
        QCOMPARE(messages.size(), 2);
        QVERIFY2(messages.at(0).contains(QStringLiteral("Line 2: '12AB' is not a serial number")),
                 qPrintable(messages.at(0)));
        QCOMPARE(
            messages.at(1),
            QStringLiteral("1900001234 addresses the same detector as row 1, so it is not added again."));
        QVERIFY(w.kob->payloads.isEmpty());
    }

    // A list saved from the window reads back with its rows; the file is the user's.
    void saveList_readsBack() {
        SiteWindow w;
        const QString saved = w.folders.root.filePath("saved");
        w.dialogs.answerFile(saved);
        w.dialogs.answerFile(saved + ".txt");
        w.inSiteWindow([&w](TfrmSite& site) {
            w.entry = QStringLiteral("4660");
            site.btnAdd->click();
            site.tblSite->item(0, TfrmSite::ColLocation)->setText(QStringLiteral("Hall; north"));
            w.entry = QStringLiteral("0a00000a10");
            site.btnAdd->click();
            site.btnSaveList->click();
            site.btnOpenList->click();
        });
        QCOMPARE(w.column(TfrmSite::ColSerial), (QStringList{"4660", "0A00000A10"}));
        QCOMPARE(w.column(TfrmSite::ColLocation), (QStringList{"Hall; north", ""}));
        QCOMPARE(w.site().windowTitle(), QStringLiteral("Site: saved"));
    }

    // Saving over another file asks first, as a question whose default keeps
    // the file; only Yes replaces it.
    void saveList_overAnotherFileAsks_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("no keeps the file") << int(Dialog::ResultNo);
        QTest::newRow("yes replaces it") << int(Dialog::ResultYes);
    }
    void saveList_overAnotherFileAsks() {
        QFETCH(int, answer);
        SiteWindow w;
        const QString other = w.folders.root.filePath("other.txt");
        writeFile(other, "kept");
        w.dialogs.answerFile(other);
        w.dialogs.answerMessage(answer);
        w.inSiteWindow([&w](TfrmSite& site) {
            w.entry = QStringLiteral("4660");
            site.btnAdd->click();
            site.btnSaveList->click();
        });
        QCOMPARE(w.dialogs.messages.size(), 1);
        QCOMPARE(w.dialogs.messages[0].kind, int(Dialog::KindConfirmation));
        QCOMPARE(w.dialogs.messages[0].defaultResult, int(Dialog::ResultNo));
        QCOMPARE(fileBytes(other) == "kept", answer == Dialog::ResultNo);
    }

    // A list saved in the register comes back whole as a site's list: serial numbers,
    // locations and configurations as they were; a run of it records its events as
    // the site's.
    void register_savedListLoadsBack() {
        SiteWindow w;
        const QString corridor = QFileInfo(w.trainingList()).absolutePath() + "/corridor.pir";
        w.dialogs.answerFile(corridor);
        QStringList chooserTitles;
        QStringList proposedNames;
        QStringList sitesShown;
        w.inChooser([&](TfrmRegisterSites& chooser) {
            chooserTitles.append(chooser.windowTitle());
            // The list has no name yet: none is proposed, and the user gives one.
            proposedNames.append(chooser.edtName->text());
            QTest::keyClicks(chooser.edtName, QStringLiteral("Harbour"));
            QTest::keyClick(chooser.edtName, Qt::Key_Return);
        });
        QList<RegisterSiteRow> saved;
        QStringList spoken;
        w.inSiteWindow([&](TfrmSite& site) {
            site.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&site));
            site.lblStatus->setPacing(0);
            QObject::connect(site.lblStatus, &StatusNotice::announced,
                             [&spoken](const QString& text) { spoken.append(text); });
            for (const char* serial : {"4660", "8193"}) {
                w.entry = QString::fromLatin1(serial);
                site.btnAdd->click();
            }
            site.tblSite->item(0, TfrmSite::ColLocation)->setText(QStringLiteral("Hall; north"));
            site.ChooseRow(0);
            site.btnConfiguration->click();
            saved = w.listedRows();
            QVERIFY(site.btnSaveToRegister->isEnabled());
            site.btnSaveToRegister->setFocus();
            QTest::keyClick(site.btnSaveToRegister, Qt::Key_Space);
            QCOMPARE(site.lblStatus->text(),
                     QStringLiteral("Saved in the register as the site Harbour: 2 detectors."));
            // Spoken once the site window is active again, as it is when the chooser closed.
            site.activateWindow();
            QTRY_COMPARE(spoken, QStringList{site.lblStatus->text()});
            QCOMPARE(site.windowTitle(), QStringLiteral("Site: Harbour"));
            // The focus is back on the button that saved.
            QCOMPARE(site.focusWidget(), site.btnSaveToRegister);

            // Another list in the table, then the site's again.
            site.tblSite->selectAll();
            site.btnRemove->click();
            w.entry = QStringLiteral("16385");
            site.btnAdd->click();
            w.inChooser([&](TfrmRegisterSites& chooser) {
                chooserTitles.append(chooser.windowTitle());
                for (int i = 0; i < chooser.lvSites->topLevelItemCount(); ++i)
                    sitesShown.append(chooser.lvSites->topLevelItem(i)->text(TfrmRegisterSites::ColName));
                // The saved list's rows; no run has placed a detector there yet.
                QCOMPARE(chooser.lvSites->topLevelItem(0)->text(TfrmRegisterSites::ColListed),
                         QStringLiteral("2"));
                QCOMPARE(chooser.lvSites->topLevelItem(0)->text(TfrmRegisterSites::ColDetectors),
                         QStringLiteral("0"));
                QTest::keyClick(chooser.edtName, Qt::Key_Return);
            });
            site.btnLoadFromRegister->click();
            QCOMPARE(site.lblStatus->text(),
                     QStringLiteral("Harbour loaded from the register: 2 detectors."));
            site.btnReadAll->click();
        });
        QCOMPARE(chooserTitles, (QStringList{"Save site in register", "Load site from register"}));
        QCOMPARE(proposedNames, QStringList{QString()});
        QCOMPARE(sitesShown, QStringList{"Harbour"});
        QCOMPARE(saved.size(), 2);
        QCOMPARE(saved.at(0).configuration, corridor);
        QCOMPARE(w.listedRows(), saved);
        QCOMPARE(w.column(TfrmSite::ColLocation), (QStringList{"Hall; north", ""}));
        QCOMPARE(w.column(TfrmSite::ColConfiguration), (QStringList{"corridor.pir", "shown configuration"}));
        QVERIFY(w.dialogs.messages.isEmpty());
        RegisterFile file(w.registerFile());
        QCOMPARE(file.rows("Harbour"), saved);
        RegisterEventFilter atHarbour;
        atHarbour.site = QStringLiteral("Harbour");
        const auto events = file.reg.events(atHarbour);
        QVERIFY(events);
        QCOMPARE(events->size(), 2);
    }

    void register_searchThenTake_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Enter in the field") << "field";
        QTest::newRow("Enter in the list") << "list";
        QTest::newRow("a double click") << "double click";
    }
    // The chooser finds sites by a part of their name in any letter case and says
    // when none has it; Enter or a double click takes the site found.
    void register_searchThenTake() {
        QFETCH(QString, how);
        SiteWindow w;
        {
            RegisterFile file(w.registerFile());
            QVERIFY(file.reg.saveSite(QStringLiteral("Harbour"), {{"4660", "Hall", ""}}));
            QVERIFY(file.reg.saveSite(QStringLiteral("Harbour north"),
                                      {{"8193", "Roof", ""}, {"8194", "Gate", ""}}));
            QVERIFY(file.reg.saveSite(QStringLiteral("Depot"), {{"16385", "Dock", ""}}));
        }
        QStringList found;
        QString notFound;
        bool loadWithoutMatch = true;
        w.inChooser([&](TfrmRegisterSites& chooser) {
            QTest::keyClicks(chooser.edtName, QStringLiteral("xyz"));
            notFound = chooser.lblStatus->text();
            QVERIFY(chooser.lblStatus->isVisible());
            loadWithoutMatch = chooser.btnLoadOrSave->isEnabled();
            chooser.edtName->clear();
            QTest::keyClicks(chooser.edtName, QStringLiteral("NORTH"));
            QCOMPARE(chooser.lblStatus->text(), QString());
            QVERIFY(chooser.lblStatus->isHidden());
            for (int i = 0; i < chooser.lvSites->topLevelItemCount(); ++i)
                if (!chooser.lvSites->topLevelItem(i)->isHidden())
                    found.append(chooser.lvSites->topLevelItem(i)->text(TfrmRegisterSites::ColName));
            if (how == "field") {
                QTest::keyClick(chooser.edtName, Qt::Key_Return);
            } else if (how == "list") {
                chooser.lvSites->setFocus();
                QTest::keyClick(chooser.lvSites, Qt::Key_Return);
            } else {
                QTreeWidgetItem* item = chooser.lvSites->currentItem();
                QVERIFY(item);
                const QPoint at = chooser.lvSites->visualItemRect(item).center();
                QTest::mouseClick(chooser.lvSites->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(chooser.lvSites->viewport(), Qt::LeftButton, {}, at);
            }
        });
        w.inSiteWindow([](TfrmSite& site) { site.btnLoadFromRegister->click(); });
        QCOMPARE(notFound, QStringLiteral("No site's name contains 'xyz'."));
        QVERIFY(!loadWithoutMatch);
        QCOMPARE(found, QStringList{"Harbour north"});
        QCOMPARE(w.column(TfrmSite::ColSerial), (QStringList{"8193", "8194"}));
        QCOMPARE(w.column(TfrmSite::ColLocation), (QStringList{"Roof", "Gate"}));
        QCOMPARE(w.site().windowTitle(), QStringLiteral("Site: Harbour north"));
    }

    void register_replacingAsks_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("no keeps the site's list") << int(Dialog::ResultNo);
        QTest::newRow("yes replaces it") << int(Dialog::ResultYes);
    }
    // Saving under the name of a site the register has asks first, with No as the
    // default; only Yes replaces the list kept there.
    void register_replacingAsks() {
        QFETCH(int, answer);
        SiteWindow w;
        const QList<RegisterSiteRow> old{{"1900001234", "Old hall", ""}};
        {
            RegisterFile file(w.registerFile());
            QVERIFY(file.reg.saveSite(QStringLiteral("Harbour"), old));
        }
        w.dialogs.answerMessage(answer);
        w.inChooser([](TfrmRegisterSites& chooser) {
            // The site chosen in the list gives its name.
            chooser.lvSites->setFocus();
            QTest::keyClick(chooser.lvSites, Qt::Key_Return);
        });
        QString status;
        w.inSiteWindow([&w, &status](TfrmSite& site) {
            w.entry = QStringLiteral("8193");
            site.btnAdd->click();
            site.btnSaveToRegister->click();
            status = site.lblStatus->text();
        });
        QCOMPARE(w.dialogs.messages.size(), 1);
        QCOMPARE(w.dialogs.messages[0].kind, int(Dialog::KindConfirmation));
        QCOMPARE(w.dialogs.messages[0].defaultResult, int(Dialog::ResultNo));
        QVERIFY(w.dialogs.messages[0].text.contains(QStringLiteral("Harbour")));
        const bool replaced = answer == Dialog::ResultYes;
        RegisterFile file(w.registerFile());
        QCOMPARE(file.rows("Harbour"), replaced ? w.listedRows() : old);
        QCOMPARE(status.startsWith(QStringLiteral("Saved in the register")), replaced);
    }

    // An empty register says so in the chooser, which then takes nothing.
    void register_emptyRegister() {
        SiteWindow w;
        QString status;
        bool loadEnabled = true;
        int sites = -1;
        w.inChooser([&](TfrmRegisterSites& chooser) {
            status = chooser.lblStatus->text();
            loadEnabled = chooser.btnLoadOrSave->isEnabled();
            sites = chooser.lvSites->topLevelItemCount();
            QTest::keyClick(chooser.edtName, Qt::Key_Return);
            QCOMPARE(chooser.result(), int(QDialog::Rejected));
            QTest::keyClick(chooser.edtName, Qt::Key_Escape);
        });
        w.inSiteWindow([&w](TfrmSite& site) {
            w.entry = QStringLiteral("4660");
            site.btnAdd->click();
            site.btnLoadFromRegister->click();
        });
        QCOMPARE(status, QStringLiteral("The register holds no sites yet."));
        QVERIFY(!loadEnabled);
        QCOMPARE(sites, 0);
        QCOMPARE(w.column(TfrmSite::ColSerial), QStringList{"4660"});
        QVERIFY(w.dialogs.messages.isEmpty());
    }

    void register_cannotBeOpened_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("reason");
        for (const char* button : {"load", "save"}) {
            QTest::newRow(qPrintable(QStringLiteral("a folder, %1").arg(QLatin1String(button))))
                << "folder" << button << "could not be opened";
            QTest::newRow(qPrintable(QStringLiteral("a damaged file, %1").arg(QLatin1String(button))))
                << "damaged" << button << "is damaged or is no register of this program";
        }
    }
    // A register that cannot be opened is told with the register's own reason; the
    // list and whatever stands where the register belongs stay as they were.
    void register_cannotBeOpened() {
        QFETCH(QString, where);
        QFETCH(QString, button);
        QFETCH(QString, reason);
        SiteWindow w;
        const QByteArray damaged = QByteArray("This is no database.\n").repeated(20);
        if (where == "folder")
            QVERIFY(QDir().mkpath(w.registerFile()));
        else
            writeFile(w.registerFile(), damaged);
        bool chooserShown = false;
        w.inChooser([&chooserShown](TfrmRegisterSites&) { chooserShown = true; });
        w.dialogs.answerMessage(Dialog::ResultOk);
        w.inSiteWindow([&w, &button](TfrmSite& site) {
            w.entry = QStringLiteral("4660");
            site.btnAdd->click();
            (button == "load" ? site.btnLoadFromRegister : site.btnSaveToRegister)->click();
        });
        QVERIFY(!chooserShown);
        QCOMPARE(w.dialogs.messages.size(), 1);
        const QString message = w.dialogs.messages[0].text;
        QCOMPARE(w.dialogs.messages[0].kind, int(Dialog::KindError));
        QVERIFY2(message.startsWith(QStringLiteral("The sites of the register could not be read:")),
                 qPrintable(message));
        QVERIFY2(message.contains(reason) && message.contains(w.registerFile()), qPrintable(message));
        QCOMPARE(w.column(TfrmSite::ColSerial), QStringList{"4660"});
        if (where == "folder")
            QVERIFY(QFileInfo(w.registerFile()).isDir());
        else
            QCOMPARE(fileBytes(w.registerFile()), damaged);
    }

    // Training mode saves in training's register, apart from real detectors.
    void register_trainingModeHasItsOwn() {
        SiteWindow w({QStringLiteral("-simulatekob")});
        w.inChooser([](TfrmRegisterSites& chooser) {
            QTest::keyClicks(chooser.edtName, QStringLiteral("Classroom"));
            QTest::keyClick(chooser.edtName, Qt::Key_Return);
        });
        w.inSiteWindow([&w](TfrmSite& site) {
            w.entry = QStringLiteral("4660");
            site.btnAdd->click();
            site.btnSaveToRegister->click();
        });
        QVERIFY(w.dialogs.messages.isEmpty());
        QVERIFY(!QFile::exists(w.registerFile()));
        RegisterFile file(w.folders.config() + "Training/Register.sqlite");
        QCOMPARE(file.rows("Classroom"), w.listedRows());
    }

    void registerSwitch_winsOverTheSetting_data() {
        QTest::addColumn<QStringList>("switches");
        QTest::newRow("--register URL") << QStringList{"--register"};
        QTest::newRow("--register=URL in training mode") << QStringList{"-simulatekob", "--register="};
    }
    // The register --register names is the run's, in training mode too, in place of
    // the RegisterUrl setting, which stays in Detvik.ini as it was.
    void registerSwitch_winsOverTheSetting() {
        QFETCH(QStringList, switches);
        Folders elsewhere;
        const QString named = elsewhere.root.filePath("named.sqlite");
        const QString set = elsewhere.root.filePath("set.sqlite");
        QStringList arguments = switches;
        if (arguments.last().endsWith(u'='))
            arguments.last() += named;
        else
            arguments.append(named);
        SiteWindow w(arguments, "[Detvik]\nRegisterUrl=" + set.toUtf8() + "\n");
        const QByteArray ini = fileBytes(w.folders.data() + "Detvik.ini");
        w.inChooser([](TfrmRegisterSites& chooser) {
            QTest::keyClicks(chooser.edtName, QStringLiteral("Harbour"));
            QTest::keyClick(chooser.edtName, Qt::Key_Return);
        });
        w.inSiteWindow([&w](TfrmSite& site) {
            w.entry = QStringLiteral("4660");
            site.btnAdd->click();
            site.btnSaveToRegister->click();
        });
        QVERIFY(w.dialogs.messages.isEmpty());
        RegisterFile file(named);
        QCOMPARE(file.rows("Harbour"), w.listedRows());
        QVERIFY(!QFile::exists(set));
        QVERIFY(!QFile::exists(w.registerFile()));
        QVERIFY(!QFile::exists(w.folders.config() + "Training/Register.sqlite"));
        QCOMPARE(fileBytes(w.folders.data() + "Detvik.ini"), ini);
        QCOMPARE(iniValue(w.folders, DetvikSettings::Key::RegisterUrl), set);
    }

    void registerSwitch_refused_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a URL holding a password")
            << QStringList{"--register", "postgresql://tech:s3cret@db.example/detvik"}
            << "The register URL holds a password.";
        QTest::newRow("no URL") << QStringList{"--register"} << "--register needs a URL";
    }
    // A register --register names that cannot be used is told as the window comes
    // up, and again by what would use it; no other register stands in for it, and the
    // password is never shown.
    void registerSwitch_refused() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, reason);
        Folders elsewhere;
        const QString set = elsewhere.root.filePath("set.sqlite");
        SiteWindow w(arguments, "[Detvik]\nRegisterUrl=" + set.toUtf8() + "\n", {Dialog::ResultOk});
        QTRY_COMPARE(w.dialogs.messages.size(), 1);
        w.dialogs.answerMessage(Dialog::ResultOk);
        w.inSiteWindow([&w](TfrmSite& site) {
            w.entry = QStringLiteral("4660");
            site.btnAdd->click();
            site.btnSaveToRegister->click();
        });
        const QStringList messages = w.dialogs.messageTexts();
        QCOMPARE(messages.size(), 2);
        QVERIFY2(messages[0].startsWith(QStringLiteral("The register that --register names cannot be used.")),
                 qPrintable(messages[0]));
        QVERIFY2(messages[1].startsWith(QStringLiteral("The sites of the register could not be read:")),
                 qPrintable(messages[1]));
        for (const QString& message : messages) {
            QVERIFY2(message.contains(reason), qPrintable(message));
            QVERIFY2(!message.contains(QStringLiteral("s3cret")), qPrintable(message));
        }
        QVERIFY(!QFile::exists(set));
        QVERIFY(!QFile::exists(w.registerFile()));
    }

    // Tab reaches the table and every button in order; Escape closes the window
    // when no run goes.
    void keyboard() {
        SiteWindow w;
        QStringList reached;
        bool closedByEscape = false;
        w.site().setModalHook([&](TfrmSite& site) {
            site.show();
            site.activateWindow();
            if (!QTest::qWaitForWindowActive(&site))
                return int(QDialog::Rejected);
            w.entry = QStringLiteral("4660");
            site.btnAdd->click();
            site.tblSite->setFocus();
            for (int i = 0; i < 16 && site.focusWidget(); ++i) {
                reached.append(site.focusWidget()->objectName());
                QTest::keyClick(site.focusWidget(), Qt::Key_Tab);
            }
            QTest::keyClick(site.focusWidget(), Qt::Key_Escape);
            closedByEscape = !site.isVisible();
            return site.result();
        });
        w.window->MenuAction(QStringLiteral("mnuCommSite"))->trigger();
        QCOMPARE(reached.mid(0, 13),
                 (QStringList{"tblSite", "btnAdd", "btnRemove", "btnConfiguration", "btnShownConfiguration",
                              "btnOpenList", "btnSaveList", "btnLoadFromRegister", "btnSaveToRegister",
                              "btnReadAll", "btnWriteAll", "btnClose", "tblSite"}));
        QVERIFY(closedByEscape);
    }
};

QTEST_MAIN(TestSiteWindow)
#include "test_site_window.moc"

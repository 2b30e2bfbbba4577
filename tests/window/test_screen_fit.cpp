// The window and every window it opens on the screen of a laptop: each fits the
// screen's available area and opens inside it, and every control stays in reach,
// the focus scrolling it into view. ctest runs this test once per screen (small
// screens and large scale factors, see CMakeLists.txt).
#include "ShippedLanguages.h"
#include "WindowFixture.h"
#include "about/About.h"
#include "comm/SimulatedKob.h"
#include "dialogs/ComWait.h"
#include "dialogs/LocalizedDialog.h"
#include "dialogs/SelectDevice.h"
#include "dialogs/UserDialogs.h"
#include "dialogs/WindowPlacement.h"
#include "window/Compare.h"
#include "window/History.h"
#include "window/RegisterSites.h"
#include "window/Site.h"
#include "window/SiteCommands.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

using namespace fixture;

namespace {

QRect availableArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Whether the user sees all of `widget`: inside every scroll area it lies in, and
// inside the area. Whatever layout is pending is done first.
bool inView(const QWidget* widget) {
    QCoreApplication::processEvents();
    const QRect own(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    for (const QWidget* p = widget->parentWidget(); p; p = p->parentWidget()) {
        if (const auto* scrolled = qobject_cast<const QScrollArea*>(p)) {
            const QWidget* viewport = scrolled->viewport();
            const QRect visible(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
            if (!visible.contains(own))
                return false;
        }
    }
    return availableArea().contains(own);
}

// A window with the shipped English texts and its three companion windows.
struct ShownWindow {
    Folders folders;
    ScriptedDialogs dialogs;
    std::unique_ptr<TfrmEdit> window;
    std::unique_ptr<CompanionWindows> companions;

    explicit ShownWindow(const QString& language = QStringLiteral("English-1033.lang")) {
        useShippedLanguage(folders, language);
        window = makeWindow(folders, dialogs, {"-svcdetails", "-externaltransmitter"});
        companions = std::make_unique<CompanionWindows>(*window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    QTabWidget* pages() const { return window->findChild<QTabWidget*>(QStringLiteral("pgcEdit")); }
};

// Runs `open` (which shows a modal window) and looks at the modal window as soon as
// it is up, then closes it.
void inspectModal(const std::function<void()>& open, const std::function<void(QWidget*)>& inspect) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        seen = true;
        inspect(modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
    open();
    QVERIFY(seen);
}

// Every button of a window lies inside the area, where a click reaches it.
void buttonsInside(const QWidget* window) {
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(window) && !button->text().isEmpty())
            QVERIFY2(inView(button), qPrintable(button->text()));
    }
}

} // namespace

class TestScreenFit : public QObject {
    Q_OBJECT
private slots:
    void mainWindow_keepsTheDesignedSizeWhereItFits();
    void keyboard_bringsEveryControlIntoView_data();
    void keyboard_bringsEveryControlIntoView();
    void scrolling_reachesEveryControl();
    void companionWindows_openInsideTheArea_data();
    void companionWindows_openInsideTheArea();
    void choosersAndMessages_openInsideTheArea_data();
    void choosersAndMessages_openInsideTheArea();
};

// The designed size where the area holds it; else the window takes the area, and
// never lies beyond it (the title bar, the menu and the status bar in reach).
void TestScreenFit::mainWindow_keepsTheDesignedSizeWhereItFits() {
    ShownWindow w;
    const QRect area = availableArea();
    const QSize designed = w.window->DesignedSize();
    const QSize room = area.size() - (w.window->frameGeometry().size() - w.window->size());
    const int bar = w.window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, w.window.get());
    QVERIFY(area.contains(w.window->frameGeometry()));
    QCOMPARE(w.window->minimumSize(), w.window->maximumSize());
    if (designed.width() <= room.width() && designed.height() <= room.height()) {
        QCOMPARE(w.window->size(), designed);
        return;
    }
    // Smaller than designed: as large as the area allows one way, and the other
    // way with room for the scroll bar, so that a page need not scroll both ways.
    if (designed.width() > room.width())
        QCOMPARE(w.window->width(), room.width());
    if (designed.height() > room.height())
        QCOMPARE(w.window->height(), room.height());
    QCOMPARE(w.window->height(),
             qMin(room.height(), designed.height() + (designed.width() > room.width() ? bar : 0)));
}

void TestScreenFit::keyboard_bringsEveryControlIntoView_data() {
    QTest::addColumn<int>("page");
    QTest::newRow("settings") << 0;
    QTest::newRow("radio") << 1;
}

// Tab walks a page from its first control to its last; each control the focus
// reaches is scrolled into view. Ctrl+Tab turns to the page at its first control.
void TestScreenFit::keyboard_bringsEveryControlIntoView() {
    QFETCH(int, page);
    ShownWindow w;
    w.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
    // Ctrl+Tab turns the pages; the first control of the page shown takes the focus.
    for (int turn = 0; turn < (page == 1 ? 1 : 2); ++turn)
        QTest::keyClick(w.window.get(), Qt::Key_Tab, Qt::ControlModifier);
    QWidget* pageWidget = w.pages()->currentWidget();
    QTRY_VERIFY(pageWidget->isAncestorOf(QApplication::focusWidget()));
    QStringList visited;
    for (int step = 0; step < 100; ++step) {
        QWidget* focused = QApplication::focusWidget();
        if (!pageWidget->isAncestorOf(focused) || visited.contains(focused->objectName()))
            break;
        visited.append(focused->objectName());
        QVERIFY2(inView(focused), qPrintable(focused->objectName()));
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    // Every control a user can change on the page was reached.
    for (const ParamControl& c : ParamControls::all()) {
        QWidget* control = w.window->Control(QString::fromLatin1(c.name));
        if (pageWidget->isAncestorOf(control) && control->isVisibleTo(pageWidget) && control->isEnabled())
            QVERIFY2(visited.contains(control->objectName()), c.name);
    }
}

// The controls that take no focus (the values a detector reports) are reached by
// scrolling: the scroll bars go as far as the page is large.
void TestScreenFit::scrolling_reachesEveryControl() {
    ShownWindow w;
    for (int index = 0; index < w.pages()->count(); ++index) {
        w.pages()->setCurrentIndex(index);
        auto* scrolled = qobject_cast<QScrollArea*>(w.pages()->currentWidget());
        QVERIFY(scrolled);
        for (const ParamControl& c : ParamControls::all()) {
            QWidget* control = w.window->Control(QString::fromLatin1(c.name));
            if (!scrolled->isAncestorOf(control) || !control->isVisibleTo(scrolled))
                continue;
            QCoreApplication::processEvents(); // the page shown is laid out
            scrolled->horizontalScrollBar()->setValue(0);
            scrolled->verticalScrollBar()->setValue(0);
            RevealInScrollArea(scrolled, control, 0);
            QVERIFY2(inView(control), c.name);
        }
    }
}

void TestScreenFit::companionWindows_openInsideTheArea_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("which");
    for (const QString& language : shippedLanguageFiles())
        for (const char* which :
             {"select device", "wait", "about", "compare", "history", "site", "register sites"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(which), language)))
                << language << QString::fromLatin1(which);
}

// Each window opens inside the area, no larger than it; the select-device dialog's
// controls are all in reach.
void TestScreenFit::companionWindows_openInsideTheArea() {
    QFETCH(QString, language);
    QFETCH(QString, which);
    ShownWindow w(language);
    QRect shownAt;
    QWidget* shown = nullptr;
    QStringList outOfView;
    if (which == "select device") {
        w.companions->selectDevice->setModalHook([&](TfrmSelectDevice& d) {
            d.show();
            shownAt = d.frameGeometry();
            shown = &d;
            d.edtSerialNumber->setText(QStringLiteral("4660"));
            const QList<QWidget*> controls{d.edtSerialNumber, d.btnWriteOrRead, d.btnCancel};
            for (QWidget* control : controls) {
                control->setFocus(Qt::TabFocusReason);
                if (!inView(control))
                    outOfView.append(control->objectName());
            }
            d.reject();
            return d.result();
        });
        w.window->mnuCommReadFromDeviceClick();
        QVERIFY2(outOfView.isEmpty(), qPrintable(outOfView.join(u' ')));
    } else if (which == "wait") {
        w.window->SetStatusText(QStringLiteral("Reading from the device with serial number 1900001234..."));
        w.window->EnterBusyState();
        QVERIFY(QTest::qWaitForWindowExposed(w.companions->wait.get()));
        shownAt = w.companions->wait->frameGeometry();
        shown = w.companions->wait.get();
        QVERIFY(inView(w.companions->wait->pbWait));
        w.window->LeaveBusyState();
    } else if (which == "about") {
        w.companions->about->setModalHook([&](TfrmAbout& a) {
            a.show();
            shownAt = a.frameGeometry();
            shown = &a;
            return 0;
        });
        w.window->mnuHelpAboutClick();
    } else if (which == "compare") {
        const QString other = w.folders.config() + "other.pir";
        const auto memory = SimulatedKob::typicalMemory(0x1234, 25);
        writeFile(other, QByteArray(reinterpret_cast<const char*>(memory.data()), 256));
        w.dialogs.answerFile(other);
        w.window->CompareWindow().setModalHook([&](TfrmCompare& c) {
            c.show();
            shownAt = c.frameGeometry();
            shown = &c;
            return 0;
        });
        w.window->mnuFileCompareClick();
    } else if (which == "history") {
        w.window->HistoryWindow().setModalHook([&](TfrmHistory& h) {
            h.show();
            shownAt = h.frameGeometry();
            shown = &h;
            return 0;
        });
        w.window->mnuFileHistoryClick();
    } else if (which == "site") {
        // Every button of the site window comes into view as it takes the focus, also
        // those that work on a run; the progress of a run is always in view.
        w.window->Site().SiteWindow().setModalHook([&](TfrmSite& s) {
            s.show();
            shownAt = s.frameGeometry();
            shown = &s;
            for (QAbstractButton* button : s.findChildren<QAbstractButton*>()) {
                button->setEnabled(true);
                button->setFocus(Qt::TabFocusReason);
                if (button->isVisibleTo(&s) && !inView(button))
                    outOfView.append(button->objectName());
            }
            for (QWidget* bar : QList<QWidget*>{s.pbSite, s.pbDetector, s.tblSite})
                if (!inView(bar))
                    outOfView.append(bar->objectName());
            return 0;
        });
        w.window->mnuCommSiteClick();
        QVERIFY2(outOfView.isEmpty(), qPrintable(outOfView.join(u' ')));
    } else if (which == "register sites") {
        // The register's sites, opened over the site window as its button opens them.
        w.window->Site().RegisterSitesWindow().setModalHook([&](TfrmRegisterSites& r) {
            r.show();
            shownAt = r.frameGeometry();
            shown = &r;
            for (QWidget* control : QList<QWidget*>{r.edtName, r.lvSites, r.btnLoadOrSave, r.btnCancel}) {
                control->setFocus(Qt::TabFocusReason);
                if (!inView(control))
                    outOfView.append(control->objectName());
            }
            return 0;
        });
        w.window->Site().SiteWindow().setModalHook([](TfrmSite& s) {
            s.show();
            s.btnLoadFromRegister->click();
            return 0;
        });
        w.window->mnuCommSiteClick();
        QVERIFY2(outOfView.isEmpty(), qPrintable(outOfView.join(u' ')));
    }
    QVERIFY(shown);
    QVERIFY2(availableArea().contains(shownAt), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                               .arg(shownAt.x())
                                                               .arg(shownAt.y())
                                                               .arg(shownAt.width())
                                                               .arg(shownAt.height())));
}

void TestScreenFit::choosersAndMessages_openInsideTheArea_data() {
    QTest::addColumn<QString>("which");
    QTest::newRow("open chooser") << "open";
    QTest::newRow("save chooser") << "save";
    QTest::newRow("a long message") << "message";
}

// The platform's choosers and the message box open inside the area with every
// button in reach, also where their usual size is larger than the screen.
void TestScreenFit::choosersAndMessages_openInsideTheArea() {
    QFETCH(QString, which);
    ShownWindow w;
    QtUserDialogs dialogs;
    FileDialogRequest request;
    request.title = QStringLiteral("Save configuration as");
    request.filterName = QStringLiteral("PIR configuration file");
    request.filterPattern = QStringLiteral("*.pir");
    request.folder = w.folders.config();
    const auto inspect = [](QWidget* modal) {
        QVERIFY(availableArea().contains(modal->frameGeometry()));
        buttonsInside(modal);
    };
    if (which == "open")
        inspectModal([&] { dialogs.getOpenFileName(request, w.window.get()); }, inspect);
    else if (which == "save")
        inspectModal([&] { dialogs.getSaveFileName(request, w.window.get()); }, inspect);
    else
        inspectModal(
            [&] {
                dialogs.showMessage(w.window->Language(),
                                    QStringLiteral("The configuration could not be saved. ").repeated(20),
                                    Dialog::KindInformation, Dialog::ButtonYes | Dialog::ButtonNo,
                                    w.window.get(), Dialog::ResultNo);
            },
            inspect);
}

QTEST_MAIN(TestScreenFit)
#include "test_screen_fit.moc"

#include "Edit.h"
#include "SiteCommands.h"
#include "dialogs/EntryGuard.h"
#include "dialogs/KeyFilterValidator.h"
#include "dialogs/SelectDevice.h"

#include "accessibility/StatusNotice.h"
#include "dialogs/LocalizedDialog.h"
#include "dialogs/ReadableText.h"
#include "dialogs/UserDialogs.h"
#include "dialogs/WindowPlacement.h"
#include "lang/TextFormat.h"
#include "register/RegisterRecorder.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

namespace {

// The client area as designed; the window is never smaller where the screen holds it.
constexpr int kClientWidth = 1144;
constexpr int kClientHeight = 543;

// Every folder path of the program ends with the separator.
QString withSeparator(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(QDir::separator()))
        return folder;
    return folder + u'/';
}

} // namespace

TfrmEdit::TfrmEdit(const StartOptions& options, QWidget* parent) : QMainWindow(parent), options_(options) {
    setObjectName(QStringLiteral("frmEdit"));
    dialogs_ = options.dialogs;
    if (!dialogs_) {
        ownedDialogs_ = std::make_unique<QtUserDialogs>();
        dialogs_ = ownedDialogs_.get();
    }
    // A single fixed border with system menu and minimize box, no maximize box.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Many controls only show what a detector reports (serial number, firmware,
    // switches, presets) or what the active mode switches off: disabled, and readable.
    UseReadableDisabledText(this);

    BuildWidgets();
    document_.Form.setLanguage(&language_);
    document_.Form.setMessageSink([this](Ctl, const QString& message) {
        ShowLocalizedDialog(message, Dialog::KindError, Dialog::ButtonOk);
    });
    WireParamControls();

    const QSize hint = sizeHint();
    const int menuHeight = menuBar()->sizeHint().height();
    designedSize_ = QSize(qMax(kClientWidth, hint.width()), qMax(kClientHeight + menuHeight, hint.height()));

    FormCreate();
}

TfrmEdit::~TfrmEdit() = default;

void TfrmEdit::SetCompanionWindows(TfrmSelectDevice* selectDevice, TfrmWait* wait, TfrmAbout* about) {
    frmSelectDevice_ = selectDevice;
    if (frmSelectDevice_)
        frmSelectDevice_->EntryRefused = [this] {
            dialogs_->showMessage(language_,
                                  LookupText(QStringLiteral("COMMUNICATION"),
                                             QStringLiteral("MESSAGE-SERIAL_NUMBER_NOT_TAKEN")),
                                  Dialog::KindError, Dialog::ButtonOk, frmSelectDevice_, Dialog::ResultNone);
        };
    frmWait_ = wait;
    frmAbout_ = about;
}

// ---------------------------------------------------------------------------
// Start-up

void TfrmEdit::FormCreate() {
    // 1-2: the string lists start empty; nothing is being decoded.
    document_.Lists = ParamLists();
    languageFiles_.clear();
    document_.Form.IsDecoding = false;

    // 3: centred on the screen by the outer size, inside its available area.
    FitToScreen(true);

    // 4-6: the folders, the settings file and the folder of the file dialogs.
    dataFolder_ = withSeparator(options_.dataFolder.isEmpty() ? GetDataFolder() : options_.dataFolder);
    configFolder_ =
        withSeparator(options_.configFolder.isEmpty() ? GetConfigFolder() : options_.configFolder);
    // What a program killed while it wrote a file left there goes first.
    RemoveStaleTemporaryFilesOf(dataFolder_, configFolder_);
    settings_ = std::make_unique<DetvikSettings>(dataFolder_);
    ApplyTransferSettings();
    // The menu shows the two safeguards as the settings hold them, whoever wrote them.
    connect(settings_.get(), &DetvikSettings::valueChanged, this, [this](DetvikSettings::Key key) {
        if (key == DetvikSettings::Key::VerifyAfterWrite || key == DetvikSettings::Key::KeepHistory)
            ApplyTransferSettings();
    });
    files_.SetOpenSaveDirectory(settings_->openSaveDirectory(configFolder_));

    shippedFolders_ = options_.shippedFolders ? *options_.shippedFolders : ShippedDataFolders();
    language_.SetEnglishFallback(LoadShippedEnglish(shippedFolders_));

    // 7-9.
    language_.SetFolder(dataFolder_);
    pgcEdit_->setTabVisible(0, true);
    pgcEdit_->setTabVisible(1, true);
    document_.Origin = OriginNone;

    // 10-12.
    ChooseStartLanguage();
    ApplyCommandLine();
    device_.SetUpLink(switches_.simulateKob, Settings().kobPort());
    WatchKobPresence();
    setAcceptDrops(true);
}

void TfrmEdit::WatchKobPresence() {
    kobWatch_ = std::make_unique<KobPresenceWatch>([this] { return device_.Link().sharedDriver(); });
    if (options_.presenceRunner)
        kobWatch_->setRunner(options_.presenceRunner);
    // A transfer's sessions hold the KOB and learn of its going soon enough;
    // afterwards a look tells at once (EndTransfer). The questions before them
    // (the select-device dialog) are no reason to stop looking.
    kobWatch_->setBusy([this] { return busy_ || device_.Link().isOpen(); });
    connect(kobWatch_.get(), &KobPresenceWatch::changed, this, &TfrmEdit::ShowKobPresence);
}

void TfrmEdit::ApplyCommandLine() {
    switches_ = ParseCommandLine(options_.arguments);
    serviceView_ = switches_.serviceView;
    history_.SetPlace(configFolder_, switches_.simulateKob);
    register_.SetPlace(configFolder_, switches_.simulateKob, switches_.registerUrl,
                       [this] { return settings_->registerUrl(); });
    // Every optional row is shown or hidden explicitly, whatever the design left visible.
    for (const ParamControl& c : ParamControls::all()) {
        if (c.shown == RowShown::Always)
            continue;
        const bool visible =
            c.shown == RowShown::ServiceView ? serviceView_ : switches_.showsExternalTransmitter();
        Control(QString::fromLatin1(c.label.name))->setVisible(visible);
        Control(QString::fromLatin1(c.name))->setVisible(visible);
    }
}

// ---------------------------------------------------------------------------
// The window on its screen

namespace {

// The window manager's frame before it is known: a title bar and thin borders.
QMargins estimatedFrame(const QWidget* window) {
    const int border = 4;
    const int titleBar = window->fontMetrics().height() + 3 * border;
    return {border, border + titleBar, border, border};
}

} // namespace

void TfrmEdit::FitToScreen(bool centre) {
    const QRect area = AvailableArea(this);
    const QMargins known = WindowFrame(this);
    const QMargins frame = known.isNull() ? estimatedFrame(this) : known;
    // The designed size where the available area holds it; else the window takes
    // the available area and its pages scroll. A page that scrolls one way gets the
    // room of that scroll bar the other way, where there is room, so that it need
    // not scroll both ways.
    const QSize size = area.isEmpty()
                           ? designedSize_
                           : FittedSize(designedSize_, RoomInside(area, frame),
                                        style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    const QRect before = frameGeometry();
    setFixedSize(size);
    // Centred by the frame known so far, and kept inside the area with the frame
    // it will have.
    const QPoint corner = CentredInside(centre ? area : before, size.grownBy(known), QRect());
    move(KeptInside(corner, size.grownBy(frame), area));
}

// The frame the window manager draws is known only once the window is up: the
// window is fitted again then, if the frame makes it reach beyond the area. Later
// moves are the user's own and left alone.
void TfrmEdit::FitToFrameOnce() {
    if (frameFitted_ || !isVisible() || WindowFrame(this).isNull())
        return;
    frameFitted_ = true;
    if (!AvailableArea(this).contains(frameGeometry()))
        FitToScreen(true);
}

void TfrmEdit::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    FitToFrameOnce();
}

void TfrmEdit::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    FitToFrameOnce();
    if (!shown_) {
        shown_ = true;
        // A window moved to another screen takes that screen's size, where it is.
        if (QWindow* handle = windowHandle())
            connect(handle, &QWindow::screenChanged, this, [this] { FitToScreen(false); });
        FormShow();
        kobWatch_->start();
        // Events a run left waiting for the register are sent once the window is up.
        QTimer::singleShot(0, this, &TfrmEdit::SendWaitingEvents);
    }
}

void TfrmEdit::FormShow() {
    ApplyLanguage(language_.PathOf(languageFile_));
    files_.ResetDefaultConfig(configFolder_, shippedFolders_);
    document_.Lists.FillFrequencyBands();
    RefillCombo(QStringLiteral("cbbxPIR_AlarmFrequencyBand"),
                ListIni::ListTexts(document_.Lists.FrequencyBands));
    RefillCombo(QStringLiteral("cbbxPIR_ConfigFrequencyBand"),
                ListIni::ListTexts(document_.Lists.FrequencyBands));
    pgcEdit_->setCurrentIndex(0);
    UpdateCaption();
    files_.NewAtStartUp();
    // A file named on the command line (a .pir file opened from the desktop) is
    // opened once the window is up.
    if (!switches_.files.isEmpty())
        QMetaObject::invokeMethod(
            this, [this] { files_.OpenStartFiles(switches_.files); }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------
// Settings

// The two settings of the Communication menu (verify after write, keep history)
// and their place in Detvik.ini.

namespace {

const QString VerifyAction = QStringLiteral("mnuCommVerifyAfterWrite");
const QString HistoryAction = QStringLiteral("mnuCommKeepHistory");

} // namespace

void TfrmEdit::ApplyTransferSettings() {
    MenuAction(VerifyAction)->setChecked(Settings().verifyAfterWrite());
    MenuAction(HistoryAction)->setChecked(Settings().keepHistory());
}

bool TfrmEdit::VerifyAfterWrite() const {
    return MenuAction(VerifyAction)->isChecked();
}

bool TfrmEdit::KeepHistory() const {
    return MenuAction(HistoryAction)->isChecked();
}

void TfrmEdit::mnuCommVerifyAfterWriteClick() {
    WriteSetting(DetvikSettings::Key::VerifyAfterWrite, DetvikSettings::switchText(VerifyAfterWrite()));
}

void TfrmEdit::mnuCommKeepHistoryClick() {
    WriteSetting(DetvikSettings::Key::KeepHistory, DetvikSettings::switchText(KeepHistory()));
}

bool TfrmEdit::WriteSetting(DetvikSettings::Key key, const QString& value) {
    FileProblem problem;
    if (settings_->setValue(key, value, &problem))
        return true;
    // Reported with the platform's captions (the language may not be loaded yet,
    // when the English texts stand in), the file and the reason as details; the
    // program goes on without the value stored.
    const QString path = QDir::toNativeSeparators(settings_->filePath());
    dialogs_->showPlatformMessage(
        UserDialogs::PlatformKind::Error,
        WithDetails(
            FormatText(LookupText(QStringLiteral("FILE"), QStringLiteral("MESSAGE-SETTING_NN_NOT_SAVED")),
                       {DetvikSettings::name(key)}),
            path + QStringLiteral(": ") + problem.reason(DetvikSettings::ReadOnlyKey).text(language_)),
        this);
    return false;
}

// ---------------------------------------------------------------------------
// Caption, status bar, dialogs

void TfrmEdit::UpdateCaption() {
    QString part;
    switch (document_.Origin) {
    case OriginDefault:
        part = LookupText(QStringLiteral("COMMON"), QStringLiteral("FORM_CAPTION-DEFAULT"));
        break;
    case OriginOpened:
    case OriginSaved:
        part = QFileInfo(document_.Data.FileName).fileName();
        break;
    case OriginDevice:
        part = LookupText(QStringLiteral("COMMON"), QStringLiteral("FORM_CAPTION-READ_FROM_DEVICE"));
        break;
    default:
        break;
    }
    QString caption = part + QStringLiteral(" - ") +
                      LookupText(QStringLiteral("COMMON"), QStringLiteral("TEXT-APPLICATION_TITLE"));
    // In training mode the caption and the status bar say so, so that nothing shown
    // of a simulated detector can pass for a real one's.
    if (switches_.simulateKob) {
        const QString training = LookupText(QStringLiteral("COMMON"), QStringLiteral("TEXT-TRAINING_MODE"));
        caption += QStringLiteral(" - ") + training;
        trainingMode_->setText(training);
    }
    trainingMode_->setVisible(switches_.simulateKob);
    setWindowTitle(caption);
}

void TfrmEdit::SetStatusText(const QString& text) {
    statusText_->setText(text);
}

QString TfrmEdit::StatusText() const {
    return statusText_->text();
}

int TfrmEdit::ShowLocalizedDialog(const QString& text, int kind, quint16 buttons, int defaultResult) {
    return dialogs_->showMessage(language_, text, kind, buttons & Dialog::ButtonMask, this, defaultResult);
}

// ---------------------------------------------------------------------------
// Controls

QWidget* TfrmEdit::Control(const QString& name) const {
    return controls_.value(name);
}

QLineEdit* TfrmEdit::Edit(const QString& name) const {
    return qobject_cast<QLineEdit*>(Control(name));
}

QComboBox* TfrmEdit::Combo(const QString& name) const {
    return qobject_cast<QComboBox*>(Control(name));
}

QAction* TfrmEdit::MenuAction(const QString& name) const {
    return actions_.value(name);
}

bool TfrmEdit::IsControlShown(const QString& name) const {
    const QWidget* widget = Control(name);
    if (!widget)
        return false;
    const QWidget* page = widget;
    while (page->parentWidget() && page->objectName() != QLatin1String("tbsPirSettings") &&
           page->objectName() != QLatin1String("tbsPirRadio"))
        page = page->parentWidget();
    return widget->isVisibleTo(page);
}

QColor TfrmEdit::InactiveCaptionColour() {
    return QColor(0xBF, 0xCD, 0xDB);
}

QColor TfrmEdit::DisabledTextColour() {
    return ReadableDisabledTextColour();
}

void TfrmEdit::WireParamControls() {
    for (const ControlState& state : document_.Form.controls()) {
        QWidget* widget = Control(state.name);
        if (!widget)
            qFatal("TfrmEdit: the window has no control named \"%s\"", qPrintable(state.name));
        paramIds_.insert(widget, state.id);
        const Ctl id = state.id;
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            if (const KeyFilterKind filter = ParamControls::of(id).filter; filter != KeyFilterKind::None) {
                edit->setValidator(new KeyFilterValidator(filter, edit));
                // A paste longer than the field is refused whole, and says why;
                // one with a refused character is refused as its typed keys are.
                EntryGuard::Install(edit, {.refused = [this, id](EntryGuard::Refusal refusal) {
                                        if (refusal == EntryGuard::Refusal::TooLong)
                                            ShowLocalizedDialog(ParamForm::rangeMessage(id).text(language_),
                                                                Dialog::KindError, Dialog::ButtonOk);
                                    }});
            }
            // The edits that the active mode paints keep their colour also while
            // disabled; the others follow the style's look.
            edit->setProperty("detvikPainted", ParamControls::of(id).group != ModeGroup::None);
            // The user's edits, pasted text included; texts set by the program
            // come from the form and are only mirrored.
            connect(edit, &QLineEdit::textEdited, this, [this, id](const QString& text) {
                if (mirroring_)
                    return;
                document_.Form.setText(id, text);
                compare_.Update();
            });
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            connect(combo, &QComboBox::activated, this, [this, id](int index) {
                if (mirroring_)
                    return;
                document_.Form.pickItem(id, index);
                compare_.Update();
            });
        }
        MirrorControl(id);
    }
    connect(&document_.Form, &ParamForm::controlChanged, this, &TfrmEdit::MirrorControl);
}

void TfrmEdit::MirrorControl(Ctl id) {
    const ControlState& state = document_.Form.control(id);
    QWidget* widget = Control(state.name);
    ++mirroring_;
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // The form's text is shown as it is; the key filter judges only what the
        // user adds to it, so the validator stays off while the form's state is
        // copied (a new typing limit sets the text anew, too).
        const QValidator* validator = edit->validator();
        edit->setValidator(nullptr);
        // A text set by the program is never cut: the limit only stops typing,
        // so the edit's own limit is raised to the text's length when needed.
        // Setting a limit lays the text out anew even when nothing changes, so
        // an unchanged limit is left alone.
        const auto setLimit = [edit](qsizetype limit) {
            if (edit->maxLength() != limit)
                edit->setMaxLength(static_cast<int>(limit));
        };
        setLimit(qMax(qsizetype(state.maxLength), qMax(state.text.size(), edit->text().size())));
        if (edit->text() != state.text)
            edit->setText(state.text);
        setLimit(qMax(qsizetype(state.maxLength), state.text.size()));
        edit->setValidator(validator);
        const bool inactive = state.colour == ColourRole::InactiveCaption;
        const bool marked = IsMarked(id);
        // A compared control's mark is part of its look, so the active mode
        // repaints it without losing the mark.
        const QVariant colour(static_cast<int>(state.colour) + (marked ? 0x100 : 0));
        if ((inactive || marked || edit->property("detvikPainted").toBool()) &&
            edit->property("detvikColour") != colour) {
            // The window's own palette: its disabled text is the readable one.
            const QPalette standard = palette();
            QPalette palette = edit->palette();
            for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                // Unmarked and switched on, an edit looks as the style draws it in
                // its state: a disabled one (a switch preset) has the read-only look.
                const QColor base = marked     ? CompareMarkColour(inactive)
                                    : inactive ? InactiveCaptionColour()
                                               : standard.color(group, QPalette::Base);
                palette.setColor(group, QPalette::Base, base);
                palette.setColor(group, QPalette::Text,
                                 marked ? CompareMarkTextColour(group != QPalette::Disabled)
                                        : standard.color(group, QPalette::Text));
            }
            edit->setPalette(palette);
            edit->setProperty("detvikPainted", true);
            edit->setProperty("detvikColour", colour);
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items.append(combo->itemText(i));
        if (items != state.items) {
            combo->clear();
            combo->addItems(state.items);
        }
        if (combo->currentIndex() != state.index)
            combo->setCurrentIndex(state.index);
        if (combo->property("detvikMarked").toBool() != IsMarked(id))
            PaintComboMark(combo, IsMarked(id));
    }
    PaintMarkFrame(widget, IsMarked(id));
    widget->setEnabled(state.enabled);
    UpdateAccessibleTexts(id);
    --mirroring_;
}

// ---------------------------------------------------------------------------
// Drag and drop of files from the desktop

void TfrmEdit::dragEnterEvent(QDragEnterEvent* event) {
    AcceptAsCopy(event);
}

void TfrmEdit::dragMoveEvent(QDragMoveEvent* event) {
    AcceptAsCopy(event);
}

// Files are only ever copied from where they are dropped: a source that proposes
// to move them would delete the user's file once the drop is accepted.
bool TfrmEdit::AcceptAsCopy(QDropEvent* event) {
    if (!event->mimeData()->hasUrls() || !(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

void TfrmEdit::dropEvent(QDropEvent* event) {
    if (!AcceptAsCopy(event))
        return;
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        paths.append(url.isLocalFile() ? url.toLocalFile() : url.toString());
    QueueDroppedFiles(paths);
}

// The files are loaded once the drop has completed, so that loading and its
// dialogs never run inside the drag and hold up the program the files came from;
// a transfer that runs meanwhile is finished first.
void TfrmEdit::QueueDroppedFiles(const QStringList& paths) {
    QMetaObject::invokeMethod(
        this,
        [this, paths] {
            if (transferring_)
                deferredDrop_ = paths;
            else
                HandleDroppedFiles(paths);
        },
        Qt::QueuedConnection);
}

void TfrmEdit::EndTransfer() {
    transferring_ = false;
    RestoreFocusAfterTransfer();
    kobWatch_->lookNow();
    if (!deferredDrop_.isEmpty())
        QueueDroppedFiles(std::exchange(deferredDrop_, {}));
}

void TfrmEdit::PlaceCentred(QWidget* window) const {
    PlaceCentredInside(window, this);
}

// ---------------------------------------------------------------------------
// Exit and closing the window

void TfrmEdit::mnuFileExitClick() {
    if (!FormClose())
        return;
    // Decided already: closing must not ask a second time.
    quitting_ = true;
    close();
}

void TfrmEdit::closeEvent(QCloseEvent* event) {
    // A transfer runs to its end and shows its result; the window manager's close
    // button and Alt+F4 reach a disabled window too.
    if (transferring_) {
        event->ignore();
        return;
    }
    if (quitting_ || FormClose()) {
        quitting_ = true;
        event->accept();
    } else {
        event->ignore();
    }
}

// ---------------------------------------------------------------------------
// What the commands ask of the window

// Another file's name, when it exists, is replaced only on a Yes; No is what
// Enter presses, so Enter, Enter never writes over a file.
bool TfrmEdit::ConfirmReplaceFile(const QString& shownName) {
    return ShowLocalizedDialog(
               FormatText(LookupText(QStringLiteral("FILE"),
                                     QStringLiteral("MESSAGE-FILE_NN_EXISTS_DO_YOU_WANT_TO_OVERWRITE")),
                          {shownName}),
               Dialog::KindConfirmation, Dialog::ButtonYes | Dialog::ButtonNo,
               Dialog::ResultNo) == Dialog::ResultYes;
}

void TfrmEdit::ShowRefusedEntry(Ctl id) {
    QWidget* edit = Control(ParamControls::nameOf(id));
    for (QWidget* page = edit; page; page = page->parentWidget())
        if (pgcEdit_->indexOf(page) >= 0)
            pgcEdit_->setCurrentWidget(page);
    ShowLocalizedDialog(ParamForm::rangeMessage(id).text(language_), Dialog::KindError, Dialog::ButtonOk);
    edit->setFocus();
}

void TfrmEdit::ShowRegisterNotice(const QString& text, const QString& why) {
    if (text.isEmpty()) {
        if (registerNotice_)
            registerNotice_->hide();
        return;
    }
    if (!registerNotice_) {
        registerNotice_ = new QLabel(this);
        registerNotice_->setObjectName(QStringLiteral("lblRegisterNotice"));
        statusBar()->addPermanentWidget(registerNotice_);
    }
    registerNotice_->setText(text);
    registerNotice_->setAccessibleName(text);
    registerNotice_->setToolTip(why);
    registerNotice_->setAccessibleDescription(why);
    registerNotice_->show();
}

QString TfrmEdit::AskedSerial() const {
    return frmSelectDevice_ ? frmSelectDevice_->edtSerialNumber->text() : QString();
}

// ---------------------------------------------------------------------------
// Communication > Site...

SiteCommands& TfrmEdit::Site() {
    if (!site_) {
        SiteCommands::Window& asked = *this;
        site_ = std::make_unique<SiteCommands>(
            SiteCommands::Parts{document_, *this, *this, files_, history_, device_, register_}, asked);
    }
    return *site_;
}

void TfrmEdit::mnuCommSiteClick() {
    Site().Open();
}

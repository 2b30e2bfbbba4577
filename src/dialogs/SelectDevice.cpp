#include "SelectDevice.h"

#include "ReadableText.h"
#include "WindowPlacement.h"
#include "accessibility/AccessibleText.h"
#include "accessibility/LabelledComboBox.h"
#include "params/KeyFilters.h"
#include "params/SerialNumber.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int SerialNumberMaxLength = 10;
// The client area as designed.
constexpr QSize DesignedSize(571, 234);

QFont dialogFont() {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    return font;
}

bool isEnterKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Keys that produce no character of their own (moving, deleting forward, the
// focus chain) are the entry's ordinary editing and pass unfiltered.
bool isEditingMoveKey(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return true;
    default:
        return event->text().isEmpty();
    }
}

bool isClipboardKey(const QKeyEvent* event) {
    return event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Paste) ||
           event->matches(QKeySequence::Cut);
}

} // namespace

TfrmSelectDevice::TfrmSelectDevice(QWidget* parent)
    : ModalDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmSelectDevice"));
    setWindowTitle(QStringLiteral("select device"));
    setFont(dialogFont());
    setFixedSize(DesignedSize);
    // Disabled buttons read as well as the main window's disabled edits.
    UseReadableDisabledText(this);

    // The controls lie at their places on a panel that scrolls when the screen is
    // too small for the dialog as designed.
    auto* scrolled = new QScrollArea(this);
    scrolled->setObjectName(QStringLiteral("scrSelectDevice"));
    scrolled->setFrameShape(QFrame::NoFrame);
    scrolled->setWidgetResizable(true);
    scrolled->setFocusPolicy(Qt::NoFocus);
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("pnlSelectDevice"));
    panel->setMinimumSize(DesignedSize);
    scrolled->setWidget(panel);
    ScrollFocusIntoView(scrolled, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrolled);

    btnWriteOrRead = new QPushButton(panel);
    btnWriteOrRead->setObjectName(QStringLiteral("btnWriteOrRead"));
    btnWriteOrRead->setGeometry(352, 199, 97, 25);
    btnWriteOrRead->setEnabled(false);
    connect(btnWriteOrRead, &QPushButton::clicked, this, &TfrmSelectDevice::btnWriteOrReadClick);

    btnCancel = new QPushButton(panel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(464, 199, 97, 25);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    gbSelectDeviceInfo = new QGroupBox(panel);
    gbSelectDeviceInfo->setObjectName(QStringLiteral("gbSelectDeviceInfo"));
    gbSelectDeviceInfo->setGeometry(8, 8, 553, 185);

    mmoInstructions = new QPlainTextEdit(gbSelectDeviceInfo);
    mmoInstructions->setObjectName(QStringLiteral("mmoInstructions"));
    mmoInstructions->setGeometry(24, 24, 505, 81);
    mmoInstructions->setReadOnly(true);
    QPalette memoPalette = mmoInstructions->palette();
    memoPalette.setColor(QPalette::Base, memoPalette.color(QPalette::Button));
    mmoInstructions->setPalette(memoPalette);
    mmoInstructions->installEventFilter(this);
    // A screen reader speaks only the line a memo's caret is on, and this memo has
    // no caret: the instructions as a whole describe it and the dialog, which is
    // how a screen reader tells them when the dialog opens.
    connect(mmoInstructions, &QPlainTextEdit::textChanged, this, [this] {
        const QString instructions = AccessibleName(mmoInstructions->toPlainText());
        mmoInstructions->setAccessibleDescription(instructions);
        setAccessibleDescription(instructions);
    });

    lblSerialNumber = new QLabel(gbSelectDeviceInfo);
    lblSerialNumber->setObjectName(QStringLiteral("lblSerialNumber"));
    lblSerialNumber->setGeometry(24, 128, 208, 13);

    edtSerialNumber = new QLineEdit(gbSelectDeviceInfo);
    edtSerialNumber->setObjectName(QStringLiteral("edtSerialNumber"));
    edtSerialNumber->setGeometry(240, 120, 121, 21);
    edtSerialNumber->setMaxLength(SerialNumberMaxLength);
    lblSerialNumber->setBuddy(edtSerialNumber); // which names the entry
    edtSerialNumber->installEventFilter(this);
    connect(edtSerialNumber, &QLineEdit::textChanged, this, &TfrmSelectDevice::edtSerialNumberChange);

    lblFrequencyBand = new QLabel(QStringLiteral("Config frequency band"), gbSelectDeviceInfo);
    lblFrequencyBand->setObjectName(QStringLiteral("lblFrequencyBand"));
    lblFrequencyBand->setGeometry(24, 160, 208, 13);
    lblFrequencyBand->setVisible(false);

    cbbxFrequencyBand = new LabelledComboBox(gbSelectDeviceInfo);
    lblFrequencyBand->setBuddy(cbbxFrequencyBand);
    cbbxFrequencyBand->setObjectName(QStringLiteral("cbbxFrequencyBand"));
    cbbxFrequencyBand->setGeometry(240, 152, 121, 21);
    cbbxFrequencyBand->setEditable(false);
    cbbxFrequencyBand->setVisible(false);
    cbbxFrequencyBand->installEventFilter(this);

    // Beside the buttons, where it is read before the serial number is typed.
    lblNoKob = new QLabel(this);
    lblNoKob->setObjectName(QStringLiteral("lblNoKob"));
    lblNoKob->setGeometry(8, 196, 336, 32);
    lblNoKob->setWordWrap(true);
    QFont bold = lblNoKob->font();
    bold.setBold(true);
    lblNoKob->setFont(bold);
    lblNoKob->setVisible(false);

    setTabOrder(btnWriteOrRead, btnCancel);
    setTabOrder(btnCancel, mmoInstructions);
    setTabOrder(mmoInstructions, edtSerialNumber);
    setTabOrder(edtSerialNumber, cbbxFrequencyBand);
}

void TfrmSelectDevice::FitInto(const QSize& room) {
    setFixedSize(
        FittedSize(DesignedSize, room, style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this)));
}

void TfrmSelectDevice::FormShow() {
    edtSerialNumber->setFocus(Qt::OtherFocusReason);
}

void TfrmSelectDevice::edtSerialNumberChange() {
    btnWriteOrRead->setEnabled(!edtSerialNumber->text().isEmpty());
}

bool TfrmSelectDevice::edtSerialNumberKeyPress(QKeyEvent* event) {
    if (isEnterKey(event)) {
        // Enter confirms even while the button is disabled; the number rule decides.
        btnWriteOrReadClick();
        return true;
    }
    if (checkEscKeyPress(event))
        return true;
    if (isClipboardKey(event) || isEditingMoveKey(event))
        return false;
    // Control characters typed with Ctrl are not hex digits.
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return true;
    const QString typed = event->text();
    if (typed.size() != 1 || !IsHexKey(typed.at(0)))
        return true;
    const QString upper = typed.toUpper();
    if (upper == typed)
        return false;
    QKeyEvent upperEvent(event->type(), event->key(), event->modifiers(), upper, event->isAutoRepeat(),
                         static_cast<ushort>(event->count()));
    QCoreApplication::sendEvent(edtSerialNumber, &upperEvent);
    return true;
}

void TfrmSelectDevice::btnWriteOrReadClick() {
    if (SerialEntryAccepted(edtSerialNumber->text()))
        accept();
}

bool TfrmSelectDevice::checkEscKeyPress(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape)
        return false;
    reject();
    return true;
}

void TfrmSelectDevice::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TfrmSelectDevice::keyPressEvent(QKeyEvent* event) {
    if (checkEscKeyPress(event))
        return;
    QDialog::keyPressEvent(event);
}

bool TfrmSelectDevice::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == edtSerialNumber)
            return edtSerialNumberKeyPress(key);
        if (watched == mmoInstructions || watched == cbbxFrequencyBand)
            return checkEscKeyPress(key);
    }
    return QDialog::eventFilter(watched, event);
}

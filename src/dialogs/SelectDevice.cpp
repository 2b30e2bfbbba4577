#include "SelectDevice.h"

#include "EntryGuard.h"
#include "KeyFilterValidator.h"
#include "ReadableText.h"
#include "WindowPlacement.h"
#include "accessibility/AccessibleText.h"
#include "accessibility/LabelledComboBox.h"
#include "params/SerialNumber.h"

#include <QComboBox>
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
    edtSerialNumber->setValidator(new KeyFilterValidator(KeyFilterKind::RadioId, edtSerialNumber));
    // A pasted serial number is taken whole with the blanks around it dropped, or
    // not at all: cut to the field's length it would address another detector.
    EntryGuard::Install(edtSerialNumber, {.trimBlanks = true, .refused = [this](EntryGuard::Refusal) {
                                              if (EntryRefused)
                                                  EntryRefused();
                                          }});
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

// The entry's validator lets in hex digits only, upper-casing them, whichever way
// they come; its guard judges a paste or drop whole and keeps Alt, Ctrl and Meta
// chords from typing. Here only the keys that close the dialog are dealt with.
bool TfrmSelectDevice::edtSerialNumberKeyPress(QKeyEvent* event) {
    if (isEnterKey(event)) {
        // Enter confirms even while the button is disabled; the number rule decides.
        btnWriteOrReadClick();
        return true;
    }
    return checkEscKeyPress(event);
}

void TfrmSelectDevice::btnWriteOrReadClick() {
    if (SerialEntryAccepted(edtSerialNumber->text()))
        accept();
    else if (EntryRefused)
        EntryRefused();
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

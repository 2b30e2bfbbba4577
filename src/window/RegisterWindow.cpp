/*
 * The register window: five filter fields search the register's detectors, picking a detector
 * lists its events oldest first with the latest selected, and Open or Compare fetches the chosen
 * event's configuration bytes and closes the dialog accepted. Fill must come before the dialog is
 * shown: it keeps the register and the language by pointer, sets every text and runs a first
 * search. Each event row carries its configuration's hash, its history entry and a display name in
 * item data, which choose reads back once the user decides. One status line reports failures,
 * counts found, and events that kept no configuration.
 */
#include "RegisterWindow.h"

#include "accessibility/AccessibleText.h"
#include "accessibility/StatusNotice.h"
#include "dialogs/ListView.h"
#include "dialogs/ReadableText.h"
#include "lang/Listini.h"
#include "lang/TextFormat.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString Section = QStringLiteral("REGISTER");
// One format in every language, in local time, as the history shows its entries.
const QString TimeFormat = QStringLiteral("yyyy-MM-dd  HH:mm:ss");
// A search lists at most this many detectors; a narrower search finds the rest.
constexpr int MaxDetectors = 500;

// Makes a label and its field together, handing the label back through `label`; the buddy lets the
// label's mnemonic focus the field, and every field holds at most 64 characters.
QLineEdit* makeField(QWidget* parent, const char* name, QLabel*& label, const char* labelName) {
    label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(labelName));
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setMaxLength(64);
    label->setBuddy(field);
    return field;
}

// Item data roles on column 0 of an event row; ShaRole equals Qt::UserRole, which detector rows
// use for their serial, but the two live in different lists.
enum EventRole { ShaRole = Qt::UserRole, EntryRole, NameRole };

} // namespace

TfrmRegister::TfrmRegister(QWidget* parent)
    : ModalDialog(parent,
                  Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmRegister"));
    UseReadableDisabledText(this);
    setSizeGripEnabled(true);
    // Within a 1024x768 screen with its panel and the window frame.
    resize(900, 560);

    edtSerial = makeField(this, "edtSerial", lblSerial, "lblSerial");
    edtSite = makeField(this, "edtSite", lblSite, "lblSite");
    edtLocation = makeField(this, "edtLocation", lblLocation, "lblLocation");
    edtProductType = makeField(this, "edtProductType", lblProductType, "lblProductType");
    // Only 0 to 255 is accepted, and three characters are enough for any of those; an empty field
    // leaves the search without a product type.
    edtProductType->setValidator(new QIntValidator(0, 255, edtProductType));
    edtProductType->setMaxLength(3);
    edtFirmware = makeField(this, "edtFirmware", lblFirmware, "lblFirmware");
    btnSearch = new QPushButton(this);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    // None of the buttons is auto-default, so none becomes a default button for Enter; Enter in a
    // field searches through returnPressed instead.
    btnSearch->setAutoDefault(false);

    lblDetectors = new QLabel(this);
    lblDetectors->setObjectName(QStringLiteral("lblDetectors"));
    lvDetectors = MakeRowList(this, "lvDetectors", 5);
    lblDetectors->setBuddy(lvDetectors);
    lblEvents = new QLabel(this);
    lblEvents->setObjectName(QStringLiteral("lblEvents"));
    lvEvents = MakeRowList(this, "lvEvents", 5);
    lblEvents->setBuddy(lvEvents);
    lblStatus = new StatusNotice(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    lblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);

    btnOpen = new QPushButton(this);
    btnOpen->setObjectName(QStringLiteral("btnOpen"));
    btnOpen->setAutoDefault(false);
    btnCompare = new QPushButton(this);
    btnCompare->setObjectName(QStringLiteral("btnCompare"));
    btnCompare->setAutoDefault(false);
    btnClose = new QPushButton(this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);

    auto* fields = new QGridLayout;
    int column = 0;
    for (auto [label, field] :
         {std::pair{lblSerial, edtSerial}, std::pair{lblSite, edtSite}, std::pair{lblLocation, edtLocation},
          std::pair{lblProductType, edtProductType}, std::pair{lblFirmware, edtFirmware}}) {
        fields->addWidget(label, 0, column);
        fields->addWidget(field, 1, column);
        // Stretch shares: the product type field gets 1 and each other field 3, so of 13 shares
        // the product type column takes about one thirteenth of the spare width.
        fields->setColumnStretch(column, field == edtProductType ? 1 : 3);
        ++column;
    }
    // The Search button sits in the fields' row, in the column after the last field.
    fields->addWidget(btnSearch, 1, column);
    auto* lists = new QGridLayout;
    lists->addWidget(lblDetectors, 0, 0);
    lists->addWidget(lblEvents, 0, 1);
    lists->addWidget(lvDetectors, 1, 0);
    lists->addWidget(lvEvents, 1, 1);
    lists->setColumnStretch(0, 1);
    lists->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOpen);
    buttons->addWidget(btnCompare);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(lists, 1);
    layout->addWidget(lblStatus);
    layout->addLayout(buttons);

    // Tab follows the layout: the fields left to right, Search, both lists, then the buttons.
    QWidget* order[] = {edtSerial,   edtSite,  edtLocation, edtProductType, edtFirmware, btnSearch,
                        lvDetectors, lvEvents, btnOpen,     btnCompare,     btnClose};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    for (QLineEdit* field : {edtSerial, edtSite, edtLocation, edtProductType, edtFirmware})
        connect(field, &QLineEdit::returnPressed, this, &TfrmRegister::Search);
    connect(btnSearch, &QPushButton::clicked, this, &TfrmRegister::Search);
    connect(lvDetectors, &QTreeWidget::currentItemChanged, this, [this] { showEventsOfCurrentDetector(); });
    connect(lvEvents, &QTreeWidget::currentItemChanged, this, [this] { showCurrentEvent(); });
    connect(lvEvents, &QTreeWidget::itemActivated, this, [this] { choose(Choice::Open); });
    connect(btnOpen, &QPushButton::clicked, this, [this] { choose(Choice::Open); });
    connect(btnCompare, &QPushButton::clicked, this, [this] { choose(Choice::Compare); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfrmRegister::text(const char* key) const {
    return language_ ? language_->LookupText(Section, QString::fromLatin1(key)) : QString();
}

// Resets the choice so that a dialog filled again reports None until the user picks anew; `reg`
// and `language` must outlive the dialog.
void TfrmRegister::Fill(Register& reg, const ListIni& language) {
    register_ = &reg;
    language_ = &language;
    choice_ = Choice::None;
    setWindowTitle(text("TITLE-REGISTER"));
    lblSerial->setText(text("LABEL-SERIAL_STARTS_WITH"));
    lblSite->setText(text("LABEL-SITE"));
    lblLocation->setText(text("LABEL-LOCATION_HOLDS"));
    lblProductType->setText(text("LABEL-PRODUCT_TYPE"));
    lblFirmware->setText(text("LABEL-FIRMWARE"));
    lblDetectors->setText(text("LABEL-DETECTORS"));
    lblEvents->setText(text("LABEL-TIMELINE"));
    // A line edit and a list view take no name from the label whose buddy they are.
    for (auto [label, widget] : {std::pair<QLabel*, QWidget*>{lblSerial, edtSerial},
                                 {lblSite, edtSite},
                                 {lblLocation, edtLocation},
                                 {lblProductType, edtProductType},
                                 {lblFirmware, edtFirmware},
                                 {lblDetectors, lvDetectors},
                                 {lblEvents, lvEvents}})
        widget->setAccessibleName(AccessibleName(label->text()));
    lvDetectors->setHeaderLabels({text("LABEL-SERIAL_NUMBER"), text("LABEL-PRODUCT_TYPE_COLUMN"),
                                  text("LABEL-FIRMWARE_COLUMN"), text("LABEL-SITE_COLUMN"),
                                  text("LABEL-LOCATION_COLUMN")});
    lvEvents->setHeaderLabels({text("LABEL-TIME"), text("LABEL-KIND"), text("LABEL-OUTCOME"),
                               text("LABEL-SITE_COLUMN"), text("LABEL-USER")});
    btnSearch->setText(text("BUTTON-SEARCH"));
    btnOpen->setText(text("BUTTON-OPEN"));
    btnCompare->setText(text("BUTTON-COMPARE"));
    btnClose->setText(language.LookupText(QStringLiteral("COMMON"), QStringLiteral("BUTTON-CLOSE")));
    // A first search with whatever the fields hold, so the dialog opens with results.
    Search();
}

void TfrmRegister::Search() {
    lvDetectors->clear();
    lvEvents->clear();
    if (!register_)
        return;
    RegisterDetectorFilter filter;
    // The prefix is upper-cased before searching, so typing "ab12" searches for "AB12".
    filter.serialPrefix = edtSerial->text().trimmed().toUpper();
    filter.site = edtSite->text().trimmed();
    filter.location = edtLocation->text().trimmed();
    bool number = false;
    const int productType = edtProductType->text().toInt(&number);
    // toInt fails on an empty field, and then productType stays unset rather than filtering for 0.
    if (number)
        filter.productType = productType;
    filter.firmware = edtFirmware->text().trimmed();
    // At most MaxDetectors rows come back, so a broad search shows only part of the register.
    filter.limit = MaxDetectors;
    const auto found = register_->detectors(filter);
    // No result means the query failed: its error is shown, and with both lists cleared
    // showCurrentEvent disables Open and Compare.
    if (!found) {
        showStatus(register_->error().text(*language_));
        showCurrentEvent();
        return;
    }
    for (const RegisterDetector& d : *found) {
        auto* item = new QTreeWidgetItem(
            lvDetectors, {d.serial, d.productType ? QString::number(*d.productType) : QString(), d.firmware,
                          d.site, d.location});
        // The serial is kept in item data, and the event search reads it from there rather than
        // from the displayed column.
        item->setData(0, Qt::UserRole, d.serial);
    }
    // Only the serial, product type and firmware columns are sized to their contents.
    for (int c = 0; c < 3; ++c)
        lvDetectors->resizeColumnToContents(c);
    showStatus(found->isEmpty()
                   ? text("TEXT-NOTHING_FOUND")
                   : FormatText(text("TEXT-NN_DETECTORS_FOUND"), {QString::number(found->size())}));
    // Making the first detector current emits currentItemChanged, which lists that detector's
    // events.
    if (!found->isEmpty())
        lvDetectors->setCurrentItem(lvDetectors->topLevelItem(0));
    showCurrentEvent();
}

void TfrmRegister::showEventsOfCurrentDetector() {
    lvEvents->clear();
    const QTreeWidgetItem* detector = lvDetectors->currentItem();
    if (detector && register_) {
        RegisterEventFilter filter;
        filter.serial = detector->data(0, Qt::UserRole).toString();
        // Oldest first, so the latest event ends up as the last row, which is selected below.
        filter.oldestFirst = true;
        const auto events = register_->events(filter);
        if (!events) {
            showStatus(register_->error().text(*language_));
        } else {
            for (const RegisterEvent& e : *events) {
                // Event times are shown in local time in the same format in every language.
                const QString time = e.time.toLocalTime().toString(TimeFormat);
                const QString kind =
                    text(e.kind == RegisterEventKind::Write ? "TEXT-KIND_WRITE" : "TEXT-KIND_READ");
                auto* item = new QTreeWidgetItem(lvEvents, {time, kind, e.outcome, e.site, e.user});
                item->setData(0, ShaRole, e.sha256());
                // The read-back entry wins over the history entry when it is not empty;
                // ShowRegister reopens this entry if it still holds the same bytes.
                item->setData(0, EntryRole, e.readBackEntry.isEmpty() ? e.historyEntry : e.readBackEntry);
                // The name passed on to a comparison: serial, time and kind separated by two
                // spaces each.
                item->setData(0, NameRole,
                              e.serial + QStringLiteral("  ") + time + QStringLiteral("  ") + kind);
            }
            lvEvents->resizeColumnToContents(0);
            lvEvents->resizeColumnToContents(1);
        }
    }
    // The latest is where a technician looks first.
    if (lvEvents->topLevelItemCount() > 0)
        lvEvents->setCurrentItem(lvEvents->topLevelItem(lvEvents->topLevelItemCount() - 1));
    showCurrentEvent();
}

// Announced on every call, so a screen reader hears each result and each failure.
void TfrmRegister::showStatus(const QString& status) {
    lblStatus->setText(status);
    lblStatus->announce();
}

void TfrmRegister::showCurrentEvent() {
    const QTreeWidgetItem* event = lvEvents->currentItem();
    // An event with an empty hash kept no configuration, so there is nothing to open or compare.
    const bool hasConfiguration = event && !event->data(0, ShaRole).toString().isEmpty();
    btnOpen->setEnabled(hasConfiguration);
    btnCompare->setEnabled(hasConfiguration);
    // The status changes only when a current event lacks a configuration; otherwise the last
    // status, such as the count found, stays.
    if (event && !hasConfiguration)
        showStatus(text("TEXT-NO_CONFIGURATION"));
}

// Fetches the current event's configuration by its hash; a failed fetch shows the register's
// error, empty bytes show that no configuration was kept, and both leave the dialog open. Only on
// success are the bytes, name and entry stored and the dialog accepted, so ShowModal returns
// Accepted.
void TfrmRegister::choose(Choice choice) {
    const QTreeWidgetItem* event = lvEvents->currentItem();
    if (!event || !register_)
        return;
    const QString sha = event->data(0, ShaRole).toString();
    if (sha.isEmpty())
        return;
    const auto bytes = register_->configuration(sha);
    if (!bytes || bytes->isEmpty()) {
        showStatus(bytes ? text("TEXT-NO_CONFIGURATION") : register_->error().text(*language_));
        return;
    }
    chosen_ = *bytes;
    chosenName_ = event->data(0, NameRole).toString();
    chosenEntry_ = event->data(0, EntryRole).toString();
    choice_ = choice;
    accept();
}

// The serial field has the focus when the dialog opens, ready for a new search.
void TfrmRegister::PrepareModal() {
    edtSerial->setFocus(Qt::OtherFocusReason);
}

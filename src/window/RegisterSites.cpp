#include "RegisterSites.h"

#include "accessibility/AccessibleText.h"
#include "accessibility/StatusNotice.h"
#include "dialogs/ListView.h"
#include "dialogs/ReadableText.h"
#include "lang/Listini.h"
#include "lang/TextFormat.h"
#include "site/SiteText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString Section = QString::fromLatin1(SiteSection);
// A site's name as the register keeps it; longer is no name a technician types.
constexpr int MaxNameLength = 200;

} // namespace

TfrmRegisterSites::TfrmRegisterSites(QWidget* parent)
    : ModalDialog(parent,
                  Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmRegisterSites"));
    UseReadableDisabledText(this);
    setSizeGripEnabled(true);
    // Well within a 1024x768 screen with its panel and the window frame.
    resize(600, 400);

    lblName = new QLabel(this);
    lblName->setObjectName(QStringLiteral("lblName"));
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setMaxLength(MaxNameLength);
    lblName->setBuddy(edtName);

    lblSites = new QLabel(this);
    lblSites->setObjectName(QStringLiteral("lblSites"));
    lvSites = MakeRowList(this, "lvSites", ColumnCount);
    lblSites->setBuddy(lvSites);

    lblStatus = new StatusNotice(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    lblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QSizePolicy keepRoom = lblStatus->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    lblStatus->setSizePolicy(keepRoom);
    lblStatus->hide();

    btnLoadOrSave = new QPushButton(this);
    btnLoadOrSave->setObjectName(QStringLiteral("btnLoadOrSave"));
    // Enter anywhere in the dialog takes the site.
    btnLoadOrSave->setDefault(true);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnLoadOrSave);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblName);
    layout->addWidget(edtName);
    layout->addWidget(lblSites);
    layout->addWidget(lvSites, 1);
    layout->addWidget(lblStatus);
    layout->addLayout(buttons);

    setTabOrder(edtName, lvSites);
    setTabOrder(lvSites, btnLoadOrSave);
    setTabOrder(btnLoadOrSave, btnCancel);

    connect(edtName, &QLineEdit::textChanged, this, [this] {
        showMatchingSites();
        enableLoadOrSave();
    });
    connect(lvSites, &QTreeWidget::currentItemChanged, this, &TfrmRegisterSites::enableLoadOrSave);
    // Enter on a site or a double click: that site (to save, under its name). The
    // key then reaches the default button too, which takes the same.
    connect(lvSites, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        if (purpose_ == Purpose::Save)
            edtName->setText(item->text(ColName));
        take(item->text(ColName));
    });
    connect(btnLoadOrSave, &QPushButton::clicked, this, [this] {
        if (purpose_ == Purpose::Load)
            takeCurrentSite();
        else
            takeTypedName();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfrmRegisterSites::text(const char* key, const QStringList& values) const {
    return language_ ? FormatText(language_->LookupText(Section, QString::fromLatin1(key)), values)
                     : QString();
}

void TfrmRegisterSites::Fill(Purpose purpose, const QList<RegisterSite>& sites, const QString& name,
                             const ListIni& language) {
    purpose_ = purpose;
    language_ = &language;
    chosen_.clear();
    const bool load = purpose == Purpose::Load;
    setWindowTitle(text(load ? "TITLE-LOAD_FROM_REGISTER" : "TITLE-SAVE_TO_REGISTER"));
    lblName->setText(text(load ? "LABEL-NAME_CONTAINS" : "LABEL-SITE_NAME"));
    lblSites->setText(text("LABEL-REGISTER_SITES"));
    // A line edit and a list view take no name from the label whose buddy they are.
    edtName->setAccessibleName(AccessibleName(lblName->text()));
    lvSites->setAccessibleName(AccessibleName(lblSites->text()));
    lvSites->setHeaderLabels(
        {language.LookupText(QStringLiteral("REGISTER"), QStringLiteral("LABEL-SITE_COLUMN")),
         text("LABEL-ADDRESS"), text("LABEL-DETECTORS_LISTED"), text("LABEL-DETECTORS_RECORDED")});
    btnLoadOrSave->setText(text(load ? "BUTTON-LOAD" : "BUTTON-SAVE"));
    btnCancel->setText(language.LookupText(QStringLiteral("COMMON"), QStringLiteral("BUTTON-CANCEL")));

    lvSites->clear();
    for (const RegisterSite& site : sites)
        new QTreeWidgetItem(lvSites, {site.name, site.address, QString::number(site.listed),
                                      QString::number(site.detectors)});
    lvSites->resizeColumnToContents(ColName);
    siteCount_ = int(sites.size());
    {
        // The field's text is shown whole; the list follows it once, below.
        const QSignalBlocker quiet(edtName);
        edtName->setText(name);
    }
    edtName->selectAll();
    showMatchingSites();
    enableLoadOrSave();
}

void TfrmRegisterSites::showMatchingSites() {
    const QString part = edtName->text().trimmed();
    QTreeWidgetItem* first = nullptr;
    for (int i = 0; i < lvSites->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvSites->topLevelItem(i);
        const bool matches = item->text(ColName).contains(part, Qt::CaseInsensitive);
        item->setHidden(!matches);
        if (matches && !first)
            first = item;
    }
    // The first site found is the one Enter takes.
    QTreeWidgetItem* current = lvSites->currentItem();
    if (!current || current->isHidden())
        lvSites->setCurrentItem(first);
    if (siteCount_ == 0)
        showStatus(text("TEXT-REGISTER_HOLDS_NO_SITES"));
    else if (!first && purpose_ == Purpose::Load)
        showStatus(text("TEXT-NO_SITE_NAME_CONTAINS_NN", {part}));
    else
        showStatus(QString());
}

void TfrmRegisterSites::showStatus(const QString& status) {
    if (status == lblStatus->text())
        return;
    // An empty line is hidden first: a screen reader would present the emptied
    // notification as a bare "notification".
    if (status.isEmpty())
        lblStatus->hide();
    lblStatus->setText(status);
    lblStatus->setVisible(!status.isEmpty());
    // Said where the focus is: the list that came up empty says nothing itself.
    lblStatus->announce();
}

void TfrmRegisterSites::enableLoadOrSave() {
    const QTreeWidgetItem* current = lvSites->currentItem();
    btnLoadOrSave->setEnabled(purpose_ == Purpose::Load ? current && !current->isHidden()
                                                        : !edtName->text().trimmed().isEmpty());
}

void TfrmRegisterSites::takeCurrentSite() {
    const QTreeWidgetItem* current = lvSites->currentItem();
    if (current && !current->isHidden())
        take(current->text(ColName));
}

void TfrmRegisterSites::takeTypedName() {
    take(edtName->text().trimmed());
}

void TfrmRegisterSites::take(const QString& site) {
    if (site.isEmpty())
        return;
    chosen_ = site;
    accept();
}

void TfrmRegisterSites::PrepareModal() {
    edtName->setFocus(Qt::OtherFocusReason);
}

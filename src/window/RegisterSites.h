#pragma once

#include "dialogs/ModalDialog.h"
#include "register/Register.h"

#include <QList>
#include <QString>

class ListIni;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class StatusNotice;

// The register's sites for the site window: to load one's list (the field finds
// sites by a part of their name), or to name the site a list is saved as (the
// field holds the name; the list shows the sites of names like it). Enter in the
// field or the list, a double click or Load/Save takes the site; Escape cancels.
// It shows sites read before it opened and touches no register itself.
class TfrmRegisterSites : public ModalDialog<TfrmRegisterSites> {
    Q_OBJECT
public:
    enum class Purpose { Load, Save };

    explicit TfrmRegisterSites(QWidget* parent = nullptr);

    QLabel* lblName = nullptr;
    QLineEdit* edtName = nullptr;
    QLabel* lblSites = nullptr;
    QTreeWidget* lvSites = nullptr;
    StatusNotice* lblStatus = nullptr; // an empty register, a search that finds none
    QPushButton* btnLoadOrSave = nullptr;
    QPushButton* btnCancel = nullptr;

    enum Column { ColName, ColAddress, ColListed, ColDetectors, ColumnCount };

    // Sets every text for `purpose` and shows `sites`; `name` starts in the field
    // (the list's name, when it is saved).
    void Fill(Purpose purpose, const QList<RegisterSite>& sites, const QString& name,
              const ListIni& language);
    // The site chosen: the one chosen in the list to load, the name given to save.
    QString ChosenSite() const { return chosen_; }

protected:
    void PrepareModal() override;

private:
    QString text(const char* key, const QStringList& values = {}) const;
    // Shows the sites whose name holds the field's text, any letter case.
    void showMatchingSites();
    void showStatus(const QString& status);
    void enableLoadOrSave();
    void takeCurrentSite();
    void takeTypedName();
    void take(const QString& site);

    Purpose purpose_ = Purpose::Load;
    const ListIni* language_ = nullptr;
    int siteCount_ = 0;
    QString chosen_;
};

// Puts the texts and lists of a language file on the main window, builds the
// Language menu and switches languages while the program runs.
#include "lang/TextFormat.h"
#include "window/Edit.h"
#include "window/Shortcut.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>

namespace {

struct MenuText {
    const char* item;
    const char* captionKey;
    const char* shortcutKey; // null: the item has no shortcut
};

const MenuText kMenuTexts[] = {
    {"mnuFile", "FILE", nullptr},
    {"mnuFileNew", "FILE-NEW", "FILE-NEW-SHORTCUT"},
    {"mnuFileOpen", "FILE-OPEN", "FILE-OPEN-SHORTCUT"},
    {"mnuFileSave", "FILE-SAVE", "FILE-SAVE-SHORTCUT"},
    {"mnuFileSaveAs", "FILE-SAVE_AS", "FILE-SAVE_AS-SHORTCUT"},
    {"mnuFileCompare", "FILE-COMPARE", nullptr},
    {"mnuFileHistory", "FILE-HISTORY", nullptr},
    {"mnuFileRegister", "FILE-REGISTER", "FILE-REGISTER-SHORTCUT"},
    {"mnuFileLanguage", "FILE-LANGUAGE", nullptr},
    {"mnuFileChangeDefaultConfig", "FILE-CHANGE_DEFAULT_CONFIG", nullptr},
    {"mnuFileExit", "FILE-EXIT", nullptr},
    {"mnuComm", "COMM", nullptr},
    {"mnuCommReadFromDevice", "COMM-READ_FROM_DEVICE", "COMM-READ_FROM_DEVICE-SHORTCUT"},
    {"mnuCommWriteToDevice", "COMM-WRITE_TO_DEVICE", "COMM-WRITE_TO_DEVICE-SHORTCUT"},
    {"mnuCommSite", "COMM-SITE", nullptr},
    {"mnuCommVerifyAfterWrite", "COMM-VERIFY_AFTER_WRITE", nullptr},
    {"mnuCommKeepHistory", "COMM-KEEP_HISTORY", nullptr},
    {"mnuHelp", "HELP", nullptr},
    {"mnuHelpSaveTrace", "HELP-SAVE_TRACE", nullptr},
    {"mnuHelpAbout", "HELP-ABOUT", nullptr},
};

// The texts of both pages that are not row labels of parameter controls (those
// come from the control registry): the tabs, the group titles and the column
// headings.
struct ControlText {
    const char* control;
    const char* section;
    const char* key;
};

const ControlText kPageTexts[] = {
    {"tbsPirSettings", "TAB_1", "TAB-SETTINGS"},
    {"gbPIR_Settings", "TAB_1", "GROUP-SETTINGS"},
    {"lblPIR_ReadOfSwitches", "TAB_1", "LABEL-READ_OF_SWITCHES"},
    {"lblPIR_Override", "TAB_1", "LABEL-OVERRIDE_WHEN_DIP1_IS_ON"},
    {"gbPIR_DipSwitches", "TAB_1", "GROUP-DIP_SWITCHES"},
    {"gbPIR_PassiveMode", "TAB_1", "GROUP-PASSIVE_MODE"},
    {"gbPIR_GeneralInfo", "TAB_1", "GROUP-GENERAL_INFO"},
    {"tbsPirRadio", "TAB_2", "TAB-RADIO"},
    {"gbPIR_Supervision", "TAB_2", "GROUP-SUPERVISION"},
    {"gbPIR_AlarmTypes", "TAB_2", "GROUP-ALARM_TYPES"},
    {"gbPIR_RadioTransmitter", "TAB_2", "GROUP-RADIO_TRANSMITTER"},
    {"gbPIR_PlugNPlay", "TAB_2", "GROUP-PLUG_N_PLAY"},
};

} // namespace

void TfrmEdit::ApplyLanguage(const QString& path) {
    // 1.
    language_.LoadLanguageFile(path);
    qtTranslations_.use(QFileInfo(path).fileName(), language_);

    // 2: menu captions and shortcuts; a shortcut text that is not a shortcut
    // removes the designed one.
    const QString menu = QStringLiteral("MENU");
    for (const MenuText& m : kMenuTexts) {
        QAction* action = MenuAction(QString::fromLatin1(m.item));
        action->setText(LookupText(menu, QString::fromLatin1(m.captionKey)));
        if (m.shortcutKey)
            action->setShortcut(ShortcutFromText(LookupText(menu, QString::fromLatin1(m.shortcutKey))));
    }

    // 3: the lists.
    document_.Lists.ReadLanguageLists(language_);
    document_.Lists.FillRadioProtocolsAndProductTypes();

    // 4 and 8: the list combo boxes and the three units boxes (item 0 minutes,
    // item 1 hours), each keeping its position when it is still valid.
    FillParamCombos(document_.Form, document_.Lists, language_);

    // 5-6: texts of both pages. Everything else stays: values, positions, enabled
    // and visible states, and the labels that keep their design captions in every
    // language (7).
    const auto setText = [this](const char* control, const char* section, const char* key) {
        const QString text = LookupText(QString::fromLatin1(section), QString::fromLatin1(key));
        QWidget* widget = Control(QString::fromLatin1(control));
        if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(text);
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            group->setTitle(text);
        else if (pgcEdit_->indexOf(widget) >= 0)
            pgcEdit_->setTabText(pgcEdit_->indexOf(widget), text);
    };
    for (const ControlText& t : kPageTexts)
        setText(t.control, t.section, t.key);
    for (const ParamControl& c : ParamControls::all())
        if (c.label.section)
            setText(c.label.name, c.label.section, c.label.key);
    // What a screen reader says of the controls and pages is made of these texts.
    NameParamControls();
    ShowMarkedPages();
    ShowKobPresence();
}

void TfrmEdit::RefillCombo(const QString& comboName, const QStringList& texts) {
    if (const std::optional<Ctl> id = ParamControls::byName(comboName)) {
        document_.Form.refillCombo(*id, texts);
        return;
    }
    // A combo box that is not a parameter control keeps its own state.
    QComboBox* combo = Combo(comboName);
    const int position = combo->currentIndex();
    combo->clear();
    combo->addItems(texts);
    combo->setCurrentIndex(position >= 0 && position < texts.size() ? position : -1);
}

void TfrmEdit::BuildLanguageMenu() {
    for (qsizetype i = 0; i < languageFiles_.size(); ++i) {
        const QString& file = languageFiles_.at(i);
        QAction* item = languageMenu_->addAction(ListIni::LanguageName(file));
        item->setObjectName(QStringLiteral("Language_") + QString::number(i));
        item->setProperty("tag", static_cast<int>(i));
        item->setData(static_cast<int>(i));
        item->setCheckable(true);
        item->setChecked(file == languageFile_);
        item->setEnabled(true);
        item->setShortcut(QKeySequence());
        languageGroup_->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { LanguageItemClick(item); });
    }
    languageMenu_->menuAction()->setEnabled(true);
}

void TfrmEdit::LanguageItemClick(QObject* sender) {
    // 1-2.
    auto* item = qobject_cast<QAction*>(sender);
    if (!item)
        return;
    bool ok = false;
    const int tag = item->property("tag").toInt(&ok);
    if (!ok || tag < 0 || tag >= languageFiles_.size())
        return;
    const QString file = languageFiles_.at(tag);
    const QString name = ListIni::LanguageName(file);
    // 3-8.
    item->setChecked(true);
    languageFile_ = file;
    ApplyLanguage(language_.PathOf(file));
    UpdateCaption();
    WriteSetting(DetvikSettings::Key::Language, file);
    SetStatusText(FormatText(
        LookupText(QStringLiteral("FILE"), QStringLiteral("STATUS-LANGUAGE_WAS_CHANGED_TO_NN")), {name}));
}

/*
 * Builds what a window test needs: temporary data and configuration folders, generated language
 * files, a window wired to scripted dialogs, and the companion windows that window is handed.
 * languageText gives each text as its prefix followed by its key, so a caption on screen shows the
 * key it was looked up by. writeStandardLanguages puts three such files into a folder, while
 * useShippedLanguage copies a real language file and points the settings file at it. makeWindow
 * runs each presence look on the calling thread. CompanionWindows must be made after its window
 * and destroyed before it. contrast supplies the WCAG ratio for colour checks.
 */
#pragma once

// A main window on temporary folders with scripted dialogs, and language files
// whose texts name their own keys, so a test can tell which key a text came from.

#include "ScriptedDialogs.h"
#include "TestFiles.h"
#include "about/About.h"
#include "dialogs/ComWait.h"
#include "dialogs/SelectDevice.h"
#include "window/Edit.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <memory>

namespace fixture {

// The WCAG contrast ratio of two colours, by their relative luminance.
inline double contrast(const QColor& a, const QColor& b) {
    // Weights the linearised red, green and blue channels. redF() and the other channel getters
    // lie in 0..1, so the luminance is 0 for black and 1 for white.
    const auto luminance = [](const QColor& c) {
        // Undoes the sRGB curve: values up to the threshold are divided linearly, larger ones
        // follow the power curve. For example, 0.5 gives ((0.5 + 0.055) / 1.055)^2.4 ≈ 0.214.
        const auto linear = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Lighter over darker, each plus 0.05, so the result is at least 1 and the order of the
    // arguments does not matter. Black on white gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Entries of the four choice lists a language file carries, each already in "value=text" form.
// Pulse counts start at 1, the other lists at 0.
struct Lists {
    QStringList yesNo, activeModes, pulseCount, alarmTypes;
};

inline Lists englishLists() {
    return {{"0=No", "1=Yes"},
            {"0=off", "1=static", "2=power save", "3=door"},
            {"1=one pulse", "2=two pulses", "3=three pulses", "4=four pulses"},
            {"0=none", "1=burglary", "2=technical", "3=fire", "4=technical alarm", "5=information"}};
}

// The Deutsch file below reuses the English lists, so only this language changes the list texts.
inline Lists swedishLists() {
    return {{"0=Nej", "1=Ja"},
            {"0=av", "1=statisk", "2=energispar", "3=dörr"},
            {"1=en puls", "2=två pulser", "3=tre pulser", "4=fyra pulser"},
            {"0=inget", "1=inbrott", "2=tekniskt", "3=brand", "4=tekniskt larm", "5=information"}};
}

// Text keys of every text section that the window looks up; each text reads
// "<prefix> <KEY>" (the application title reads "Detvik").
inline QByteArray languageText(const QString& prefix, const Lists& lists, const QStringList& extraMenuLines) {
    // Written under [MENU]. The caller's extra lines, such as shortcuts, follow these keys before
    // the next header, so they belong to the same section.
    const QStringList menu = {"FILE",
                              "FILE-NEW",
                              "FILE-OPEN",
                              "FILE-SAVE",
                              "FILE-SAVE_AS",
                              "FILE-COMPARE",
                              "FILE-HISTORY",
                              "FILE-LANGUAGE",
                              "FILE-CHANGE_DEFAULT_CONFIG",
                              "FILE-EXIT",
                              "COMM",
                              "COMM-READ_FROM_DEVICE",
                              "COMM-WRITE_TO_DEVICE",
                              "COMM-SITE",
                              "COMM-VERIFY_AFTER_WRITE",
                              "COMM-KEEP_HISTORY",
                              "HELP",
                              "HELP-ABOUT",
                              "HELP-SAVE_TRACE"};
    const QStringList tab1 = {"TAB-SETTINGS",
                              "GROUP-SETTINGS",
                              "LABEL-READ_OF_SWITCHES",
                              "LABEL-OVERRIDE_WHEN_DIP1_IS_ON",
                              "LABEL-ACTIVE_MODE",
                              "LABEL-STATIC_POWER_SAVE_TIME",
                              "LABEL-ALARM_DELAY",
                              "LABEL-DOOR_OUT_PASSAGE_TIME",
                              "LABEL-EXIT_CLOSE_DOOR_TIME",
                              "LABEL-MOTION_TIME_WINDOW",
                              "LABEL-SENSITIVITY",
                              "LABEL-MOVEMENT_TIME_FRAME",
                              "LABEL-OPERATION_LED_AFTER_ALARM",
                              "LABEL-DETECTION_LED_AFTER_MOVEMENT",
                              "LABEL-DISABLE_OFF_MODE",
                              "GROUP-DIP_SWITCHES",
                              "LABEL-DIP_SWITCHES",
                              "GROUP-PASSIVE_MODE",
                              "LABEL-INACTIVITY_ALARM_TIME",
                              "GROUP-GENERAL_INFO",
                              "LABEL-PRODUCTION_DATE",
                              "LABEL-FIRMWARE_TYPE",
                              "LABEL-FIRMWARE_VERSION",
                              "LABEL-PRODUCT_NAME",
                              "LABEL-SERIAL_NUMBER",
                              "LABEL-WATCHDOG_RESET_COUNTER"};
    // The alarm-type keys use an underscore after LABEL, not a dash. They are written exactly as
    // listed, so the window must look them up by that spelling.
    const QStringList tab2 = {"TAB-RADIO",
                              "GROUP-SUPERVISION",
                              "LABEL-RADIO_TEST_ALARM_INTERVAL",
                              "LABEL-NUMBER_OF_MISSED_ACK_BEFORE_SLEEP",
                              "LABEL-BATTERY_CHECK_INTERVAL",
                              "LABEL-LOW_BATTERY_THRESHOLD",
                              "LABEL-EMPTY_BATTERY_THRESHOLD",
                              "LABEL-PIR_DISABLE_BATTERY_THRESHOLD",
                              "GROUP-ALARM_TYPES",
                              "LABEL_MOVEMENT",
                              "LABEL_DOOR_OUT",
                              "LABEL_INACTIVITY",
                              "LABEL_BUTTON_SHORT",
                              "LABEL_TEST_ALARM",
                              "LABEL_BATTERY_LOW",
                              "LABEL_TECHNICAL_FAILURE",
                              "GROUP-RADIO_TRANSMITTER",
                              "LABEL-UNIT_ID_CODE",
                              "LABEL-MAX_NUMBER_OF_SHORT_TRANSMISSIONS",
                              "LABEL-MAX_NUMBER_OF_LONG_TRANSMISSIONS",
                              "LABEL-MAX_NUMBER_OF_BURSTS",
                              "LABEL-TIME_BETWEEN_BURSTS",
                              "LABEL-IGNORE_RECEIVED_ACKNOWLEDGE",
                              "LABEL-RADIO_PROTOCOL",
                              "LABEL-ALARM_FREQUENCY_BAND",
                              "GROUP-PLUG_N_PLAY",
                              "LABEL-EQUIPMENT_TYPE"};
    const QStringList common = {"BUTTON-OK",
                                "BUTTON-YES",
                                "BUTTON-NO",
                                "BUTTON-CANCEL",
                                "CAPTION-ERROR",
                                "CAPTION-INFORMATION",
                                "FORM_CAPTION-DEFAULT",
                                "FORM_CAPTION-READ_FROM_DEVICE",
                                "TEXT-MINUTES",
                                "TEXT-HOURS",
                                "TEXT-MINUTE",
                                "TEXT-HOUR",
                                "TEXT-TRAINING_MODE"};
    QString text;
    // Writes a header, then one "KEY=prefix KEY" line per key. For example, prefix "EN" and key
    // "FILE-NEW" give "FILE-NEW=EN FILE-NEW".
    auto section = [&](const char* name, const QStringList& keys) {
        text += QStringLiteral("[%1]\n").arg(QLatin1String(name));
        for (const QString& key : keys)
            text += QStringLiteral("%1=%2 %1\n").arg(key, prefix);
    };
    section("MENU", menu);
    // Appended raw between the MENU keys and the TAB_1 header, so a shortcut line lands in MENU.
    for (const QString& line : extraMenuLines)
        text += line + u'\n';
    section("TAB_1", tab1);
    section("TAB_2", tab2);
    section("COMMON", common);
    // No header precedes this or the message lines that follow, so they all fall in COMMON. The
    // title is fixed rather than prefixed.
    text += QStringLiteral("TEXT-APPLICATION_TITLE=Detvik\n");
    // Only the prefix is substituted here; both %s stay in the text for the window to fill with
    // the range ends.
    text +=
        QStringLiteral("MESSAGE-ENTERED_VALUE_MUST_BE_BETWEEN_N_AND_N=%1 between %s and %s\n").arg(prefix);
    // Message and status texts show their key and their values: "KEY(a,b)".
    text += QStringLiteral("MESSAGE-ENCOUNTERED_ERROR_NN_WHEN_CONVERTING_DATA="
                           "MESSAGE-ENCOUNTERED_ERROR_NN_WHEN_CONVERTING_DATA(%s)\n");
    // Filled in, this reads as the key with both values in brackets, so a test can tell the
    // message and its values apart.
    text += QStringLiteral("MESSAGE-ERROR_CONVERTING_DATA=MESSAGE-ERROR_CONVERTING_DATA(%s,%s)\n");
    // Opens the FILE section. The status text keeps the prefix so a test can tell which language a
    // switch reached.
    text += QStringLiteral("[FILE]\nSTATUS-LANGUAGE_WAS_CHANGED_TO_NN=%1 language %s\n").arg(prefix);
    // Texts that are just their own key, so a shown dialog or title names its key exactly.
    for (const char* key :
         {"MESSAGE-CONFIG_NOT_SAVED_SAVE_IT_BEFORE_LOADING_NEW",
          "MESSAGE-COULD_NOT_LOAD_SELECTED_CONFIGURATION", "MESSAGE-COULD_NOT_SAVE_CONFIGURATION",
          "MESSAGE-FILE_IS_READ_ONLY_COULD_NOT_SAVE", "MESSAGE-DO_YOU_WANT_TO_SAVE_CHANGES",
          "MESSAGE-DROPPED_FILE_IS_NOT_A_PIR_CONFIG_FILE",
          "MESSAGE-CANNOT_DRAG_DROP_MORE_THAN_ONE_CONFIG_FILE", "TITLE-OPEN", "TITLE-SAVE_AS",
          "TITLE-SELECT_NEW_DEFAULT_CONFIG", "REASON-NOT_A_REGULAR_FILE"})
        text += QStringLiteral("%1=%1\n").arg(QLatin1String(key));
    // One-value texts, shown as the key with its value in brackets.
    for (const char* key :
         {"MESSAGE-FILE_NN_EXISTS_DO_YOU_WANT_TO_OVERWRITE", "MESSAGE-CONFIG_NN_NOT_FOUND_SELECT_NEW_CONFIG",
          "MESSAGE-ERROR_SELECTED_CONFIG_FILE_NN_IS_INCORRECT_TYPE", "STATUS-CONFIGURATION_NN_LOADED",
          "STATUS-CONFIGURATION_NN_SAVED", "STATUS-NEW_DEFAULT_CONFIG_IS_NOW_NN", "REASON-FILE_TOO_SHORT_NN",
          "MESSAGE-NAME_NN_HAS_WILDCARD"})
        text += QStringLiteral("%1=%1(%s)\n").arg(QLatin1String(key));
    // The only text with numbered placeholders; both values are shown in brackets after the key.
    text += QStringLiteral(
        "MESSAGE-FILE_NN_HOLDS_NN_BYTES_SAVE_AS=MESSAGE-FILE_NN_HOLDS_NN_BYTES_SAVE_AS(%0:s,%1:s)\n");
    text += QStringLiteral("FILTER-PIR_CONFIGURATION_FILE=PIR configuration file\n");
    // List entries are written verbatim under their header, one per line, because they already
    // hold "value=text".
    auto list = [&](const char* name, const QStringList& entries) {
        text += QStringLiteral("[%1]\n").arg(QLatin1String(name)) + entries.join(u'\n') + u'\n';
    };
    list("YesNo", lists.yesNo);
    list("ActiveModes", lists.activeModes);
    list("PulseCount", lists.pulseCount);
    list("AlarmTypes", lists.alarmTypes);
    // UTF-8, so the Swedish list texts and the Ctrl+Ö line survive on disk.
    return text.toUtf8();
}

// English with Ctrl+N, Ctrl+O, Ctrl+S, Ctrl+R, Ctrl+W; Swedish with Alt+N for New,
// no Save shortcut and an unknown text for Open.
inline void writeStandardLanguages(const QString& folder) {
    writeFile(
        folder + "/English-1033.lang",
        languageText("EN", englishLists(),
                     {"FILE-NEW-SHORTCUT=Ctrl+N", "FILE-OPEN-SHORTCUT=Ctrl+O", "FILE-SAVE-SHORTCUT=Ctrl+S",
                      "COMM-READ_FROM_DEVICE-SHORTCUT=Ctrl+R", "COMM-WRITE_TO_DEVICE-SHORTCUT=Ctrl+W"}));
    // The empty Save line leaves Save with no shortcut, and the Read line uses caret notation
    // instead of Ctrl+.
    writeFile(folder + "/Svenska-1053.lang",
              languageText("SV", swedishLists(),
                           {"FILE-NEW-SHORTCUT=Alt+N", "FILE-OPEN-SHORTCUT=Ctrl+Ö",
                            "FILE-SAVE-SHORTCUT=", "COMM-READ_FROM_DEVICE-SHORTCUT=^R"}));
    // No shortcut lines at all, and the English list texts.
    writeFile(folder + "/Deutsch-1031.lang", languageText("DE", englishLists(), {}));
}

// Temporary program-data and configuration folders and scripted dialogs.
struct Folders {
    // Removes the whole tree when the fixture is destroyed.
    QTemporaryDir root;
    // Ends in a slash, so callers append a file name directly, as useShippedLanguage does.
    QString data() const { return root.path() + "/data/"; }
    QString config() const { return root.path() + "/config/"; }
    // Both subfolders exist before any window is made on them.
    Folders() {
        QDir(root.path()).mkpath("data");
        QDir(root.path()).mkpath("config");
    }
};

// Default install-code reader for makeWindow; it returns a null QString.
inline QString noInstallCode() {
    return QString();
}

inline std::unique_ptr<TfrmEdit> makeWindow(const Folders& folders, ScriptedDialogs& dialogs,
                                            const QStringList& arguments = {},
                                            InstallLanguageReader installCode = noInstallCode,
                                            std::function<QDateTime()> historyClock = {}) {
    // Every setting a window reads at start comes from here, so nothing outside the test's folders
    // or dialogs is touched.
    StartOptions options;
    options.arguments = arguments;
    options.dataFolder = folders.data();
    options.configFolder = folders.config();
    options.dialogs = &dialogs;
    options.readInstallCode = std::move(installCode);
    // Nothing shipped: only the test's own folders count.
    options.shippedFolders = QStringList();
    options.historyClock = std::move(historyClock);
    // Looks for the KOB run at once, so that no answer from another thread arrives
    // in the middle of a test.
    options.presenceRunner = [](std::function<void()> look) { look(); };
    return std::make_unique<TfrmEdit>(options);
}

// The select-device dialog, wait window and About box handed to a window, as the
// process entry does; they go before the window that is their parent.
struct CompanionWindows {
    std::unique_ptr<TfrmSelectDevice> selectDevice;
    std::unique_ptr<TfrmWait> wait;
    std::unique_ptr<TfrmAbout> about;
    // Each companion is parented to the window, and the window gets plain pointers; ownership
    // stays in this struct.
    explicit CompanionWindows(TfrmEdit& window)
        : selectDevice(std::make_unique<TfrmSelectDevice>(&window)),
          wait(std::make_unique<TfrmWait>(&window)), about(std::make_unique<TfrmAbout>(&window)) {
        window.SetCompanionWindows(selectDevice.get(), wait.get(), about.get());
    }
    // Destroyed in reverse order of creation, and all before the window. If the window went first,
    // Qt would delete these children itself and the pointers here would be deleted a second time.
    ~CompanionWindows() {
        about.reset();
        wait.reset();
        selectDevice.reset();
    }
};

// A window made in `folders` starts in this shipped language, as one the user chose.
inline void useShippedLanguage(const Folders& folders, const QString& language) {
    // QFile::copy does not overwrite, so this fails if the data folder already holds the file. On
    // failure, QVERIFY returns from this helper and marks the test failed.
    QVERIFY(QFile::copy(QStringLiteral(DETVIK_DATA_DIR "/lang/") + language, folders.data() + language));
    // Overwrites any settings file in the data folder, leaving only the Language value.
    writeFile(folders.data() + "Detvik.ini", "[Detvik]\nLanguage=" + language.toUtf8() + "\n");
}

// Reads the value back through the window's own settings class, as stored in the data folder.
inline QString iniValue(const Folders& folders, DetvikSettings::Key key) {
    return DetvikSettings(folders.data()).value(key);
}

} // namespace fixture

// Checks the language files that ship with Detvik against the keys the program
// looks up and the values each caller passes.
#include "ShippedLanguages.h"
#include "lang/EnglishFallback.h"
#include "lang/Listini.h"
#include "lang/TextFormat.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTest>

namespace {

struct Key {
    const char* section;
    const char* key;
    int values; // how many values the caller passes to FormatText; 0: shown as it is
};

// Every key the program looks up, with the number of values its caller passes.
const Key Keys[] = {
    {"COMMON", "BUTTON-ABORT", 0},
    {"COMMON", "BUTTON-ALL", 0},
    {"COMMON", "BUTTON-CANCEL", 0},
    {"COMMON", "BUTTON-CLOSE", 0},
    {"COMMON", "BUTTON-HELP", 0},
    {"COMMON", "BUTTON-IGNORE", 0},
    {"COMMON", "BUTTON-NO", 0},
    {"COMMON", "BUTTON-NO_TO_ALL", 0},
    {"COMMON", "BUTTON-OK", 0},
    {"COMMON", "BUTTON-RETRY", 0},
    {"COMMON", "BUTTON-YES", 0},
    {"COMMON", "BUTTON-YES_TO_ALL", 0},
    {"COMMON", "CAPTION-CONFIRMATION", 0},
    {"COMMON", "CAPTION-ERROR", 0},
    {"COMMON", "CAPTION-INFORMATION", 0},
    {"COMMON", "CAPTION-WARNING", 0},
    {"COMMON", "FORM_CAPTION-DEFAULT", 0},
    {"COMMON", "FORM_CAPTION-READ_FROM_DEVICE", 0},
    {"COMMON", "MESSAGE-ENCOUNTERED_ERROR_NN_WHEN_CONVERTING_DATA", 1}, // result code
    {"COMMON", "MESSAGE-ENTERED_VALUE_MUST_BE_BETWEEN_N_AND_N", 2},     // low, high
    {"COMMON", "MESSAGE-ERROR_CONVERTING_DATA", 2},                     // byte value, offset
    {"COMMON", "MESSAGE-INCOMPATIBLE_FIRMWARE_TYPE_NN", 1},             // firmware type
    {"COMMON", "MESSAGE-INCOMPATIBLE_FIRMWARE_VERSION_NN", 1},          // "v1.2"
    {"COMMON", "MESSAGE-INVALID_PRODUCT_TYPE_NN", 1},                   // product type
    {"COMMON", "MESSAGE-KOB_ACCESS_DENIED_NN", 1},                      // the port
    {"COMMON", "MESSAGE-KOB_NOT_FOUND", 0},
    {"COMMON", "MESSAGE-PLEASE_UPGRADE_KOB_FIRMWARE", 0},
    {"COMMON", "TEXT-APPLICATION_TITLE", 0},
    {"COMMON", "TEXT-HOURS", 0},
    {"COMMON", "TEXT-MINUTES", 0},
    {"COMMON", "MESSAGE-KOB_IN_USE_NN", 1},          // the port
    {"COMMON", "MESSAGE-KOB_NOT_FOUND_AT_NN_NN", 2}, // the port, the system's reason
    {"COMMON", "MESSAGE-KOB_NOT_OPENED_NN_NN", 2},   // the port, the system's reason
    {"COMMON", "MESSAGE-KOB_PORT_NOT_SERIAL_NN", 1}, // the path named
    {"COMMON", "MESSAGE-NO_KOB_ANSWERS_AT_NN", 1},   // the port
    {"COMMON", "MESSAGE-NO_KOB_ANSWERS", 0},
    {"COMMON", "TEXT-TRAINING_MODE", 0},
    {"COMMON", "TEXT-JOINED_PARTS_NN_NN", 2},   // the parts so far, one more part
    {"COMMON", "TEXT-LABELLED_VALUE_NN_NN", 2}, // a label, the value it labels
    {"COMMON", "MESSAGE-CHOOSE_ONE_OF_NN", 1},  // a list's items
    {"COMMON", "TEXT-UNIT_OF_NN", 1},           // the label of an interval
    {"COMMON", "TEXT-HOUR", 0},
    {"COMMON", "TEXT-MINUTE", 0},

    {"COMMUNICATION", "BUTTON-READ", 0},
    {"COMMUNICATION", "BUTTON-WRITE", 0},
    {"COMMUNICATION", "GROUP-DEVICE_INFORMATION", 0},
    {"COMMUNICATION", "LABEL-DEVICE_SERIAL_NUMBER", 0},
    {"COMMUNICATION", "MEMO-INSTRUCTIONS", 1},                                       // button text
    {"COMMUNICATION", "MESSAGE-CURRENT_CONFIGURATION_NOT_SAVED_NN", 1},              // serial number
    {"COMMUNICATION", "MESSAGE-DO_YOU_WANT_TO_CHANGE_ID_CODE_FROM_XXXX_TO_YYYY", 2}, // old, new
    {"COMMUNICATION", "MESSAGE-ERROR_A_TOTAL_OF_NN_PARAMETERS_WAS_NOT_READ", 1},     // count
    {"COMMUNICATION", "MESSAGE-ERROR_A_TOTAL_OF_NN_PARAMETERS_WAS_NOT_WRITTEN", 1},  // count
    {"COMMUNICATION", "MESSAGE-HISTORY_NOT_SAVED_IN_NN", 1},                         // history folder
    {"COMMUNICATION", "MESSAGE-READ_NOT_KEPT_IN_HISTORY_NN", 1},                     // serial number
    {"COMMUNICATION", "MESSAGE-READ_WRITE_TIMEOUT", 1},                              // serial number
    {"COMMUNICATION", "MESSAGE-VERIFY_FAILED_NN_AT_NN", 2},                          // serial number, offsets
    {"COMMUNICATION", "MESSAGE-VERIFY_FAILED_NN_AT_NN_AND_NN_MORE", 3},       // serial number, offsets, count
    {"COMMUNICATION", "MESSAGE-WRITTEN_BUT_NOT_VERIFIED_NN", 1},              // serial number
    {"COMMUNICATION", "STATUS-DEVICE_NNNN_READ_OK", 1},                       // serial number
    {"COMMUNICATION", "STATUS-DEVICE_NNNN_WRITE_OK", 1},                      // serial number
    {"COMMUNICATION", "STATUS-READING_FROM_DEVICE_WITH_SERIAL_NUMBER_NN", 1}, // serial number
    {"COMMUNICATION", "STATUS-SAVING_CURRENT_CONFIGURATION", 0},
    {"COMMUNICATION", "STATUS-VERIFYING_DEVICE_WITH_SERIAL_NUMBER_NN", 1},  // serial number
    {"COMMUNICATION", "STATUS-WRITING_TO_DEVICE_WITH_SERIAL_NUMBER_NN", 1}, // serial number
    {"COMMUNICATION", "TITLE-READ_FROM_DEVICE", 0},
    {"COMMUNICATION", "TITLE-WRITE_TO_DEVICE", 0},
    {"COMMUNICATION", "MESSAGE-PRODUCT_TYPE_OF_DEVICE_NN_IS_NN_NOT_NN", 3}, // serial number, device's, file's
    {"COMMUNICATION", "MESSAGE-UNIT_ID_CODE_XXXX_KEPT_NOT_YYYY", 2},        // detector's code, file's code
    {"COMMUNICATION", "MESSAGE-NO_UNIT_ID_CODE_KEPT_NOT_YYYY", 1},          // file's code
    {"COMMUNICATION", "LABEL-NO_KOB_CONNECTED", 0},
    {"COMMUNICATION", "STATUS-KOB_CONNECTED", 0},
    {"COMMUNICATION", "STATUS-KOB_CONNECTED_AT_NN", 1}, // the port
    {"COMMUNICATION", "STATUS-NO_KOB_CONNECTED", 0},
    {"COMMUNICATION", "TITLE-SAVE_TRACE", 0},
    {"COMMUNICATION", "FILTER-TRACE_FILE", 0},
    {"COMMUNICATION", "STATUS-TRACE_SAVED_NN", 1},      // path of the file
    {"COMMUNICATION", "MESSAGE-TRACE_NOT_SAVED_NN", 1}, // path of the file
    {"COMMUNICATION", "MESSAGE-NO_TRACE_YET", 0},
    {"COMMUNICATION", "MESSAGE-SERIAL_NUMBER_NOT_TAKEN", 0},
    {"COMMUNICATION", "TEXT-PHASE_READING", 0},
    {"COMMUNICATION", "TEXT-PHASE_KEEPING_CURRENT", 0},
    {"COMMUNICATION", "TEXT-PHASE_WRITING", 0},
    {"COMMUNICATION", "TEXT-PHASE_VERIFYING", 0},
    {"COMMUNICATION", "TEXT-PROGRESS_NN_NN_OF_NN", 3},                   // phase, done, planned
    {"COMMUNICATION", "STATUS-UNIT_ID_CODE_QUESTION_NN", 1},             // serial number
    {"COMMUNICATION", "MESSAGE-ANSWERED_BY_OTHER_DEVICE_NN_NN", 2},      // serial number asked, answering one
    {"COMMUNICATION", "STATUS-DEVICE_NN_READ_OK_NO_SERIAL_NUMBER", 1},   // serial number
    {"COMMUNICATION", "MESSAGE-WRITE_INTERRUPTED_PARTLY_WRITTEN_NN", 1}, // serial number
    {"COMMUNICATION", "MESSAGE-BEFORE_WRITE_KEPT_AS_NN", 1},             // history entry
    {"COMMUNICATION", "STATUS-KOB_SIMULATED", 0},

    {"COMPARE", "LABEL-PARAMETER", 0},
    {"COMPARE", "LABEL-SHOWN_VALUE", 0},
    {"COMPARE", "LABEL-VALUE_IN_NN", 1},             // file name
    {"COMPARE", "STATUS-DIFFERENCES_FROM_NN_NN", 2}, // file name, count
    {"COMPARE", "TEXT-BYTE_NN_NOT_SHOWN", 1},        // offset
    {"COMPARE", "TEXT-CONFIGURATIONS_EQUAL_NN", 1},  // file name
    {"COMPARE", "TEXT-DIFFERENCES_NN", 1},           // count
    {"COMPARE", "TEXT-NO_VALUE", 0},
    {"COMPARE", "TEXT-OTHER_VALUE_NN_NN", 2},         // file name, value
    {"COMPARE", "TEXT-SWITCH_PRESET_NN", 1},          // the override's label
    {"COMPARE", "TITLE-COMPARE_WITH_NN", 1},          // file name
    {"COMPARE", "TEXT-PAGE_HOLDS_DIFFERENCES_NN", 1}, // the page's title
    {"COMPARE", "TEXT-HIDDEN_DIFFERENCES_NN", 1},     // count

    {"FILE", "FILTER-PIR_CONFIGURATION_FILE", 0},
    {"FILE", "MESSAGE-CANNOT_DRAG_DROP_MORE_THAN_ONE_CONFIG_FILE", 0},
    {"FILE", "MESSAGE-CONFIG_NN_NOT_FOUND_SELECT_NEW_CONFIG", 1}, // full path
    {"FILE", "MESSAGE-CONFIG_NOT_SAVED_SAVE_IT_BEFORE_LOADING_NEW", 0},
    {"FILE", "MESSAGE-COULD_NOT_COPY_DEFAULT_CONFIG_NN_NN", 2}, // target path, reason
    {"FILE", "MESSAGE-COULD_NOT_LOAD_SELECTED_CONFIGURATION", 0},
    {"FILE", "MESSAGE-COULD_NOT_SAVE_CONFIGURATION", 0},
    {"FILE", "MESSAGE-DO_YOU_WANT_TO_SAVE_CHANGES", 0},
    {"FILE", "MESSAGE-DROPPED_FILE_IS_NOT_A_PIR_CONFIG_FILE", 0},
    {"FILE", "MESSAGE-ERROR_SELECTED_CONFIG_FILE_NN_IS_INCORRECT_TYPE", 1}, // file name
    {"FILE", "MESSAGE-FILE_IS_READ_ONLY_COULD_NOT_SAVE", 0},
    {"FILE", "MESSAGE-FILE_NN_EXISTS_DO_YOU_WANT_TO_OVERWRITE", 1}, // file name
    {"FILE", "REASON-FILE_TOO_SHORT_NN", 1},                        // bytes in the file
    {"FILE", "REASON-NOT_A_REGULAR_FILE", 0},
    {"FILE", "REASON-NO_FILE_NAME", 0},
    {"FILE", "REASON-TOO_MANY_FILES_IN_ONE_SECOND", 0},
    {"FILE", "STATUS-CONFIGURATION_NN_LOADED", 1},      // file name
    {"FILE", "STATUS-CONFIGURATION_NN_SAVED", 1},       // file name
    {"FILE", "STATUS-LANGUAGE_WAS_CHANGED_TO_NN", 1},   // language name
    {"FILE", "STATUS-NEW_DEFAULT_CONFIG_IS_NOW_NN", 1}, // file name
    {"FILE", "TITLE-COMPARE_WITH_FILE", 0},
    {"FILE", "TITLE-OPEN", 0},
    {"FILE", "TITLE-SAVE_AS", 0},
    {"FILE", "TITLE-SELECT_NEW_DEFAULT_CONFIG", 0},
    {"FILE", "MESSAGE-FILE_NN_HOLDS_NN_BYTES_SAVE_AS", 2}, // file name, its size
    {"FILE", "REASON-FILE_TOO_LARGE_NN", 1},               // the most bytes the file may hold
    {"FILE", "REASON-NOT_READ_BACK", 0},
    {"FILE", "REASON-READ_ONLY_TRACE_NOT_SAVED", 0},
    {"FILE", "REASON-READ_ONLY_REPORT_NOT_SAVED", 0},
    {"FILE", "REASON-READ_ONLY_SITE_LIST_NOT_SAVED", 0},
    {"FILE", "REASON-READ_ONLY_SETTING_NOT_SAVED", 0},
    {"FILE", "MESSAGE-SETTING_NN_NOT_SAVED", 1}, // the key
    {"FILE", "MESSAGE-NAME_NN_HAS_WILDCARD", 1}, // the name typed

    {"HELP-ABOUT", "FORM-CAPTION_ABOUT", 0},
    {"HELP-ABOUT", "MEMO-CONTACT", 0},
    {"HELP-ABOUT", "TEXT-KOB_INFO", 0},
    {"HELP-ABOUT", "TEXT-NOT_FOUND", 0},
    {"HELP-ABOUT", "TEXT-CONTACT", 0},

    {"HISTORY", "BUTTON-OPEN", 0},
    {"HISTORY", "LABEL-DATE_AND_TIME", 0},
    {"HISTORY", "LABEL-DETECTORS", 0},
    {"HISTORY", "LABEL-ENTRIES", 0},
    {"HISTORY", "LABEL-KIND", 0},
    {"HISTORY", "LABEL-LAST_ENTRY", 0},
    {"HISTORY", "LABEL-SERIAL_NUMBER", 0},
    {"HISTORY", "MESSAGE-NOTHING_KEPT_OF_NN_IN_NN", 2},          // serial number, folder
    {"HISTORY", "TEXT-FILE_NN", 1},                              // path of the entry
    {"HISTORY", "MESSAGE-CANNOT_SHOW_NN_OF_PRODUCT_TYPE_NN", 2}, // entry's file name, product type
    {"HISTORY", "TEXT-KIND_BEFORE_WRITE", 0},
    {"HISTORY", "TEXT-KIND_READ", 0},
    {"HISTORY", "TEXT-KIND_READ_BACK", 0},
    {"HISTORY", "TEXT-NO_HISTORY", 0},
    {"HISTORY", "TITLE-HISTORY", 0},

    {"MENU", "FILE", 0},
    {"MENU", "FILE-NEW", 0},
    {"MENU", "FILE-OPEN", 0},
    {"MENU", "FILE-SAVE", 0},
    {"MENU", "FILE-SAVE_AS", 0},
    {"MENU", "FILE-COMPARE", 0},
    {"MENU", "FILE-HISTORY", 0},
    {"MENU", "FILE-REGISTER", 0},
    {"MENU", "FILE-REGISTER-SHORTCUT", 0},
    {"MENU", "FILE-LANGUAGE", 0},
    {"MENU", "FILE-CHANGE_DEFAULT_CONFIG", 0},
    {"MENU", "FILE-EXIT", 0},
    {"MENU", "COMM", 0},
    {"MENU", "COMM-READ_FROM_DEVICE", 0},
    {"MENU", "COMM-WRITE_TO_DEVICE", 0},
    {"MENU", "COMM-VERIFY_AFTER_WRITE", 0},
    {"MENU", "COMM-KEEP_HISTORY", 0},
    {"MENU", "HELP", 0},
    {"MENU", "HELP-ABOUT", 0},
    {"MENU", "HELP-SAVE_TRACE", 0},
    {"MENU", "COMM-SITE", 0},

    {"REGISTER", "MESSAGE-URL_HOLDS_PASSWORD", 0},
    {"REGISTER", "MESSAGE-URL_NN_NOT_VALID_NN", 2},       // URL, what is wrong in it
    {"REGISTER", "MESSAGE-DRIVER_NN_MISSING_NN", 2},      // Qt driver, Debian package
    {"REGISTER", "MESSAGE-REGISTER_NN_NOT_OPENED_NN", 2}, // register, reason
    {"REGISTER", "MESSAGE-REGISTER_NN_DAMAGED_NN", 2},    // register, reason
    {"REGISTER", "MESSAGE-REGISTER_NN_READ_ONLY", 1},     // register
    {"REGISTER", "MESSAGE-REGISTER_NN_NEWER_NN_NN", 3},   // register, its version, the program's
    {"REGISTER", "MESSAGE-REGISTER_NN_FAILED_NN", 2},     // register, reason
    {"REGISTER", "MESSAGE-OUTBOX_NN_FAILED_NN", 2},       // outbox file, reason
    {"REGISTER", "MESSAGE-EVENT_NOT_RECORDED", 0},
    {"REGISTER", "STATUS-NN_EVENTS_WAIT", 1}, // events waiting
    {"REGISTER", "TITLE-REGISTER", 0},
    {"REGISTER", "LABEL-SERIAL_STARTS_WITH", 0},
    {"REGISTER", "LABEL-SITE", 0},
    {"REGISTER", "LABEL-LOCATION_HOLDS", 0},
    {"REGISTER", "LABEL-PRODUCT_TYPE", 0},
    {"REGISTER", "LABEL-FIRMWARE", 0},
    {"REGISTER", "BUTTON-SEARCH", 0},
    {"REGISTER", "LABEL-DETECTORS", 0},
    {"REGISTER", "LABEL-TIMELINE", 0},
    {"REGISTER", "LABEL-SERIAL_NUMBER", 0},
    {"REGISTER", "LABEL-PRODUCT_TYPE_COLUMN", 0},
    {"REGISTER", "LABEL-FIRMWARE_COLUMN", 0},
    {"REGISTER", "LABEL-SITE_COLUMN", 0},
    {"REGISTER", "LABEL-LOCATION_COLUMN", 0},
    {"REGISTER", "LABEL-TIME", 0},
    {"REGISTER", "LABEL-KIND", 0},
    {"REGISTER", "LABEL-OUTCOME", 0},
    {"REGISTER", "LABEL-USER", 0},
    {"REGISTER", "TEXT-KIND_READ", 0},
    {"REGISTER", "TEXT-KIND_WRITE", 0},
    {"REGISTER", "BUTTON-OPEN", 0},
    {"REGISTER", "BUTTON-COMPARE", 0},
    {"REGISTER", "TEXT-NOTHING_FOUND", 0},
    {"REGISTER", "TEXT-NN_DETECTORS_FOUND", 1}, // how many
    {"REGISTER", "TEXT-NO_CONFIGURATION", 0},
    {"REGISTER", "MESSAGE-SWITCH_REFUSED", 0},
    {"REGISTER", "MESSAGE-SWITCH_NEEDS_URL", 0},

    {"SITE", "TITLE-SITE", 0},
    {"SITE", "TITLE-SITE_NN", 1}, // the list's name
    {"SITE", "LABEL-DETECTORS", 0},
    {"SITE", "BUTTON-ADD", 0},
    {"SITE", "BUTTON-REMOVE", 0},
    {"SITE", "BUTTON-CONFIGURATION", 0},
    {"SITE", "BUTTON-SHOWN_CONFIGURATION", 0},
    {"SITE", "BUTTON-OPEN_LIST", 0},
    {"SITE", "BUTTON-SAVE_LIST", 0},
    {"SITE", "BUTTON-READ_ALL", 0},
    {"SITE", "BUTTON-WRITE_ALL", 0},
    {"SITE", "BUTTON-STOP", 0},
    {"SITE", "BUTTON-RETRY_FAILED", 0},
    {"SITE", "BUTTON-SAVE_REPORT", 0},
    {"SITE", "BUTTON-OPEN_REPORT", 0},
    {"SITE", "TITLE-ADD_DETECTOR", 0},
    {"SITE", "BUTTON-ADD_DETECTOR", 0},
    {"SITE", "MEMO-ADD_INSTRUCTIONS", 1}, // button text
    {"SITE", "TITLE-OPEN_LIST", 0},
    {"SITE", "TITLE-SAVE_LIST", 0},
    {"SITE", "TITLE-CHOOSE_CONFIGURATION", 0},
    {"SITE", "FILTER-SITE_LIST", 0},
    {"SITE", "LABEL-SERIAL_NUMBER", 0},
    {"SITE", "LABEL-LOCATION", 0},
    {"SITE", "LABEL-CONFIGURATION", 0},
    {"SITE", "LABEL-PRODUCT_TYPE", 0},
    {"SITE", "LABEL-FIRMWARE", 0},
    {"SITE", "LABEL-ACTION", 0},
    {"SITE", "LABEL-RESULT", 0},
    {"SITE", "LABEL-READ_BACK", 0},
    {"SITE", "LABEL-HISTORY_ENTRY", 0},
    {"SITE", "LABEL-READ_BACK_ENTRY", 0},
    {"SITE", "LABEL-SHA256_WRITTEN", 0},
    {"SITE", "LABEL-TIME", 0},
    {"SITE", "LABEL-DETAILS", 0},
    {"SITE", "LABEL-DATE", 0},
    {"SITE", "LABEL-PROGRAM_VERSION", 0},
    {"SITE", "LABEL-KOB", 0},
    {"SITE", "LABEL-BAND", 0},
    {"SITE", "LABEL-RUN", 0},
    {"SITE", "LABEL-TOTALS", 0},
    {"SITE", "LABEL-ALL_DETECTORS", 0},
    {"SITE", "LABEL-SUCCEEDED", 0},
    {"SITE", "LABEL-FAILED", 0},
    {"SITE", "LABEL-NOT_RUN", 0},
    {"SITE", "TITLE-SITE_REPORT_NN", 1}, // the list's name
    {"SITE", "TEXT-YES", 0},
    {"SITE", "TEXT-NO", 0},
    {"SITE", "TEXT-NOT_KNOWN", 0},
    {"SITE", "TEXT-SHOWN_CONFIGURATION", 0},
    {"SITE", "TEXT-WINDOW_CONFIGURATION_NN", 1}, // the window's caption
    {"SITE", "TEXT-UNNAMED_LIST", 0},
    {"SITE", "TEXT-ACTION_READ", 0},
    {"SITE", "TEXT-ACTION_WRITE", 0},
    {"SITE", "TEXT-RESULT_NOT_RUN", 0},
    {"SITE", "TEXT-RESULT_READ", 0},
    {"SITE", "TEXT-RESULT_WRITTEN_CHECKED", 0},
    {"SITE", "TEXT-RESULT_WRITTEN", 0},
    {"SITE", "TEXT-RESULT_NO_ANSWER", 0},
    {"SITE", "TEXT-RESULT_ANSWERED_BY_OTHER", 0},
    {"SITE", "TEXT-RESULT_INCOMPLETE", 0},
    {"SITE", "TEXT-RESULT_OTHER_PRODUCT_TYPE", 0},
    {"SITE", "TEXT-RESULT_UNKNOWN_PRODUCT_TYPE", 0},
    {"SITE", "TEXT-RESULT_INVALID_DATA", 0},
    {"SITE", "TEXT-RESULT_STORED_OTHER_VALUES", 0},
    {"SITE", "TEXT-RESULT_NOT_CONFIRMED", 0},
    {"SITE", "TEXT-RESULT_NOT_KEPT_NOT_WRITTEN", 0},
    {"SITE", "TEXT-RESULT_READ_NOT_KEPT", 0},
    {"SITE", "TEXT-RESULT_KOB_PROBLEM", 0},
    {"SITE", "TEXT-RESULT_FAILED", 0},
    {"SITE", "TEXT-UNIT_ID_CODE_NN_KEPT_NOT_NN", 2}, // detector's code, configuration's code
    {"SITE", "TEXT-NO_UNIT_ID_CODE_KEPT_NOT_NN", 1}, // configuration's code
    {"SITE", "TEXT-RUN_COMPLETED", 0},
    {"SITE", "TEXT-RUN_STOPPED", 0},
    {"SITE", "TEXT-RUN_STOPPED_BY_KOB_NN", 1}, // the KOB's message
    {"SITE", "TEXT-LINE_NN_NN", 2},            // line number, reason
    {"SITE", "TEXT-ROW_NN_NN", 2},             // row number, reason
    {"SITE", "TEXT-DETECTOR_AT_NN_NN", 2},     // serial number, location
    {"SITE", "TEXT-DETECTOR_NN_OF_NN_NN", 3},  // position, count, detector
    {"SITE", "TEXT-DETECTOR_DONE_NN_NN", 2},   // detector, its result
    {"SITE", "LABEL-SITE_PROGRESS", 0},
    {"SITE", "LABEL-DETECTOR_PROGRESS", 0},
    {"SITE", "STATUS-LIST_OPENED_NN_NN", 2},     // list name, detectors
    {"SITE", "TEXT-ELAPSED_NN", 1},              // time taken
    {"SITE", "TEXT-ELAPSED_REMAINING_NN_NN", 2}, // time taken, time left
    {"SITE", "REASON-NOT_UTF8", 0},
    {"SITE", "REASON-QUOTE_NOT_CLOSED", 0},
    {"SITE", "REASON-TOO_MANY_FIELDS_NN", 1}, // fields
    {"SITE", "REASON-NO_SERIAL_NUMBER", 0},
    {"SITE", "REASON-SERIAL_NUMBER_NN_NOT_TAKEN", 1},  // the field
    {"SITE", "REASON-SAME_DETECTOR_AS_LINE_NN_NN", 2}, // line, its serial number
    {"SITE", "REASON-SAME_DETECTOR_AS_ROW_NN_NN", 2},  // row, its serial number
    {"SITE", "REASON-CONFIGURATION_NN_NOT_READ", 1},   // file
    {"SITE", "REASON-NO_CONFIGURATION", 0},
    {"SITE", "MESSAGE-LIST_NAMES_NO_DETECTOR", 0},
    {"SITE", "MESSAGE-LIST_NN_NOT_READ", 1},  // list file
    {"SITE", "MESSAGE-LIST_NN_NOT_VALID", 1}, // list file
    {"SITE", "MESSAGE-ROWS_NOT_VALID", 0},
    {"SITE", "MESSAGE-LIST_NOT_SAVED_NN", 1},     // list file
    {"SITE", "MESSAGE-ALREADY_IN_LIST_NN_NN", 2}, // serial number, row
    {"SITE", "MESSAGE-WRITE_UNIT_ID_CODE", 0},
    {"SITE", "MESSAGE-REPORT_NOT_SAVED_IN_NN", 1}, // reports folder
    {"SITE", "STATUS-RUN_ENDED_NN_NN_NN", 3},      // succeeded, failed, not run
    {"SITE", "STATUS-REPORT_SAVED_NN", 1},         // report file
    {"SITE", "BUTTON-LOAD_FROM_REGISTER", 0},
    {"SITE", "BUTTON-SAVE_TO_REGISTER", 0},
    {"SITE", "TITLE-LOAD_FROM_REGISTER", 0},
    {"SITE", "TITLE-SAVE_TO_REGISTER", 0},
    {"SITE", "LABEL-NAME_CONTAINS", 0},
    {"SITE", "LABEL-SITE_NAME", 0},
    {"SITE", "LABEL-REGISTER_SITES", 0},
    {"SITE", "LABEL-ADDRESS", 0},
    {"SITE", "LABEL-DETECTORS_RECORDED", 0},
    {"SITE", "LABEL-DETECTORS_LISTED", 0},
    {"SITE", "BUTTON-LOAD", 0},
    {"SITE", "BUTTON-SAVE", 0},
    {"SITE", "TEXT-REGISTER_HOLDS_NO_SITES", 0},
    {"SITE", "TEXT-NO_SITE_NAME_CONTAINS_NN", 1}, // the text searched for
    {"SITE", "MESSAGE-REGISTER_SITES_NOT_READ", 0},
    {"SITE", "MESSAGE-SITE_NN_NOT_LOADED", 1},            // site
    {"SITE", "MESSAGE-SITE_NN_HAS_NO_LIST", 1},           // site
    {"SITE", "MESSAGE-SITE_NN_LOADED_ROWS_NOT_VALID", 1}, // site
    {"SITE", "STATUS-SITE_NN_LOADED_NN", 2},              // site, detectors
    {"SITE", "MESSAGE-REPLACE_SITE_NN", 1},               // site
    {"SITE", "MESSAGE-SITE_NN_NOT_SAVED", 1},             // site
    {"SITE", "STATUS-SITE_NN_SAVED_NN", 2},               // site, detectors

    {"TAB_1", "TAB-SETTINGS", 0},
    {"TAB_1", "GROUP-SETTINGS", 0},
    {"TAB_1", "LABEL-READ_OF_SWITCHES", 0},
    {"TAB_1", "LABEL-OVERRIDE_WHEN_DIP1_IS_ON", 0},
    {"TAB_1", "LABEL-ACTIVE_MODE", 0},
    {"TAB_1", "LABEL-STATIC_POWER_SAVE_TIME", 0},
    {"TAB_1", "LABEL-ALARM_DELAY", 0},
    {"TAB_1", "LABEL-DOOR_OUT_PASSAGE_TIME", 0},
    {"TAB_1", "LABEL-EXIT_CLOSE_DOOR_TIME", 0},
    {"TAB_1", "LABEL-MOTION_TIME_WINDOW", 0},
    {"TAB_1", "LABEL-SENSITIVITY", 0},
    {"TAB_1", "LABEL-MOVEMENT_TIME_FRAME", 0},
    {"TAB_1", "LABEL-OPERATION_LED_AFTER_ALARM", 0},
    {"TAB_1", "LABEL-DETECTION_LED_AFTER_MOVEMENT", 0},
    {"TAB_1", "LABEL-DISABLE_OFF_MODE", 0},
    {"TAB_1", "GROUP-DIP_SWITCHES", 0},
    {"TAB_1", "LABEL-DIP_SWITCHES", 0},
    {"TAB_1", "GROUP-PASSIVE_MODE", 0},
    {"TAB_1", "LABEL-INACTIVITY_ALARM_TIME", 0},
    {"TAB_1", "GROUP-GENERAL_INFO", 0},
    {"TAB_1", "LABEL-PRODUCTION_DATE", 0},
    {"TAB_1", "LABEL-FIRMWARE_TYPE", 0},
    {"TAB_1", "LABEL-FIRMWARE_VERSION", 0},
    {"TAB_1", "LABEL-PRODUCT_NAME", 0},
    {"TAB_1", "LABEL-SERIAL_NUMBER", 0},
    {"TAB_1", "LABEL-WATCHDOG_RESET_COUNTER", 0},
    {"TAB_1", "TEXT-CONTROL_IN_COLUMN_NN_NN", 2}, // row label, column heading

    {"TAB_2", "TAB-RADIO", 0},
    {"TAB_2", "GROUP-SUPERVISION", 0},
    {"TAB_2", "LABEL-RADIO_TEST_ALARM_INTERVAL", 0},
    {"TAB_2", "LABEL-NUMBER_OF_MISSED_ACK_BEFORE_SLEEP", 0},
    {"TAB_2", "LABEL-BATTERY_CHECK_INTERVAL", 0},
    {"TAB_2", "LABEL-LOW_BATTERY_THRESHOLD", 0},
    {"TAB_2", "LABEL-EMPTY_BATTERY_THRESHOLD", 0},
    {"TAB_2", "LABEL-PIR_DISABLE_BATTERY_THRESHOLD", 0},
    {"TAB_2", "GROUP-ALARM_TYPES", 0},
    {"TAB_2", "LABEL_MOVEMENT", 0},
    {"TAB_2", "LABEL_DOOR_OUT", 0},
    {"TAB_2", "LABEL_INACTIVITY", 0},
    {"TAB_2", "LABEL_BUTTON_SHORT", 0},
    {"TAB_2", "LABEL_TEST_ALARM", 0},
    {"TAB_2", "LABEL_BATTERY_LOW", 0},
    {"TAB_2", "LABEL_TECHNICAL_FAILURE", 0},
    {"TAB_2", "GROUP-RADIO_TRANSMITTER", 0},
    {"TAB_2", "LABEL-UNIT_ID_CODE", 0},
    {"TAB_2", "LABEL-MAX_NUMBER_OF_SHORT_TRANSMISSIONS", 0},
    {"TAB_2", "LABEL-MAX_NUMBER_OF_LONG_TRANSMISSIONS", 0},
    {"TAB_2", "LABEL-MAX_NUMBER_OF_BURSTS", 0},
    {"TAB_2", "LABEL-TIME_BETWEEN_BURSTS", 0},
    {"TAB_2", "LABEL-IGNORE_RECEIVED_ACKNOWLEDGE", 0},
    {"TAB_2", "LABEL-RADIO_PROTOCOL", 0},
    {"TAB_2", "LABEL-ALARM_FREQUENCY_BAND", 0},
    {"TAB_2", "GROUP-PLUG_N_PLAY", 0},
    {"TAB_2", "LABEL-EQUIPMENT_TYPE", 0},
};

// The menu shortcuts, the same in every language (the shortcut notation knows only
// "Ctrl+", "Shift+" and "Alt+"). Save as has none by default: its key is present with
// an empty value, which LookupText reports as undefined and the menu turns into no
// shortcut, so it is checked here instead of among the keys that must resolve.
const QList<QPair<QString, QString>> Shortcuts = {
    {"FILE-NEW-SHORTCUT", "Ctrl+N"},
    {"FILE-OPEN-SHORTCUT", "Ctrl+O"},
    {"FILE-SAVE-SHORTCUT", "Ctrl+S"},
    {"FILE-SAVE_AS-SHORTCUT", ""},
    {"COMM-READ_FROM_DEVICE-SHORTCUT", "Ctrl+R"},
    {"COMM-WRITE_TO_DEVICE-SHORTCUT", "Ctrl+W"},
};

const QStringList ListSections = {"YesNo", "ActiveModes", "PulseCount", "AlarmTypes"};

// The value indices a text's placeholders refer to, following FormatText's rules:
// "%s" takes the next value, "%N:s" value N and sets the next to N + 1, "%%" is a
// percent sign. Any other "%" sequence would be shown as written, which in a
// shipped text is a mistake; it is reported through `bad`.
QSet<int> placeholderIndices(const QString& text, bool& bad) {
    QSet<int> used;
    int next = 0;
    bad = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'%')
            continue;
        if (i + 1 < text.size() && text.at(i + 1) == u'%') {
            ++i;
        } else if (i + 1 < text.size() && text.at(i + 1) == u's') {
            used.insert(next++);
            ++i;
        } else {
            qsizetype j = i + 1;
            int index = 0;
            while (j < text.size() && text.at(j) >= u'0' && text.at(j) <= u'9' && index < 1000)
                index = index * 10 + (text.at(j++).unicode() - u'0');
            if (j == i + 1 || j + 1 >= text.size() || text.at(j) != u':' || text.at(j + 1) != u's') {
                bad = true;
                continue;
            }
            used.insert(index);
            next = index + 1;
            i = j + 1;
        }
    }
    return used;
}

ListIni load(const QString& name) {
    ListIni ini;
    ini.LoadLanguageFile(QStringLiteral(DETVIK_DATA_DIR "/lang/") + name);
    return ini;
}

QStringList codesOf(const QStringList& list) {
    QStringList codes;
    for (const QString& entry : list)
        codes.append(entry.section(u'=', 0, 0));
    return codes;
}

} // namespace

class TestShippedLanguages : public QObject {
    Q_OBJECT

    void addFileRows() {
        QTest::addColumn<QString>("file");
        for (const QString& name : shippedLanguageFiles())
            QTest::newRow(qPrintable(name)) << name;
    }

private slots:
    void theThreeLanguagesShip() {
        const QStringList files = shippedLanguageFiles();
        for (const char* name : {"Deutsch-1031.lang", "English-1033.lang", "Svenska-1053.lang"})
            QVERIFY2(files.contains(name), name);
    }

    void encoding_data() { addFileRows(); }

    // All files are UTF-8; the translations carry a byte-order mark so that editors
    // on any system open them correctly.
    void encoding() {
        QFETCH(QString, file);
        QFile f(QStringLiteral(DETVIK_DATA_DIR "/lang/") + file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        const bool marked = bytes.startsWith("\xEF\xBB\xBF");
        if (file != "English-1033.lang")
            QVERIFY(marked);
        if (marked)
            bytes.remove(0, 3);
        QStringDecoder utf8(QStringConverter::Utf8);
        const QString text = utf8.decode(bytes);
        QVERIFY(!utf8.hasError());
        QVERIFY(!text.contains(QChar(0xFEFF)));
    }

    void everyKeyResolves_data() { addFileRows(); }

    void everyKeyResolves() {
        QFETCH(QString, file);
        const ListIni ini = load(file);
        for (const Key& k : Keys) {
            const QString text = ini.LookupText(k.section, k.key);
            QVERIFY2(text != ListIni::UndefinedText(k.section, k.key), qPrintable(text));
        }
        QCOMPARE(ini.LookupText("COMMON", "TEXT-APPLICATION_TITLE"), QStringLiteral("Detvik"));
    }

    void noUnknownKeys_data() { addFileRows(); }

    // A key the program never looks up is most likely a misspelt one.
    void noUnknownKeys() {
        QFETCH(QString, file);
        const ListIni ini = load(file);
        QSet<QString> known;
        for (const Key& k : Keys)
            known.insert(QString(k.section) + u'/' + k.key);
        for (const auto& s : Shortcuts)
            known.insert("MENU/" + s.first);
        for (const char* section : {"COMMON", "COMMUNICATION", "COMPARE", "FILE", "HELP-ABOUT", "HISTORY",
                                    "MENU", "SITE", "TAB_1", "TAB_2"}) {
            QStringList entries;
            ini.ReadList(section, entries);
            QVERIFY2(!entries.isEmpty(), section);
            for (const QString& entry : entries) {
                const QString key = QString(section) + u'/' + entry.section(u'=', 0, 0);
                QVERIFY2(known.contains(key), qPrintable(key));
            }
        }
    }

    // The table above is the program's own list: every text key a source file of
    // the program names is in it, so that everyKeyResolves holds each one against
    // every shipped language. (Section names such as "TAB_1" are no keys.)
    void everyKeyTheSourcesNameIsChecked() {
        QSet<QString> listed;
        for (const Key& k : Keys)
            listed.insert(QString::fromLatin1(k.key));
        static const QRegularExpression literal(QStringLiteral(
            "\"((?:MESSAGE|STATUS|TEXT|LABEL|BUTTON|TITLE|REASON|CAPTION|MEMO|FILTER|GROUP|TAB|FORM_CAPTION)"
            "[-_][A-Z0-9_-]+)\""));
        static const QRegularExpression sectionName(QStringLiteral("^TAB_\\d+$"));
        QDirIterator files(QStringLiteral(DETVIK_SOURCE_DIR "/src"),
                           {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                           QDirIterator::Subdirectories);
        int filesRead = 0;
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            ++filesRead;
            const QString text = QString::fromUtf8(file.readAll());
            for (auto match = literal.globalMatch(text); match.hasNext();) {
                const QString key = match.next().captured(1);
                if (!sectionName.match(key).hasMatch())
                    QVERIFY2(listed.contains(key),
                             qPrintable(QDir(DETVIK_SOURCE_DIR).relativeFilePath(file.fileName()) +
                                        QStringLiteral(": ") + key));
            }
        }
        QVERIFY(filesRead > 0);
    }

    // Every key of the first version's list is one the English file defines, so a
    // misspelt entry there cannot quietly turn a first-version text into a later one.
    void firstVersionKeysAreRealKeys() {
        const ListIni english = load("English-1033.lang");
        for (const QString& sectionKey : FirstVersionTextKeys()) {
            const QString section = sectionKey.section(u'/', 0, 0);
            const QString key = sectionKey.section(u'/', 1);
            QStringList entries;
            english.ReadList(section, entries);
            QVERIFY2(
                !entries.filter(QRegularExpression(u'^' + QRegularExpression::escape(key) + u'=')).isEmpty(),
                qPrintable(sectionKey));
            QVERIFY2(!TakesEnglishFallback(section, key), qPrintable(sectionKey));
        }
    }

    void placeholdersMatchCallers_data() { addFileRows(); }

    void placeholdersMatchCallers() {
        QFETCH(QString, file);
        const ListIni ini = load(file);
        for (const Key& k : Keys) {
            const QString text = ini.LookupText(k.section, k.key);
            const QString where = QString(k.key) + ": " + text;
            bool bad = false;
            const QSet<int> used = placeholderIndices(text, bad);
            QVERIFY2(!bad, qPrintable(where));
            QSet<int> expected;
            for (int i = 0; i < k.values; ++i)
                expected.insert(i);
            QVERIFY2(used == expected, qPrintable(where));
            if (k.values == 0) // shown without formatting: a "%%" would show as two signs
                QVERIFY2(!text.contains(u'%'), qPrintable(where));
            // The formatter agrees: each passed value appears, a value beyond them does not.
            QStringList markers;
            for (int i = 0; i <= k.values; ++i)
                markers.append(QStringLiteral("<V%1>").arg(i));
            const QString formatted = FormatText(text, markers);
            for (int i = 0; i <= k.values; ++i)
                QVERIFY2(formatted.contains(markers.at(i)) == (i < k.values), qPrintable(where));
        }
    }

    void multiLineTexts_data() { addFileRows(); }

    void multiLineTexts() {
        QFETCH(QString, file);
        const ListIni ini = load(file);
        const QString instructions = FormatText(ini.LookupText("COMMUNICATION", "MEMO-INSTRUCTIONS"),
                                                {ini.LookupText("COMMUNICATION", "BUTTON-READ")});
        const QString adding = FormatText(ini.LookupText("SITE", "MEMO-ADD_INSTRUCTIONS"),
                                          {ini.LookupText("SITE", "BUTTON-ADD_DETECTOR")});
        for (const QString& text : {instructions, adding, ini.LookupText("HELP-ABOUT", "MEMO-CONTACT")}) {
            const QStringList lines = ListIni::SplitLines(text);
            QVERIFY2(lines.size() >= 2, qPrintable(text));
            for (const QString& line : lines)
                QVERIFY2(!line.trimmed().isEmpty(), qPrintable(text));
        }
    }

    void shortcuts_data() { addFileRows(); }

    void shortcuts() {
        QFETCH(QString, file);
        const ListIni ini = load(file);
        QStringList menu;
        ini.ReadList("MENU", menu);
        for (const auto& [key, shortcut] : Shortcuts) {
            QVERIFY2(menu.contains(key + u'=' + shortcut), qPrintable(key));
            if (shortcut.isEmpty())
                QCOMPARE(ini.LookupText("MENU", key), ListIni::UndefinedText("MENU", key));
            else
                QCOMPARE(ini.LookupText("MENU", key), shortcut);
        }
    }

    void accessKeys_data() { addFileRows(); }

    // Alt and a letter reaches each control of a window; two controls with one
    // letter would leave one of them out of reach by keyboard.
    void accessKeys() {
        QFETCH(QString, file);
        const ListIni ini = load(file);
        const QList<QPair<QString, QStringList>> windows = {
            {"MENU",
             {"COMM-READ_FROM_DEVICE", "COMM-WRITE_TO_DEVICE", "COMM-VERIFY_AFTER_WRITE", "COMM-KEEP_HISTORY",
              "COMM-SITE"}},
            {"SITE",
             {"LABEL-DETECTORS", "BUTTON-ADD", "BUTTON-REMOVE", "BUTTON-CONFIGURATION",
              "BUTTON-SHOWN_CONFIGURATION", "BUTTON-OPEN_LIST", "BUTTON-SAVE_LIST", "BUTTON-READ_ALL",
              "BUTTON-WRITE_ALL", "BUTTON-STOP", "BUTTON-RETRY_FAILED", "BUTTON-SAVE_REPORT",
              "BUTTON-OPEN_REPORT", "BUTTON-LOAD_FROM_REGISTER", "BUTTON-SAVE_TO_REGISTER"}},
            // The register's sites, to load one and to save the list as one.
            {"SITE", {"LABEL-NAME_CONTAINS", "LABEL-REGISTER_SITES", "BUTTON-LOAD"}},
            {"SITE", {"LABEL-SITE_NAME", "LABEL-REGISTER_SITES", "BUTTON-SAVE"}},
        };
        for (const auto& [section, keys] : windows) {
            QSet<QChar> used;
            for (const QString& key : keys) {
                const QString text = ini.LookupText(section, key);
                const qsizetype amp = text.indexOf(u'&');
                QVERIFY2(amp >= 0 && amp + 1 < text.size(), qPrintable(key + ": " + text));
                const QChar letter = text.at(amp + 1).toLower();
                QVERIFY2(!used.contains(letter), qPrintable(key + ": " + text));
                used.insert(letter);
            }
        }
    }

    void lists_data() { addFileRows(); }

    // Each combo box keeps its position across a language switch, so every language
    // must list the same codes in the same order; texts must be unique within a list,
    // since the encoder finds a code by its text.
    void lists() {
        QFETCH(QString, file);
        const ListIni english = load("English-1033.lang");
        const ListIni ini = load(file);
        for (const QString& section : ListSections) {
            QStringList reference;
            english.ReadList(section, reference);
            QStringList list;
            ini.ReadList(section, list);
            QVERIFY2(!list.isEmpty(), qPrintable(section));
            QCOMPARE(codesOf(list), codesOf(reference));
            const QStringList texts = ListIni::ListTexts(list);
            QCOMPARE(QSet<QString>(texts.begin(), texts.end()).size(), texts.size());
            for (const QString& text : texts)
                QVERIFY2(!text.isEmpty() && !text.contains(u'%'), qPrintable(section));
        }
    }

    void listCodesTheProgramRelies() {
        const ListIni english = load("English-1033.lang");
        QStringList yesNo;
        english.ReadList("YesNo", yesNo);
        QCOMPARE(yesNo, (QStringList{"0=No", "1=Yes"}));
        QStringList modes;
        english.ReadList("ActiveModes", modes);
        // The enabling rule works on positions, which equal these codes.
        QCOMPARE(codesOf(modes), (QStringList{"0", "1", "2", "3"}));
        for (const QString& section : ListSections) {
            QStringList list;
            english.ReadList(section, list);
            for (const QString& code : codesOf(list)) {
                bool ok = false;
                const int value = code.toInt(&ok);
                QVERIFY2(ok && value >= 0 && value <= 255, qPrintable(section + ": " + code));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestShippedLanguages)
#include "test_shipped_languages.moc"

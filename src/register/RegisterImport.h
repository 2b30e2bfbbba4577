#pragma once

#include "lang/LanguageMessage.h"

#include <QString>
#include <optional>

class Register;

struct RegisterImportResult {
    int added = 0;                        // events new to the register
    int passedOver = 0;                   // entries or report rows it holds already
    int unreadable = 0;                   // files that could not be read (left out)
    std::optional<LanguageMessage> error; // why the import stopped
};

// Reads the history folders (one folder per detector) into the register: a read
// entry as a read, an entry kept before a write as that write (with the read-back
// kept after it), each with its configuration. An entry an event names already
// (recorded when it was kept, or by an earlier import) is passed over, and an
// imported entry's event id comes from its name, so that importing again adds
// nothing.
RegisterImportResult ImportHistory(Register& target, const QString& historyFolder);

// Reads the CSV reports of site runs in `reportsFolder` into the register: the site
// (named by the report's list) and one event per detector the run reached, with its
// location. Import the reports before the history: their entries then come with
// the site and location, and the history passes over them.
RegisterImportResult ImportSiteReports(Register& target, const QString& reportsFolder);

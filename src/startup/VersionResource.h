#pragma once

#include <QString>

// The four entries of the program's version information, embedded at build time
// from the project version. The About box and `detvik-cli --version` show them.
struct VersionResource {
    QString fileDescription;
    QString fileVersion;
    QString companyName;
    QString legalCopyright;

    static VersionResource Embedded();
};

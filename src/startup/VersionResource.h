#pragma once

#include <QString>

// The four entries of the program's version information, embedded at build time
// from the project version. The About box and `detvik-cli --version` show them.
struct VersionResource {
    QString fileDescription;
    QString fileVersion;
    QString companyName;
    QString legalCopyright;

    // "Detvik 1.0.0.51": the program as a support trace names it.
    QString nameAndVersion() const { return fileDescription + u' ' + fileVersion; }

    static VersionResource Embedded();
};

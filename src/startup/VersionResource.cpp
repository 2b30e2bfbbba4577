/*
 * Fills the four version entries from the build-time macros of VersionInfo.h, in declaration
 * order.
 */
#include "VersionResource.h"

#include "VersionInfo.h"

VersionResource VersionResource::Embedded() {
    return {QStringLiteral(DETVIK_FILE_DESCRIPTION), QStringLiteral(DETVIK_FILE_VERSION),
            QStringLiteral(DETVIK_COMPANY_NAME), QStringLiteral(DETVIK_LEGAL_COPYRIGHT)};
}

#pragma once

#include "RegisterLocation.h"

#include <QStringList>

// The register's schema: version 1 and every migration after it, one list of
// statements per version, written once for both engines (the few words that
// differ are filled in per engine). A register records its version in the table
// register_schema; a program opens a register of its own version or an older one
// (migrating it forward, in one transaction) and refuses a newer one untouched.
namespace RegisterSchema {

constexpr int CurrentVersion = 1;
constexpr char VersionTable[] = "register_schema";

// The statements that take a register of version `version - 1` to `version`
// (1: from nothing).
QStringList migrationTo(int version, RegisterLocation::Engine engine);

} // namespace RegisterSchema

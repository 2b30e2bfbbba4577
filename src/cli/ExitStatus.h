#pragma once

// The exit statuses of detvik-cli.
namespace ExitStatus {
constexpr int Success = 0;
constexpr int KobNotFound = 1;
constexpr int KobFirmwareRefused = 2;
constexpr int TimeOut = 3;
constexpr int NotAllTransferred = 4; // not every byte transferred, or nothing to transfer
constexpr int InvalidData = 5;       // product type, decode or encode failure, a failed check
constexpr int UsageError = 64;
constexpr int FileError = 65; // a file that cannot be read or written
} // namespace ExitStatus

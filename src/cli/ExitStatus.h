#pragma once

// The exit statuses of detvik-cli.
namespace ExitStatus {
constexpr int Success = 0;
// No KOB found, or nothing at the port answers as a KOB does.
constexpr int KobNotFound = 1;
// The KOB identified itself with firmware the program does not work with.
constexpr int KobFirmwareRefused = 2;
// No answer from the detector, or an answer that is not the detector's (another
// detector's memory).
constexpr int TimeOut = 3;
// Not every byte transferred, nothing to transfer, or the detector's configuration
// could not be kept in the history before a write (which then wrote nothing).
constexpr int NotAllTransferred = 4;
constexpr int InvalidData = 5;  // product type, decode or encode failure, a failed check
constexpr int VerifyFailed = 6; // the detector holds other bytes than were written
// Written, but the read-back that checks it got no answer: the detector may hold
// the new configuration or not.
constexpr int WrittenNotVerified = 7;
// A site run in which at least one detector failed; the report says which.
constexpr int SiteDetectorsFailed = 8;
// register: the register cannot be used (not reached, refused, damaged, of a newer
// schema, a URL holding a password) or failed a search or an import.
constexpr int RegisterUnavailable = 9;
// register sync: events still wait in the outbox (the register was not reached).
constexpr int EventsWaiting = 10;
constexpr int Differ = 1; // diff: the two configurations differ
constexpr int UsageError = 64;
constexpr int FileError = 65; // a file that cannot be read or written

// One row per status: its number, the name above that stands for it, and what it
// means as the overview (detvik-cli --help) tells it, a line break where the
// overview breaks the line. The overview prints this table; data/man/detvik-cli.1
// and README.md list the same statuses in the same order, which tests/man checks.
struct Row {
    int status;
    const char* name;
    const char* meaning;
};
inline constexpr Row Table[] = {
    {Success, "Success", "success (diff: the files are equal)"},
    {KobNotFound, "KobNotFound", "the KOB was not found (diff: the files differ)"},
    {KobFirmwareRefused, "KobFirmwareRefused", "the KOB's firmware is too old"},
    {TimeOut, "TimeOut",
     "the detector did not answer (a write whose first read got no answer\nwrote nothing)"},
    {NotAllTransferred, "NotAllTransferred",
     "not every byte was transferred, or the detector's configuration could not\n"
     "be kept in the history before a write, which then wrote nothing"},
    {InvalidData, "InvalidData",
     "invalid data: an unknown product type, a detector of another product type\n"
     "than the file's (nothing written), a value that cannot be converted"},
    {VerifyFailed, "VerifyFailed", "the detector holds other bytes than were written (verify after write)"},
    {WrittenNotVerified, "WrittenNotVerified",
     "written, not confirmed: the read-back after the write got no answer"},
    {SiteDetectorsFailed, "SiteDetectorsFailed",
     "site: at least one detector failed (the report says which)"},
    {RegisterUnavailable, "RegisterUnavailable",
     "register: the register cannot be used (not reached, refused, damaged,\nof a newer schema) or failed"},
    {EventsWaiting, "EventsWaiting", "register sync: events still wait in the outbox"},
    {UsageError, "UsageError", "usage error"},
    {FileError, "FileError", "a file that cannot be read or written"},
};
} // namespace ExitStatus

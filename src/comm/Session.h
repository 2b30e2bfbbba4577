#pragma once

#include "KobLink.h"
#include "Transaction.h"
#include "config/Progdata.h"

#include <functional>

// RunSession results.
constexpr int SessionNothingToTransfer = 0;
constexpr int SessionKobNotFound = 1;
constexpr int SessionKobFirmwareTooOld = 2;
constexpr int SessionTimeout = 3;
constexpr int SessionDone = 4;
// Nothing at the port answered as a KOB does.
constexpr int SessionNoKobAnswer = 5;

// Limits since the last successful run.
constexpr int SessionMaxTimeouts = 2;
constexpr int SessionMaxReplyErrors = 3;
// Tries of a run that ended without the KOB's cooperation (request not
// acknowledged, band query failed, block too long); the third such end gives up.
constexpr int SessionMaxRefusals = 3;

// Moves every byte of `data` marked MarkToWrite (request.isWrite 1) or MarkToRead
// (0) in runs of at most 32 bytes, one transaction per run, marking each run
// MarkWritten or MarkRead when it succeeds. `runDone` is called after each run
// that succeeded, its marks already set (a retried run is called once).
int RunSession(ProgData& data, TransferRequest& request, KobLink& link,
               const std::function<void()>& runDone = {});

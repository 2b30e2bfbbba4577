#pragma once

#include "TransferResult.h"
#include "Workflows.h"

#include <optional>

// One session of a workflow on `data` with the detector `device`: fills the
// request, tells the host before and after, and gives the failure the user is
// told of (a session's result, or bytes still marked at its end), or nothing when
// every marked byte was moved.
std::optional<TransferResult> RunWorkflowSession(SessionKind kind, ProgData& data, const DeviceChoice& device,
                                                 const TransferContext& context);

// A result that reports `message` as the error of `outcome`.
TransferResult FailedTransfer(TransferOutcome outcome, const LanguageMessage& message);
// A result of a question the user cancelled, ending with `status` when given.
TransferResult CancelledTransfer(std::optional<LanguageMessage> status = std::nullopt);

// What the host is told a session of that kind is doing.
LanguageMessage SessionStatus(SessionKind kind, const QString& entry);

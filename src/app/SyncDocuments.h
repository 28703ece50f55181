// The documents a sync needs that its answer did not carry: a server that counts changes
// lists drawings without them, so the phone fetches, on their own, those of the changed
// drawings it keeps a copy of (state::documentsToFetch).
#pragma once

#include <QCoroTask>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/DrawingRecord.h"
#include "protocol/ClientError.h"

namespace kestrin::services {
class KestrinApiClient;
}

namespace kestrin::app {

// Puts each fetched document into its drawing of `changed` (by id), a few fetches at a time.
// The first failure is answered; the drawings are then incomplete and the sync must not use
// them.
QCoro::Task<std::optional<protocol::ClientError>> fetchChangedDocuments(
    services::KestrinApiClient& api, std::vector<DrawingRecord>& changed,
    std::vector<std::int64_t> ids);

}  // namespace kestrin::app

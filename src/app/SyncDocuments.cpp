/*
 * Fetches annotation documents in batches and copies each into the drawing with the same id. A
 * batch is awaited to its end before the next one starts, and a failure in it stops the batches
 * that would follow.
 */
#include "app/SyncDocuments.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "services/network/KestrinApiClient.h"

namespace kestrin::app {
namespace {

// As many fetches as the HTTP layer runs at once to one server.
constexpr std::size_t kFetchesAtOnce = 6;

}  // namespace

// The caller must keep `api` and `changed` alive until the task is done, as both are held by
// reference across the awaits.
QCoro::Task<std::optional<protocol::ClientError>> fetchChangedDocuments(
    services::KestrinApiClient& api, std::vector<DrawingRecord>& changed,
    std::vector<std::int64_t> ids) {
    using Answer = protocol::ApiResult<protocol::DrawingAnnotationAnswer>;
    for (std::size_t first = 0; first < ids.size(); first += kFetchesAtOnce) {
        // With 14 ids the batches cover 0 to 5, 6 to 11, and 12 and 13.
        const std::size_t end = std::min(ids.size(), first + kFetchesAtOnce);
        // Tasks start when made, so the batch's fetches run together.
        std::vector<QCoro::Task<Answer>> batch;
        for (std::size_t i = first; i < end; ++i) {
            batch.push_back(api.fetchDrawingAnnotationFromServer(ids[i]));
        }
        std::optional<protocol::ClientError> failure;
        for (std::size_t i = first; i < end; ++i) {
            Answer answer = co_await std::move(batch[i - first]);
            if (auto* error = std::get_if<protocol::ClientError>(&answer)) {
                // The first failure in id order is kept, not the first in time. The loop goes on,
                // so no fetch of this batch is left unawaited.
                if (!failure) failure = std::move(*error);
                continue;
            }
            auto& document = std::get<protocol::DrawingAnnotationAnswer>(answer);
            for (DrawingRecord& drawing : changed) {
                if (drawing.id == ids[i]) drawing.annotationsData = document.annotationsData;
            }
        }
        if (failure) co_return failure;
    }
    co_return std::nullopt;
}

}  // namespace kestrin::app

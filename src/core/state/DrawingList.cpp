// The drawing list's update rule.
#include "state/DrawingList.h"

#include <algorithm>
#include <utility>

namespace kestrin::state {

bool sameDrawing(const DrawingRecord& listed, const DrawingRecord& changed) {
    // Without the check for ids above 0, all imports would match one another through their shared
    // id 0. A `localId` match is enough even when the server ids differ.
    return (listed.id > 0 && listed.id == changed.id) || listed.localId == changed.localId;
}

std::optional<std::size_t> positionInList(const std::vector<DrawingRecord>& drawings,
                                          const DrawingRecord& changed) {
    const auto same = [&changed](const DrawingRecord& listed) {
        return sameDrawing(listed, changed);
    };
    const auto found = std::find_if(drawings.begin(), drawings.end(), same);
    if (found == drawings.end()) return std::nullopt;
    return static_cast<std::size_t>(found - drawings.begin());
}

std::vector<DrawingRecord> updateDrawingInList(std::vector<DrawingRecord> drawings,
                                               const DrawingRecord& changed) {
    if (const auto position = positionInList(drawings, changed)) {
        // The whole record is replaced, so the caller must pass a complete one. Only the first
        // match changes; its place in the list stays the same.
        drawings[*position] = changed;
    } else {
        drawings.insert(drawings.begin(), changed);
    }
    return drawings;
}

DrawingRecord withUnusedLocalId(DrawingRecord imported,
                                const std::vector<DrawingRecord>& drawings) {
    const auto taken = [&](const std::string& localId) {
        return std::any_of(drawings.begin(), drawings.end(),
                           [&](const DrawingRecord& d) { return d.localId == localId; });
    };
    // Each suffix is added to the original id, not to the last attempt: if "local_5" and
    // "local_5_2" are taken, the next try is "local_5_3" and not "local_5_2_3". The loop ends
    // because the list is finite.
    const std::string wanted = imported.localId;
    for (int suffix = 2; taken(imported.localId); ++suffix) {
        imported.localId = wanted + "_" + std::to_string(suffix);
    }
    return imported;
}

std::vector<DrawingRecord> withImportedDrawing(std::vector<DrawingRecord> drawings,
                                               DrawingRecord imported) {
    // The id must be settled before the insertion; once in the list, the import would find its own
    // id taken.
    DrawingRecord unique = withUnusedLocalId(std::move(imported), drawings);
    drawings.insert(drawings.begin(), std::move(unique));
    return drawings;
}

namespace {

bool hasOfflineEdits(const DrawingRecord& drawing) {
    // An id of 0 marks an import, which the server doesn't know, so it is neither counted as
    // unsynced nor uploaded.
    return drawing.id > 0 && drawing.syncState == StorageSyncState::modifiedOffline;
}

}  // namespace

std::size_t unsyncedDrawingCount(const std::vector<DrawingRecord>& drawings) {
    return static_cast<std::size_t>(
        std::count_if(drawings.begin(), drawings.end(), hasOfflineEdits));
}

std::vector<DrawingRecord> offlineEditsToUpload(const std::vector<DrawingRecord>& drawings,
                                                const std::vector<DrawingRecord>& serverDrawings) {
    std::vector<DrawingRecord> uploads;
    for (const DrawingRecord& drawing : drawings) {
        if (!hasOfflineEdits(drawing)) continue;
        // Matching goes by server id alone, and hasOfflineEdits has already ruled out id 0. An
        // empty server list therefore uploads nothing.
        const bool listed = std::any_of(
            serverDrawings.begin(), serverDrawings.end(),
            [&drawing](const DrawingRecord& server) { return server.id == drawing.id; });
        // The record pushed is the phone's own, since that is the one holding the edits.
        if (listed) uploads.push_back(drawing);
    }
    return uploads;
}

}  // namespace kestrin::state

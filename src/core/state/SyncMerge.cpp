// The sync's merge of the server's and the phone's drawing lists.
#include "state/SyncMerge.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "model/AnnotationsEnvelope.h"
#include "state/RevisionSync.h"

namespace kestrin::state {
namespace {

// Borrows the text without copying it, so the argument must outlive the view. Nothing stays
// nothing and does not become empty text.
std::optional<std::string_view> view(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return std::string_view(*text);
}

const DrawingRecord* manifestRecordFor(const DrawingRecord& server,
                                       const std::vector<DrawingRecord>& manifest) {
    // Imports share id 0, so matching by such an id could pair unrelated drawings.
    if (server.id <= 0) return nullptr;
    const auto found = std::find_if(manifest.begin(), manifest.end(),
                                    [&](const DrawingRecord& l) { return l.id == server.id; });
    return found == manifest.end() ? nullptr : &*found;
}

bool serverLists(const std::vector<DrawingRecord>& serverDrawings, std::int64_t id) {
    return id > 0 && std::any_of(serverDrawings.begin(), serverDrawings.end(),
                                 [id](const DrawingRecord& s) { return s.id == id; });
}

}  // namespace

// Builds on the server's record, taken by value so that it can be altered freely. The removal
// count is added to the caller's running total, not set.
DrawingRecord syncedRecord(DrawingRecord server, const DrawingRecord& phone,
                           std::int64_t& removedByColleagues) {
    server = withoutPhoneFields(std::move(server));
    takePhoneFiles(server, phone);
    if (phone.syncState == StorageSyncState::modifiedOffline) {
        const MergeResult merge = AnnotationsEnvelope::threeWayMerge(
            view(phone.baseServerAnnotationsData), view(server.annotationsData),
            AnnotationsEnvelope::parse(view(phone.annotationsData)));
        removedByColleagues += merge.removedByColleagues;
        // The base must be taken before the next line overwrites the server's document; otherwise
        // offline edits would pass for markups the server already has. With base A, server A and
        // C, and phone A and B, the markups become A, B and C and the base A and C.
        server.baseServerAnnotationsData = server.annotationsData;
        server.annotationsData = AnnotationsEnvelope::serialize(merge.merged);
        server.syncState = StorageSyncState::modifiedOffline;
    } else {
        // Without offline edits there is nothing to merge: the server's document replaces the
        // phone's, and one that is absent leaves the drawing with neither markups nor base.
        server.baseServerAnnotationsData = server.annotationsData;
        server.syncState =
            server.localFilePath ? StorageSyncState::downloaded : StorageSyncState::cloudOnly;
    }
    return server;
}

DrawingRecord newServerRecord(DrawingRecord server) {
    DrawingRecord fresh = withoutPhoneFields(std::move(server));
    fresh.baseServerAnnotationsData = fresh.annotationsData;
    return fresh;
}

std::vector<DrawingRecord> mergeServerDrawings(const std::vector<DrawingRecord>& serverDrawings,
                                               const std::vector<DrawingRecord>& manifest) {
    return syncedList(serverDrawings, manifest).drawings;
}

// Three passes fix the order: server drawings, offline edits of drawings the server no longer
// lists, then imports. Server ids 3, 4 against phone records 4 (downloaded), 6 (modified offline),
// 8 (downloaded) and an import give 3, 4, 6 and the import; 8 drops out.
SyncedList syncedList(const std::vector<DrawingRecord>& serverDrawings,
                      const std::vector<DrawingRecord>& manifest) {
    SyncedList list;
    std::vector<DrawingRecord>& merged = list.drawings;
    merged.reserve(serverDrawings.size() + manifest.size());
    for (const DrawingRecord& server : serverDrawings) {
        if (const DrawingRecord* phone = manifestRecordFor(server, manifest)) {
            merged.push_back(syncedRecord(server, *phone, list.removedByColleagues));
        } else {
            merged.push_back(newServerRecord(server));
        }
    }
    for (const DrawingRecord& phone : manifest) {
        if (phone.syncState == StorageSyncState::modifiedOffline &&
            !serverLists(serverDrawings, phone.id)) {
            merged.push_back(phone);
        }
    }
    // A record has a single sync state, so this pass cannot repeat one that the previous pass
    // added.
    for (const DrawingRecord& phone : manifest) {
        if (phone.syncState == StorageSyncState::localOnly) merged.push_back(phone);
    }
    return list;
}

}  // namespace kestrin::state

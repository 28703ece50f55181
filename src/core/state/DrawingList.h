// The drawing list's one update rule: every changed drawing (download, phone save, cloud save)
// reaches the list through it, and the caller then writes the whole list to the manifest.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "model/DrawingRecord.h"

namespace kestrin::state {

// The same drawing: the same server id (ids above 0 only) or the same `localId`.
bool sameDrawing(const DrawingRecord& listed, const DrawingRecord& changed);

// Where updateDrawingInList puts the changed record: the position of the record it replaces,
// or none when it goes in front. Lets a caller that keeps the list in a view model update one
// row instead of rebuilding the list.
std::optional<std::size_t> positionInList(const std::vector<DrawingRecord>& drawings,
                                          const DrawingRecord& changed);

// Replaces the first record that has the changed record's server id (only ids above 0 count,
// since every phone import has id 0) or its `localId`; inserts the changed record at the
// front when there is none.
std::vector<DrawingRecord> updateDrawingInList(std::vector<DrawingRecord> drawings,
                                               const DrawingRecord& changed);

// `imported` with a `localId` no drawing of `drawings` has: its own, or with "_2", "_3", ...
// appended. Imports made in one second would otherwise share one, and saving one of them would
// replace the other's entry.
DrawingRecord withUnusedLocalId(DrawingRecord imported, const std::vector<DrawingRecord>& drawings);

// An import goes in front without looking for an existing entry, with a `localId` of its own
// (withUnusedLocalId): importing the same file twice in one second gives two drawings.
std::vector<DrawingRecord> withImportedDrawing(std::vector<DrawingRecord> drawings,
                                               DrawingRecord imported);

// Drawings whose markups were changed on the device and have not reached the server: the
// `modifiedOffline` ones with a server id. Phone imports never go to the server.
std::size_t unsyncedDrawingCount(const std::vector<DrawingRecord>& drawings);

// What a sync uploads after merging the lists: the `modifiedOffline` drawings of `drawings`
// that the signed-in account's server listed, in list order. Drawings kept only because the
// server no longer lists them (another account's, or deleted there) are left for later.
std::vector<DrawingRecord> offlineEditsToUpload(const std::vector<DrawingRecord>& drawings,
                                                const std::vector<DrawingRecord>& serverDrawings);

}  // namespace kestrin::state

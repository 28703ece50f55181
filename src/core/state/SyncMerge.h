// How a sync combines the server's drawing list with the drawings the phone keeps, so that
// downloaded files stay usable, markups saved offline are merged rather than lost, and phone
// imports stay in the list.
#pragma once

#include <cstdint>
#include <vector>

#include "model/DrawingRecord.h"

namespace kestrin::state {

// The new drawing list, in this order:
// 1. Every server drawing, in the server's order, with its markups as the new merge base and
//    none of the phone's own fields it may carry (withoutPhoneFields).
//    When the manifest holds a record with the same id (ids above 0 only; the first such
//    record), the server drawing takes that record's `localFilePath`, unless the server names
//    another blueprint file (a new revision: state/RevisionSync), and:
//    - a `modifiedOffline` record keeps its state, and its markups become the three-way merge
//      of the phone's markups with the server's, against the record's old base, so neither
//      the engineer's offline edits nor colleagues' additions are lost, and colleagues'
//      deletions and changes reach what the engineer left as it was;
//    - any other record gives `downloaded` when it has a `localFilePath` (even an empty one:
//      the field decides, not the disk; opening a drawing checks the file) and `cloudOnly`
//      when it has none, with the server's markups.
//    Every other field comes from the server.
// 2. Every `modifiedOffline` manifest record whose id the server no longer lists, unchanged:
//    its markups exist nowhere else, so a sync must not drop them. A later cloud save of it
//    fails visibly instead of the work vanishing silently.
// 3. Every `localOnly` manifest record (the phone imports), in manifest order, unchanged.
// Other manifest records the server no longer lists drop out; the server still has their
// markups.
std::vector<DrawingRecord> mergeServerDrawings(const std::vector<DrawingRecord>& serverDrawings,
                                               const std::vector<DrawingRecord>& manifest);

// Rule 1 for one server drawing: as the phone keeps it after a sync, given the phone's
// record with its id (`removedByColleagues` counts what the merge took out).
DrawingRecord syncedRecord(DrawingRecord server, const DrawingRecord& phone,
                           std::int64_t& removedByColleagues);
// Rule 1 for a server drawing the phone has no record of.
DrawingRecord newServerRecord(DrawingRecord server);

// The same list, and how many markups of the phone's offline edits the merges took out because
// colleagues had deleted them.
struct SyncedList {
    std::vector<DrawingRecord> drawings;
    std::int64_t removedByColleagues = 0;
};
SyncedList syncedList(const std::vector<DrawingRecord>& serverDrawings,
                      const std::vector<DrawingRecord>& manifest);

}  // namespace kestrin::state

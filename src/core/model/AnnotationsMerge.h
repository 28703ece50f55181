// The three-way merge on page maps that are already read; AnnotationsEnvelope::threeWayMerge
// reads the base and server documents and calls it.
//
// For each page and kind, every base element is paired with the first unpaired local element
// and the first unpaired server element it matches (model/MatchRules.h), in list order. Then:
//
// | base | local                | server            | result                                 |
// |------|----------------------|-------------------|----------------------------------------|
// | -    | -                    | s                 | s appended (a colleague's addition)    |
// | -    | l                    | - or any          | l (the engineer's addition)            |
// | b    | -                    | any               | nothing (the engineer deleted it)      |
// | b    | l written as b       | -                 | nothing (a colleague deleted it)       |
// | b    | l written as b       | s not written as b| s in l's place (a colleague's change)  |
// | b    | l not written as b   | -                 | l (the engineer's edit wins)           |
// | b    | l not written as b   | s not written as b| l, and s appended unless it is blocked |
//
// Local elements keep their order, server elements are appended after them in server order.
// An unpaired server element is appended only when it matches no base element and is not
// blocked by the merged list as it grows: any merged element it matches, or for texts any
// merged text within 8 of it. A move beyond the match distance is a deletion and an addition,
// so an unchanged local copy gives way to the moved one.
#pragma once

#include "model/AnnotationsEnvelope.h"

namespace kestrin {

// The page of that number, or the empty page when the map has none.
const PageAnnotations& pageOrEmpty(const PageMap& map, std::int64_t number);

// Whether the merge takes colleagues' deletions and changes of local elements (the fourth and
// fifth rows above). Only a base and a server document that were both read whole can show
// them; otherwise nothing local is taken out or replaced, and server elements that match a
// base element are not added.
enum class ColleagueChanges { applied, notApplied };

MergeResult mergePageMaps(const PageMap& baseMap, const PageMap& serverMap,
                          const PageMap& localPagesMap,
                          ColleagueChanges changes = ColleagueChanges::applied);

}  // namespace kestrin

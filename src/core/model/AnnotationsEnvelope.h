// The annotation document: a drawing's markups as one JSON text, per page under "pages" and
// page 1 once more in the four top-level lists (the single-page form).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/PageAnnotations.h"

namespace kestrin {

struct MergeResult {
    PageMap merged;
    // Server elements taken over (added, or put in the place of an unchanged local copy), over
    // all pages and kinds.
    std::int64_t preservedTeamItems = 0;
    // Unchanged local elements taken out because a colleague deleted (or moved) them.
    std::int64_t removedByColleagues = 0;
};

// A document as parse reads it, and whether it was read whole: JSON text whose top level is an
// object that passes the envelope's strict reading and names "pages" or a list of markups. Only
// a document read whole can tell the merge that a colleague deleted something; an absent, blank
// or unreadable one, or "{}", cannot.
struct ReadDocument {
    PageMap pages;
    bool whole = false;
};

class AnnotationsEnvelope {
public:
    // Never fails: what cannot be read gives fewer or no pages.
    static PageMap parse(const std::optional<std::string_view>& json);
    // The pages parse gives, and whether the document was read whole.
    static ReadDocument read(const std::optional<std::string_view>& json);
    // Compact JSON text; "{}" when some double of the map is NaN or infinite.
    static std::string serialize(const PageMap& pages);
    // Merges the server's document into the local pages against the base, in both
    // directions: colleagues' additions come in, and when both documents were read whole, a
    // local element the engineer left as it is in the base takes the colleague's deletion or
    // change; the engineer's own additions, edits and deletions win. A pure function of its
    // inputs (model/AnnotationsMerge.h has the rules).
    static MergeResult threeWayMerge(const std::optional<std::string_view>& baseJson,
                                     const std::optional<std::string_view>& serverJson,
                                     const PageMap& localPagesMap);
};

}  // namespace kestrin

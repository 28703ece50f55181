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
    std::int64_t preservedTeamItems = 0;  // server elements added, over all pages and kinds
};

class AnnotationsEnvelope {
public:
    // Never fails: what cannot be read gives fewer or no pages.
    static PageMap parse(const std::optional<std::string_view>& json);
    // Compact JSON text; "{}" when some double of the map is NaN or infinite.
    static std::string serialize(const PageMap& pages);
    // Adds to each local list the server elements new to this phone: those that match nothing
    // in the local list (as it grows) and nothing in the base. Local elements are never
    // removed or changed. A pure function of its inputs.
    static MergeResult threeWayMerge(const std::optional<std::string_view>& baseJson,
                                     const std::optional<std::string_view>& serverJson,
                                     const PageMap& localPagesMap);
};

}  // namespace kestrin

// The three-way merge on page maps that are already read; AnnotationsEnvelope::threeWayMerge
// reads the base and server documents and calls it.
#pragma once

#include "model/AnnotationsEnvelope.h"

namespace kestrin {

// The page of that number, or the empty page when the map has none.
const PageAnnotations& pageOrEmpty(const PageMap& map, std::int64_t number);

MergeResult mergePageMaps(const PageMap& baseMap, const PageMap& serverMap,
                          const PageMap& localPagesMap);

}  // namespace kestrin

// The three-way merge on page maps that are already read; AnnotationsEnvelope::threeWayMerge
// reads the base and server documents and calls it.
#pragma once

#include "model/AnnotationsEnvelope.h"

namespace kestrin {

MergeResult mergePageMaps(const PageMap& baseMap, const PageMap& serverMap,
                          const PageMap& localPagesMap);

}  // namespace kestrin

// The merge written as plainly as its rules read: partners found by comparing each base element
// with every local and server element in order, every server element compared with every
// element of the merged list and of the base. Tests and benchmarks hold the real merge to it.
#pragma once

#include <optional>
#include <string_view>

#include "model/AnnotationsEnvelope.h"

namespace kestrin::testing {

MergeResult plainThreeWayMerge(const std::optional<std::string_view>& baseJson,
                               const std::optional<std::string_view>& serverJson,
                               const PageMap& localPagesMap);
// `bothWays`: colleagues' deletions and changes are taken (both documents were read whole).
MergeResult plainMergePageMaps(const PageMap& baseMap, const PageMap& serverMap,
                               const PageMap& localPagesMap, bool bothWays = true);

}  // namespace kestrin::testing

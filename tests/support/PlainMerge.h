// The merge written as plainly as its rules read: every server element compared with every
// element of the merged list and of the base. Tests and benchmarks hold the real merge to it.
#pragma once

#include <optional>
#include <string_view>

#include "model/AnnotationsEnvelope.h"

namespace kestrin::testing {

MergeResult plainThreeWayMerge(const std::optional<std::string_view>& baseJson,
                               const std::optional<std::string_view>& serverJson,
                               const PageMap& localPagesMap);
MergeResult plainMergePageMaps(const PageMap& baseMap, const PageMap& serverMap,
                               const PageMap& localPagesMap);

}  // namespace kestrin::testing

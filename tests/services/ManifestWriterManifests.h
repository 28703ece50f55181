// The manifests the crash-safety test and its writer process agree on: generation `n` is a
// fixed, large list of drawings (a few megabytes once encoded) that names its generation, so
// whatever is read back can be matched to exactly one written manifest.
#pragma once

#include <optional>
#include <vector>

#include "model/DrawingRecord.h"

namespace kestrin::services::testing {

std::vector<DrawingRecord> generatedManifest(int generation);
// The generation a manifest claims to be; absent for a list no generation produced.
std::optional<int> generationOf(const std::vector<DrawingRecord>& manifest);

}  // namespace kestrin::services::testing

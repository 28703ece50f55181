// The three-way merge of a base, a server and a local document split from the input at NUL
// bytes (a missing part is an absent document): it keeps every local element in place, counts
// what it adds, and gives exactly what the plain reading of the match rules gives.
#include "FuzzChecks.h"
#include "InputParts.h"
#include "PlainMerge.h"
#include "model/AnnotationsEnvelope.h"

namespace kestrin::fuzz {
namespace {

// Whether `merged` starts with all of `local`, and how many elements follow.
template <class Element>
bool keepsLocal(const std::vector<Element>& local, const std::vector<Element>& merged,
                std::int64_t& added) {
    if (merged.size() < local.size()) return false;
    if (!std::equal(local.begin(), local.end(), merged.begin())) return false;
    added += static_cast<std::int64_t>(merged.size() - local.size());
    return true;
}

}  // namespace

void checkThreeWayMerge(std::string_view input) {
    const auto parts = splitInput(input, 3);
    const PageMap local = AnnotationsEnvelope::parse(parts[2]);
    const MergeResult result = AnnotationsEnvelope::threeWayMerge(parts[0], parts[1], local);

    std::int64_t added = 0;
    for (const auto& [number, page] : local) {
        const auto merged = result.merged.find(number);
        require(merged != result.merged.end(), "local page " + std::to_string(number) + " lost");
        const PageAnnotations& m = merged->second;
        require(keepsLocal(page.pins, m.pins, added) && keepsLocal(page.texts, m.texts, added) &&
                    keepsLocal(page.shapes, m.shapes, added) &&
                    keepsLocal(page.photos, m.photos, added),
                "local elements of page " + std::to_string(number) + " changed or moved");
    }
    for (const auto& [number, page] : result.merged) {
        if (local.contains(number)) continue;
        added += static_cast<std::int64_t>(page.pins.size() + page.texts.size() +
                                           page.shapes.size() + page.photos.size());
    }
    require(added == result.preservedTeamItems, "the count differs from the elements added");

    const MergeResult plain = testing::plainThreeWayMerge(parts[0], parts[1], local);
    require(result.preservedTeamItems == plain.preservedTeamItems && result.merged == plain.merged,
            "the merge differs from the plain reading of its rules");
}

}  // namespace kestrin::fuzz

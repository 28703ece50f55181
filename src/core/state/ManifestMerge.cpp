// The manifest's record-by-record merge of one writer's changes into the file.
#include "state/ManifestMerge.h"

#include <optional>

namespace kestrin::state {
namespace {

// The same drawing, as state::sameDrawing tells records apart.
bool sameDrawing(const ManifestEntry& a, const ManifestEntry& b) {
    // Entries with id 0 can match only by localId; without the test for ids above 0, all imports
    // would count as one drawing.
    return (a.id > 0 && a.id == b.id) || a.localId == b.localId;
}

std::optional<std::size_t> find(const std::vector<ManifestEntry>& entries,
                                const ManifestEntry& wanted) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (sameDrawing(entries[i], wanted)) return i;
    }
    return std::nullopt;
}

}  // namespace

// Worked example, with fingerprints as digits: base A1 B1 C1, ours A2 B1, file A1 B3 C4 D1. D
// comes first as the file's own, A from ours because it changed here, B from the file because it
// changed there, and C last from the file, because it was changed there after being removed here.
std::vector<ManifestPick> mergedManifest(const std::vector<ManifestEntry>& base,
                                         const std::vector<ManifestEntry>& ours,
                                         const std::vector<ManifestEntry>& onDisk) {
    std::vector<ManifestPick> picks;
    picks.reserve(ours.size() + onDisk.size());
    for (std::size_t i = 0; i < onDisk.size(); ++i) {
        if (!find(base, onDisk[i]) && !find(ours, onDisk[i])) picks.push_back({false, i});
    }
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const auto known = find(base, ours[i]);
        // A record changed on both sides is taken from ours, and one changed here is written even
        // if the file no longer has it.
        if (!known || base[*known].fingerprint != ours[i].fingerprint) {
            picks.push_back({true, i});
        } else if (const auto now = find(onDisk, ours[i])) {
            const bool same = onDisk[*now].fingerprint == ours[i].fingerprint;
            picks.push_back(same ? ManifestPick{true, i} : ManifestPick{false, *now});
        }
    }
    for (const ManifestEntry& removed : base) {
        if (find(ours, removed)) continue;
        const auto now = find(onDisk, removed);
        if (now && onDisk[*now].fingerprint != removed.fingerprint) picks.push_back({false, *now});
    }
    return picks;
}

}  // namespace kestrin::state

// Writing the drawings manifest when other processes on the same data folder (a second app
// window, `kestrin session`) may have written it since this one last read or wrote it. Each
// writer holds the whole list and would otherwise replace theirs with its own; instead it
// merges, record by record, what it changed since its last read or write (its base) into the
// manifest as it is now, while holding the manifest's lock file.
//
// Records are told apart as the list's update rule tells them (sameDrawing: the server id, or
// the local id) and compared by a fingerprint of their stored text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrin::state {

struct ManifestEntry {
    std::int64_t id = 0;
    std::string localId;
    std::uint64_t fingerprint = 0;

    friend bool operator==(const ManifestEntry&, const ManifestEntry&) = default;
};

// Where a record of the merged manifest comes from: `ours` (the writer's list) or the file.
struct ManifestPick {
    bool ours = true;
    std::size_t index = 0;

    friend bool operator==(const ManifestPick&, const ManifestPick&) = default;
};

// The manifest to write, given what the writer last read or wrote (`base`), the list it writes
// now (`ours`) and the file as it is (`onDisk`):
// - a record this writer changed or added since its base is written as it has it;
// - a record it left as it was is written as the file has it now, and stays out when another
//   writer removed it;
// - a record it removed stays out, unless another writer changed it meanwhile (then the
//   file's is kept: no one's change is lost);
// - records only the file has (another writer's) are kept, first, in the file's order.
// Otherwise in the order of `ours`; a record the file holds as `ours` does is picked from
// `ours`. With the file as the base left it, the result is `ours`.
std::vector<ManifestPick> mergedManifest(const std::vector<ManifestEntry>& base,
                                         const std::vector<ManifestEntry>& ours,
                                         const std::vector<ManifestEntry>& onDisk);

}  // namespace kestrin::state

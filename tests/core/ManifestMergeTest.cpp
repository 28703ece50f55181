// The manifest's record-by-record merge of one writer's changes into the file as another
// writer left it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/ManifestMerge.h"

namespace kestrin::state {
namespace {

// A record by its local id, server id 0 unless given, and a version as its fingerprint.
ManifestEntry rec(const std::string& localId, std::uint64_t version, std::int64_t id = 0) {
    // ManifestEntry takes the server id first, while this helper takes it last so that cases
    // without one can leave it out; the order changes here.
    return {id, localId, version};
}

// The merged manifest's records, as "<localId>@<version>".
std::vector<std::string> spelt(const std::vector<ManifestPick>& picks,
                               const std::vector<ManifestEntry>& ours,
                               const std::vector<ManifestEntry>& onDisk) {
    std::vector<std::string> out;
    for (const ManifestPick& pick : picks) {
        // An index has meaning only together with its flag: it counts into this writer's list when
        // ours is set and into the file's otherwise. Both lists must therefore be the very ones
        // the merge was given.
        const ManifestEntry& e = pick.ours ? ours[pick.index] : onDisk[pick.index];
        out.push_back(e.localId + "@" + std::to_string(e.fingerprint) + (pick.ours ? "" : "*"));
    }
    return out;
}

// Each case is a three-way comparison: base is what this writer last saw, and a record whose
// fingerprint equals its base on one side counts as untouched there, so the other side's change or
// removal stands.
TEST(ManifestMerge, EachWritersChangesSurviveTheOthers) {
    struct Case {
        const char* what;
        std::vector<ManifestEntry> base, ours, onDisk;
        std::vector<std::string> written;  // "*": as the file holds it
    };
    // The order of the result is part of the expectation: records new in the file come before this
    // writer's own list, and a record removed here but changed there comes after it. Records pair
    // up by a nonzero server id as well, so srv_7 and phone_7 are compared as one, and since the
    // copy here still has the base version 1, the file's version 2 is taken.
    const std::vector<Case> cases = {
        {"the file as this writer left it: its list as it is",
         {rec("a", 1), rec("b", 1)},
         {rec("b", 2), rec("a", 1), rec("c", 1)},
         {rec("a", 1), rec("b", 1)},
         {"b@2", "a@1", "c@1"}},
        {"another writer's imports are kept, first",
         {rec("a", 1)},
         {rec("x", 1), rec("a", 1)},
         {rec("y", 1), rec("z", 1), rec("a", 1)},
         {"y@1*", "z@1*", "x@1", "a@1"}},
        {"a record only the other writer changed keeps that change",
         {rec("a", 1), rec("b", 1)},
         {rec("a", 2), rec("b", 1)},
         {rec("a", 1), rec("b", 3)},
         {"a@2", "b@3*"}},
        {"both changed it: this writer's, which it merged from what it saw",
         {rec("a", 1)},
         {rec("a", 2)},
         {rec("a", 3)},
         {"a@2"}},
        {"removed by the other writer, untouched here: stays removed",
         {rec("a", 1), rec("b", 1)},
         {rec("a", 1), rec("b", 1)},
         {rec("b", 1)},
         {"b@1"}},
        {"removed here, untouched there: removed",
         {rec("a", 1), rec("b", 1)},
         {rec("b", 1)},
         {rec("a", 1), rec("b", 1)},
         {"b@1"}},
        {"removed here, changed there: the change is kept",
         {rec("a", 1), rec("b", 1)},
         {rec("b", 1)},
         {rec("a", 2), rec("b", 1)},
         {"b@1", "a@2*"}},
        {"a writer that never read the file adds to it",
         {},
         {rec("a", 1)},
         {rec("b", 1)},
         {"b@1*", "a@1"}},
        {"the same server drawing under two local ids is one drawing",
         {rec("srv_7", 1, 7)},
         {rec("srv_7", 1, 7)},
         {rec("phone_7", 2, 7)},
         {"phone_7@2*"}},
        {"both synced the same new server drawing: this writer's",
         {},
         {rec("srv_8", 1, 8)},
         {rec("srv_8", 2, 8)},
         {"srv_8@1"}},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message, since all of them share the one check below.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(spelt(mergedManifest(c.base, c.ours, c.onDisk), c.ours, c.onDisk), c.written);
    }
}

}  // namespace
}  // namespace kestrin::state

// The drawing list's update rule.
#include "state/DrawingList.h"

#include <algorithm>
#include <utility>

namespace kestrin::state {

std::optional<std::size_t> positionInList(const std::vector<DrawingRecord>& drawings,
                                          const DrawingRecord& changed) {
    const auto same = [&changed](const DrawingRecord& listed) {
        return (listed.id > 0 && listed.id == changed.id) || listed.localId == changed.localId;
    };
    const auto found = std::find_if(drawings.begin(), drawings.end(), same);
    if (found == drawings.end()) return std::nullopt;
    return static_cast<std::size_t>(found - drawings.begin());
}

std::vector<DrawingRecord> updateDrawingInList(std::vector<DrawingRecord> drawings,
                                               const DrawingRecord& changed) {
    if (const auto position = positionInList(drawings, changed)) {
        drawings[*position] = changed;
    } else {
        drawings.insert(drawings.begin(), changed);
    }
    return drawings;
}

std::vector<DrawingRecord> withImportedDrawing(std::vector<DrawingRecord> drawings,
                                               DrawingRecord imported) {
    drawings.insert(drawings.begin(), std::move(imported));
    return drawings;
}

}  // namespace kestrin::state

// The drawing list's update rule.
#include "state/DrawingList.h"

#include <algorithm>
#include <utility>

namespace kestrin::state {

std::vector<DrawingRecord> updateDrawingInList(std::vector<DrawingRecord> drawings,
                                               const DrawingRecord& changed) {
    const auto same = [&changed](const DrawingRecord& listed) {
        return (listed.id > 0 && listed.id == changed.id) || listed.localId == changed.localId;
    };
    if (const auto found = std::find_if(drawings.begin(), drawings.end(), same);
        found != drawings.end()) {
        *found = changed;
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

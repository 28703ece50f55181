// The first open of a new blueprint revision: each page both revisions have compared, every
// markup of a page whose alignment is trusted moved with its sheet, the markups in changed
// areas flagged, and the one announcement for the engineer. The editor applies the result as
// one undoable step; `kestrin session` applies it as the editor would. Any thread.
#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "editor/EditorTypes.h"
#include "model/DrawingRecord.h"
#include "model/PageAnnotations.h"
#include "render/GraphicsContext.h"
#include "revision/PageComparison.h"
#include "services/revision/BlueprintComparison.h"

namespace kestrin::services {

struct RevisionFollowUp {
    PageMap markups;  // the drawing's markups once they followed their sheets
    std::vector<revision::PageComparison> pages;
    // The markups of each page that sit in its changed areas (of `markups`).
    std::map<std::int64_t, std::vector<editor::SelectedElementRef>> flagged;
    std::int64_t flaggedCount = 0;
    bool moved = false;  // some page's markups moved
    // "Markups moved to follow revision B (shifted 12 mm)", the text for a revision that could
    // not be aligned, or "" when nothing needed moving.
    std::string notice;
};

// Each page `drawing`'s previous file (previousFilePath) and its current one (localFilePath)
// both have, compared: the image work, for a worker thread.
std::variant<std::vector<revision::PageComparison>, ComparisonRefusal> compareRevisionPages(
    const DrawingRecord& drawing, const ComparisonOptions& options = {});

// The rules on the comparisons: `markups` followed, flagged and announced. Cheap; any thread.
RevisionFollowUp followedMarkups(const DrawingRecord& drawing, const PageMap& markups,
                                 std::vector<revision::PageComparison> pages,
                                 const render::TextMeasurer& measurer);

// Both: compares `drawing`'s previous file with its current one and follows `markups`.
std::variant<RevisionFollowUp, ComparisonRefusal> followRevision(
    const DrawingRecord& drawing, const PageMap& markups, const render::TextMeasurer& measurer,
    const ComparisonOptions& options = {});

}  // namespace kestrin::services

// The markups panel: every markup of the drawing in groups (pins by trade and device type in
// catalogue order, then texts, then shapes by kind), each group with its count on the current
// page and in the drawing, narrowed by trade, author and page; and choosing a row, which turns
// to the markup's page, selects it and centres the view on it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "editor/EditorHost.h"
#include "editor/EditorState.h"

namespace kestrin::editor {

// One markup of the drawing.
struct MarkupRow {
    std::int64_t page = 1;
    ElementKind kind = ElementKind::pin;
    std::int64_t index = 0;
    std::string label;  // the pin's caption, the text, or the shape's kind
    std::optional<std::int64_t> authorId;
    std::optional<PinStatus> status;  // pins only
};

struct MarkupGroup {
    std::string section;  // the trade for pins, "Texts" or "Shapes": what the trade filter names
    std::string title;    // "Smoke Detector", "Texts", "Rectangle"
    std::size_t onPage = 0;
    std::size_t inDrawing = 0;
    std::vector<MarkupRow> rows;  // page order, then list order
};

// The groups of `pages` that pass `filter`, in panel order, without empty groups. The counts
// are of the rows that pass the filter, on `currentPage` and in the whole drawing.
std::vector<MarkupGroup> markupGroups(const PageMap& pages, std::int64_t currentPage,
                                      const MarkupFilter& filter);

// How many pins of each status pass `filter` as if it named no status, in allPinStatuses order
// (statuses without pins included, as 0), for the status filter's choices.
struct StatusCount {
    PinStatus status = PinStatus::none;
    std::size_t count = 0;
    friend bool operator==(const StatusCount&, const StatusCount&) = default;
};
std::vector<StatusCount> statusCounts(const PageMap& pages, const MarkupFilter& filter);

// The sections a filter can name, in panel order: the trades, "Texts", "Shapes".
const std::vector<std::string>& markupSections();

// The authors of the drawing's markups, ascending; markups without an author are not counted.
std::vector<std::int64_t> markupAuthors(const PageMap& pages);

// An author as the panel names them: their name where the team list knows the id, else
// "User N".
std::string authorName(std::int64_t userId, const std::map<std::int64_t, std::string>& team);

// Turns to the row's page, selects its markup and centres the view on it (a canvas of
// `canvas` points). False when the row no longer names a markup.
bool showMarkup(EditorState& state, EditorHost& host, const MarkupRow& row, SizeValue canvas);

}  // namespace kestrin::editor

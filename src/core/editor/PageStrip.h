// The page strip: one entry per page of the drawing, the current one marked, with the number of
// markups the page holds, so a 60-page set can be overseen and any page reached in a click.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/EditorState.h"

namespace kestrin::editor {

struct PageStripEntry {
    std::int64_t page = 1;
    bool current = false;
    std::size_t markups = 0;  // pins, texts, shapes and photos of the page
    std::string markupLabel;  // "3 markups", "1 markup", "No markups"
    friend bool operator==(const PageStripEntry&, const PageStripEntry&) = default;
};

std::vector<PageStripEntry> pageStripEntries(const EditorState& state);
std::string markupCountLabel(std::size_t markups);

}  // namespace kestrin::editor

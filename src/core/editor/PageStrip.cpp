/*
 * Builds the strip's entries afresh on each call, walking the page numbers and not the annotation
 * map, so pages without annotations are listed too.
 */
#include "editor/PageStrip.h"

namespace kestrin::editor {

std::string markupCountLabel(std::size_t markups) {
    if (markups == 0) return "No markups";
    return std::to_string(markups) + (markups == 1 ? " markup" : " markups");
}

std::vector<PageStripEntry> pageStripEntries(const EditorState& state) {
    std::vector<PageStripEntry> entries;
    const auto& pages = state.document.allPagesAnnotations;
    for (std::int64_t page = 1; page <= state.document.totalPages; ++page) {
        PageStripEntry entry;
        entry.page = page;
        entry.current = page == state.document.currentPage;
        // The lookup adds nothing to the map; a page it does not hold keeps the count of 0 and
        // reads "No markups".
        if (const auto found = pages.find(page); found != pages.end()) {
            const PageAnnotations& p = found->second;
            entry.markups = p.pins.size() + p.texts.size() + p.shapes.size() + p.photos.size();
        }
        // The label is made from the final count, so the two always agree here.
        entry.markupLabel = markupCountLabel(entry.markups);
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace kestrin::editor

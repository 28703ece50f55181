/*
 * Answers the editor from tables and flags that a test sets beforehand, so no document is opened
 * and no real time passes. Text size is plain arithmetic on font size, characters and lines. A
 * page request is recorded first, even if no image follows, and then answered at once, with a size
 * alone, or with nothing. Delayed actions wait in the manual clock until the test advances it.
 */
#include "FakeEditorHost.h"

#include <algorithm>

namespace kestrin::testing {

render::Size FixedTextMeasurer::measureText(std::string_view text, const render::Font& font) const {
    std::size_t longest = 0;
    std::size_t current = 0;
    std::size_t lines = 1;
    for (const char c : text) {
        if (c == '\n') {
            ++lines;
            current = 0;
            continue;
        }
        // UTF-8 continuation bytes (10xxxxxx) are skipped, so "é", two bytes long, counts once.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++current;
        longest = std::max(longest, current);
    }
    return {0.6 * font.size * static_cast<double>(longest),
            1.2 * font.size * static_cast<double>(lines)};
}

int FakeEditorHost::pdfPageCount(const std::string& filePath) {
    const auto it = pdfPages.find(filePath);
    return it == pdfPages.end() ? 0 : it->second;
}

editor::PageImageOffer FakeEditorHost::requestPageImage(const std::string&,
                                                        std::int64_t pageNumber) {
    renderedPages.push_back(pageNumber);
    const auto it = pageSizes.find(pageNumber);
    if (it == pageSizes.end()) return {nullptr, std::nullopt, !deferImages};
    if (deferImages) return {nullptr, it->second, false};
    return {std::make_shared<FakePageImage>(it->second), std::nullopt, true};
}

std::uint64_t FakeEditorHost::scheduleDelayed(double delaySeconds, std::function<void()> action) {
    return clock_.schedule(delaySeconds, std::move(action));
}

void FakeEditorHost::cancelDelayed(std::uint64_t token) {
    clock_.cancel(token);
}

void FakeEditorHost::advanceClock(double seconds) {
    clock_.advance(seconds);
}

}  // namespace kestrin::testing

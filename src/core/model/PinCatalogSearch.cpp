/*
 * Turns the fixed catalogue into one flat list of header and device rows for a search text. The
 * text is trimmed and case-folded once, then looked for anywhere inside each category name and
 * item name, which contains folds at every comparison.
 */
#include "model/PinCatalogSearch.h"

#include "model/PinCatalog.h"
#include "model/UnicodeText.h"

namespace kestrin {
namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

bool contains(const std::string& text, const std::string& foldedWanted) {
    return unicode::caseFolded(text).find(foldedWanted) != std::string::npos;
}

}  // namespace

std::vector<PinCatalogEntry> pinCatalogEntries(std::string_view search) {
    const std::string wanted = unicode::caseFolded(trimmed(search));
    std::vector<PinCatalogEntry> entries;
    for (const PinCategory& category : PinCatalog::categories()) {
        // An empty search matches each trade here, so no item name is compared then.
        const bool tradeMatches = wanted.empty() || contains(category.categoryName, wanted);
        bool headerAdded = false;
        for (const PinItem& item : category.items) {
            if (!tradeMatches && !contains(item.name, wanted)) continue;
            // The header waits for the first listed device, so a trade without a match leaves no
            // bare header.
            if (!headerAdded) {
                entries.push_back({true, category.categoryName, ""});
                headerAdded = true;
            }
            entries.push_back({false, item.emoji + " " + item.name, item.name});
        }
    }
    return entries;
}

}  // namespace kestrin

// The fixed catalogue of device pins grouped by trade, and the rule that turns a pin's base
// type into its symbol on the canvas and in the exported PDF.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

struct PinItem {
    std::string name;  // what a pin stores as its base type
    std::string emoji;
};

struct PinCategory {
    std::string categoryName;  // an emoji, one space and the trade's name
    std::vector<PinItem> items;
};

// Where an item stands in the catalogue: its category's index and its own within it.
struct PinCatalogPlace {
    std::size_t category = 0;
    std::size_t item = 0;
};

class PinCatalog {
public:
    PinCatalog() = delete;

    // The five trades in palette order, made once on first use.
    static const std::vector<PinCategory>& categories();

    // The emoji of the first item (in catalogue order) whose name, ignoring letter case, is
    // a prefix of `name` ending on a character boundary; the standard pin symbol otherwise.
    // So "Light Switch 2" takes the light switch, not the later "Switch" item.
    static const std::string& resolveEmoji(std::string_view name);

    // A category's trade: its name without the leading emoji ("Fire Alarm System").
    static std::string_view tradeName(const PinCategory& category);
    // The place of the item named `baseType` (letter case ignored); none for a base type the
    // catalogue does not hold.
    static std::optional<PinCatalogPlace> placeOf(std::string_view baseType);
    // The trade of the category holding an item named `baseType` (letter case ignored); the
    // first trade, "General / Site", for a base type the catalogue does not hold.
    static std::string_view tradeOf(std::string_view baseType);
};

}  // namespace kestrin

/*
 * Holds the pin catalogue as a table built on first use and answers lookups by scanning it in
 * order. Symbols are found by prefix against a second list of lower-cased names, while places and
 * trades need the whole name. The tables never change once built, so the references, views and
 * indices handed out stay valid while the program runs.
 */
#include "model/PinCatalog.h"

#include "model/UnicodeText.h"

namespace kestrin {

// The symbols below are written as code points and must reach the binary as UTF-8.
static_assert(sizeof("\u00E9") == 3, "the execution character set must be UTF-8");

namespace {

// U+FE0F (emoji presentation) follows exactly the symbols whose base code point would
// otherwise show as text.
std::vector<PinCategory> makeCategories() {
    // Order matters here. PinCatalogPlace stores positions in this table, the first category is
    // the fallback trade, and resolveEmoji takes the first hit, so a name that begins with another
    // item's name must stand before it.
    return {
        {"\U0001F4C2 General / Site",
         {
             {"Standard Pin", "\U0001F4CD"},
             {"General Note", "\U0001F4DD"},
             {"Fix Needed", "\U0001F527"},
             {"Water Leak", "\U0001F4A7"},
         }},
        {"\u26A1 Electrical",
         {
             {"Ceiling Light", "\U0001F4A1"},
             {"Power Socket", "\U0001F50C"},
             {"Distribution Board", "\u26A1"},
             {"Light Switch", "\U0001F518"},
             {"Isolator Switch", "\U0001F39A\uFE0F"},
         }},
        {"\U0001F4F6 Data & Telecom",
         {
             {"Cabinet / Rack", "\U0001F5C4\uFE0F"},
             {"Switch", "\U0001F500"},
             {"Router / Gateway", "\U0001F310"},
             {"Patch Panel", "\U0001F39B\uFE0F"},
             {"Wi-Fi Access Point", "\U0001F4F6"},
             {"Data Outlet (RJ45)", "\U0001F517"},
             {"Coax Outlet", "\U0001F4FA"},
         }},
        {"\U0001F6A8 Fire Alarm System",
         {
             {"Fire Alarm Panel", "\U0001F6A8"},
             {"Smoke Detector", "\U0001F525"},
             {"Heat Detector", "\U0001F321\uFE0F"},
             {"Break Glass Call Point", "\U0001F7E9"},
             {"Sounder Strobe", "\U0001F50A"},
         }},
        {"\U0001F6E1\uFE0F Security & Access Control",
         {
             {"CCTV Camera", "\U0001F4F7"},
             {"Card Reader", "\U0001F511"},
             {"Push to Exit Button", "\U0001F7E2"},
             {"Magnetic Lock", "\U0001F9F2"},
             {"Motion Sensor", "\U0001F441\uFE0F"},
             {"Intercom Station", "\U0001F4DE"},
             {"Intruder Keypad", "\U0001F522"},
         }},
    };
}

struct LowercasedItem {
    std::string name;
    const std::string* emoji;  // into the catalogue, which lives as long as the program
};

// Every item in catalogue order with its name lower-cased once, so that resolving a symbol
// while painting costs one lower-casing of the input only.
const std::vector<LowercasedItem>& lowercasedItems() {
    // Building this list calls categories(), so the catalogue is complete before the list is and
    // is destroyed after it. The emoji pointers therefore never dangle, even at exit.
    static const std::vector<LowercasedItem> items = [] {
        std::vector<LowercasedItem> all;
        for (const auto& category : PinCatalog::categories()) {
            for (const auto& item : category.items) {
                all.push_back({unicode::lowercased(item.name), &item.emoji});
            }
        }
        return all;
    }();
    return items;
}

}  // namespace

const std::vector<PinCategory>& PinCatalog::categories() {
    static const std::vector<PinCategory> catalogue = makeCategories();
    return catalogue;
}

const std::string& PinCatalog::resolveEmoji(std::string_view name) {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string standardPin = "\U0001F4CD";
    const std::string input = unicode::lowercased(name);
    for (const auto& item : lowercasedItems()) {
        // The item's name must be a prefix of the input, not the reverse: "Smoke Detector 3" is
        // lower-cased, matches "smoke detector" and yields U+1F525, while "Smoke" alone matches
        // nothing and gets the standard pin.
        if (unicode::hasCharacterPrefix(input, item.name)) return *item.emoji;
    }
    return standardPin;
}

std::string_view PinCatalog::tradeName(const PinCategory& category) {
    const std::string_view name = category.categoryName;
    // The emoji holds no space, even with U+FE0F attached, so the first space ends it and later
    // ones stay in the trade's name. The result is a view into the category's string and lives no
    // longer than that string.
    const std::size_t space = name.find(' ');
    return space == std::string_view::npos ? name : name.substr(space + 1);
}

std::optional<PinCatalogPlace> PinCatalog::placeOf(std::string_view baseType) {
    const auto& all = categories();
    for (std::size_t c = 0; c < all.size(); ++c) {
        for (std::size_t i = 0; i < all[c].items.size(); ++i) {
            // Compares whole names, unlike resolveEmoji: "Light Switch 2" gets a symbol there but
            // has no place here. The outer braces build the optional, the inner ones the place.
            if (unicode::equalIgnoringCase(all[c].items[i].name, baseType)) return {{c, i}};
        }
    }
    return std::nullopt;
}

std::string_view PinCatalog::tradeOf(std::string_view baseType) {
    const auto place = placeOf(baseType);
    // "Smoke Detector" is at category 3, item 1, which gives "Fire Alarm System"; a name without a
    // place uses category 0, so the table must not be empty.
    return tradeName(categories()[place ? place->category : 0]);
}

}  // namespace kestrin

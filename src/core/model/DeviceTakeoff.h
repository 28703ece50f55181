// The device takeoff: a drawing's pins as the rows of a device list and as counts per device,
// each device known by its trade and device type from the pin catalogue. The export's
// schedule, `kestrin takeoff` and the editor's markups panel group pins by these functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/PageAnnotations.h"

namespace kestrin {

// What a pin counts as. A base type the catalogue holds (letter case ignored) is that item:
// its trade ("Fire Alarm System", the category's name without its emoji) and the item's name
// as the catalogue spells it. Any other base type counts under the first trade, "General /
// Site", with the base type as stored for its device type.
struct DeviceKind {
    std::string trade;
    std::string deviceType;
    // Where the kind stands in the catalogue; kNotInCatalogue as item for a base type the
    // catalogue lacks.
    std::size_t tradeIndex = 0;
    std::size_t itemIndex = 0;

    static constexpr std::size_t kNotInCatalogue = std::numeric_limits<std::size_t>::max();

    friend bool operator==(const DeviceKind&, const DeviceKind&) = default;
};

DeviceKind deviceKindOf(std::string_view baseType);

// Catalogue order: trades as the catalogue lists them, within a trade its items in catalogue
// order, then the base types the catalogue lacks by device type (byte order).
bool inCatalogueOrder(const DeviceKind& a, const DeviceKind& b);

// One pin of the drawing, in page coordinates.
struct PinRow {
    std::int64_t page = 0;
    DeviceKind device;
    std::string label;  // the pin's caption
    double x = 0;
    double y = 0;
    std::optional<std::int64_t> authorId;

    friend bool operator==(const PinRow&, const PinRow&) = default;
};

// Every pin: pages in ascending order, and within a page in list order.
std::vector<PinRow> pinRows(const PageMap& pages);

// How many pins of one kind the drawing holds, in all and per page.
struct DeviceCount {
    DeviceKind device;
    std::int64_t total = 0;
    std::map<std::int64_t, std::int64_t> perPage;  // page → pins on it; only pages that have any

    friend bool operator==(const DeviceCount&, const DeviceCount&) = default;
};

// One count per kind that has pins, in catalogue order (inCatalogueOrder).
std::vector<DeviceCount> deviceCounts(const PageMap& pages);

}  // namespace kestrin

/*
 * Maps each pin's base type to a catalogue entry and builds rows or counts from that. The indices
 * stored in a DeviceKind carry the catalogue order, so sorting needs no further lookup.
 */
#include "model/DeviceTakeoff.h"

#include <algorithm>
#include <tuple>

#include "model/PinCatalog.h"

namespace kestrin {

DeviceKind deviceKindOf(std::string_view baseType) {
    const auto& categories = PinCatalog::categories();
    const auto place = PinCatalog::placeOf(baseType);
    if (!place) {
        // Filed under trade 0 with the largest possible item index, which sorts it after that
        // trade's catalogue items.
        return {std::string(PinCatalog::tradeName(categories.front())), std::string(baseType), 0,
                DeviceKind::kNotInCatalogue};
    }
    const PinCategory& category = categories[place->category];
    return {std::string(PinCatalog::tradeName(category)), category.items[place->item].name,
            place->category, place->item};
}

bool inCatalogueOrder(const DeviceKind& a, const DeviceKind& b) {
    // The device type decides only between equal indices, in practice between types the catalogue
    // lacks.
    return std::tie(a.tradeIndex, a.itemIndex, a.deviceType) <
           std::tie(b.tradeIndex, b.itemIndex, b.deviceType);
}

std::vector<PinRow> pinRows(const PageMap& pages) {
    std::vector<PinRow> rows;
    for (const auto& [number, page] : pages) {
        for (const PinAnnotation& pin : page.pins) {
            rows.push_back(
                {number, deviceKindOf(pin.baseType), pin.type, pin.x, pin.y, pin.userId});
        }
    }
    return rows;
}

std::vector<DeviceCount> deviceCounts(const PageMap& pages) {
    std::vector<DeviceCount> counts;
    for (const auto& [number, page] : pages) {
        for (const PinAnnotation& pin : page.pins) {
            DeviceKind kind = deviceKindOf(pin.baseType);
            // `counts` stays sorted throughout, so a binary search finds either the kind's entry
            // or the place to insert it.
            auto at = std::lower_bound(counts.begin(), counts.end(), kind,
                                       [](const DeviceCount& count, const DeviceKind& k) {
                                           return inCatalogueOrder(count.device, k);
                                       });
            // Unlisted types are compared as stored, so two spellings that differ in case get
            // separate counts.
            if (at == counts.end() || at->device != kind) {
                // Inserting can invalidate iterators, so `at` takes the returned one before the
                // counters are raised.
                at = counts.insert(at, DeviceCount{std::move(kind), 0, {}});
            }
            ++at->total;
            ++at->perPage[number];
        }
    }
    return counts;
}

}  // namespace kestrin

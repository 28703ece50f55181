/*
 * Counts markups by kind and pins by status in one walk over the pages, then builds the device
 * type and trade lists from deviceCounts. The status lines are laid down first, at 0, because the
 * walk counts into them by position.
 */
#include "editor/MarkupReportCover.h"

#include "model/DeviceTakeoff.h"
#include "model/PinStatus.h"

namespace kestrin::editor {

ReportCover reportCover(const PageMap& pages) {
    ReportCover cover;
    std::int64_t pins = 0;
    std::int64_t texts = 0;
    std::int64_t shapes = 0;
    std::int64_t photos = 0;
    for (const PinStatus status : allPinStatuses()) {
        cover.statuses.push_back({std::string(statusLabel(status)), 0});
    }
    for (const auto& [number, page] : pages) {
        pins += static_cast<std::int64_t>(page.pins.size());
        texts += static_cast<std::int64_t>(page.texts.size());
        shapes += static_cast<std::int64_t>(page.shapes.size());
        photos += static_cast<std::int64_t>(page.photos.size());
        for (const PinAnnotation& pin : page.pins) {
            // The status's enum value is used as the index, so allPinStatuses must list the
            // statuses in enum order from 0.
            cover.statuses[static_cast<std::size_t>(pinStatusOf(pin))].count += 1;
        }
    }
    cover.kinds = {{"Pins", pins}, {"Texts", texts}, {"Shapes", shapes}, {"Photos", photos}};
    for (const DeviceCount& device : deviceCounts(pages)) {
        cover.deviceTypes.push_back({device.device.deviceType, device.total});
        // Only the last trade is compared, so a trade's device types must arrive side by side:
        // counts of 2 and 3 in one trade, then 1 in another, give 5 and 1.
        if (cover.trades.empty() || cover.trades.back().name != device.device.trade) {
            cover.trades.push_back({device.device.trade, 0});
        }
        cover.trades.back().count += device.total;
    }
    return cover;
}

}  // namespace kestrin::editor

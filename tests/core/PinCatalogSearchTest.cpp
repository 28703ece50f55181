// The device picker's search: which trades and devices a typed text lists.
#include <gtest/gtest.h>

#include "model/PinCatalog.h"
#include "model/PinCatalogSearch.h"

namespace kestrin {
namespace {

// The device names listed, in order, without the headers.
std::vector<std::string> devicesFor(std::string_view search) {
    std::vector<std::string> names;
    for (const PinCatalogEntry& entry : pinCatalogEntries(search)) {
        if (!entry.header) names.push_back(entry.name);
    }
    return names;
}

TEST(PinCatalogSearch, MatchesDevicesAndTradesIgnoringCaseTheWayTheListSearchDoes) {
    struct Case {
        const char* search;
        std::vector<std::string> devices;
    };
    const std::vector<std::string> fireAlarm = {"Fire Alarm Panel", "Smoke Detector",
                                                "Heat Detector", "Break Glass Call Point",
                                                "Sounder Strobe"};
    const Case cases[] = {
        {"smoke", {"Smoke Detector"}},
        {"  SMOKE\t", {"Smoke Detector"}},
        // Full case folding: the long s folds to "s", which a lower-casing in the screen missed.
        {"\u017Fmoke", {"Smoke Detector"}},
        {"detector", {"Smoke Detector", "Heat Detector"}},
        // A trade's name lists all its devices, even those whose own name does not match.
        {"fire alarm", fireAlarm},
        {"switch", {"Light Switch", "Isolator Switch", "Switch"}},
        {"rj45", {"Data Outlet (RJ45)"}},
        {"no such device", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(devicesFor(c.search), c.devices) << c.search;
}

TEST(PinCatalogSearch, ListsEachMatchingTradeOnceAboveItsDevicesAndAnEmptySearchListsAll) {
    const std::vector<PinCatalogEntry> smoke = pinCatalogEntries("Smoke");
    ASSERT_EQ(smoke.size(), 2u);
    EXPECT_EQ(smoke[0], (PinCatalogEntry{true, "\U0001F6A8 Fire Alarm System", ""}));
    EXPECT_EQ(smoke[1], (PinCatalogEntry{false, "\U0001F525 Smoke Detector", "Smoke Detector"}));

    std::size_t all = 0;
    for (const PinCategory& category : PinCatalog::categories()) all += 1 + category.items.size();
    EXPECT_EQ(pinCatalogEntries("").size(), all);
    EXPECT_EQ(pinCatalogEntries("   ").size(), all);
}

}  // namespace
}  // namespace kestrin

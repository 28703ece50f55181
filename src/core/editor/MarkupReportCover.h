// The markup report's cover: how many markups the drawing holds of each kind, and its pins
// counted by trade, by device type and by status, each list in the order the markups panel
// uses (catalogue order for trades and types, the status list's order), without empty lines
// except for the statuses, which are all listed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/PageAnnotations.h"

namespace kestrin::editor {

struct CoverCount {
    std::string name;
    std::int64_t count = 0;
    friend bool operator==(const CoverCount&, const CoverCount&) = default;
};

struct ReportCover {
    std::vector<CoverCount> kinds;  // "Pins", "Texts", "Shapes", "Photos"
    std::vector<CoverCount> trades;
    std::vector<CoverCount> deviceTypes;
    std::vector<CoverCount> statuses;  // statusLabel of each status
};

ReportCover reportCover(const PageMap& pages);

}  // namespace kestrin::editor

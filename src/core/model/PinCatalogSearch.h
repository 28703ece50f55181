// The pin catalogue as the device picker lists it for what the engineer typed: trade headers
// and their devices, in catalogue order, matched the way the drawing list's search matches.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

struct PinCatalogEntry {
    bool header = false;
    std::string text;  // the trade's name for a header; the symbol, a space and the name else
    std::string name;  // the device's name (a pin's base type); empty for a header
    bool operator==(const PinCatalogEntry&) const = default;
};

// Every trade with the devices that match `search` (white space at both ends ignored; case
// folded and compared after Unicode normalisation, so "SMOKE" and "ſmoke" find "Smoke
// Detector"). A trade whose name matches lists all its devices; a trade with no match is left
// out; an empty search lists the whole catalogue.
std::vector<PinCatalogEntry> pinCatalogEntries(std::string_view search);

}  // namespace kestrin

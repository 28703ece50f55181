// The label a new pin gets: a prefix and a number counted per device type over the whole
// drawing, so the first smoke detector is "Smoke Detector 1" whatever else the drawing holds.
//
// The prefix is the device type and a space unless the engineer set one for the type
// ("SD-L1-"). The number is one more than the highest that a pin of the same device type
// (deviceKindOf) already carries as the prefix followed by digits; 1 when none does. It is
// written with as many digits as that highest label has, so "SD-L1-014" is followed by
// "SD-L1-015". Labels the engineer changed to anything else do not count.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "model/PageAnnotations.h"

namespace kestrin {

// What the engineer set per device type: device type (as the catalogue spells it) → prefix.
using PinLabelPrefixes = std::map<std::string, std::string, std::less<>>;

// The prefix labels of `baseType` start with: the one set for its device type, else the
// device type and a space.
std::string pinLabelPrefix(std::string_view baseType, const PinLabelPrefixes& prefixes);

std::string nextPinLabel(const PageMap& pages, std::string_view baseType,
                         const PinLabelPrefixes& prefixes);

// The prefixes as the device keeps them (the setting kestrin_pin_label_prefixes): one JSON
// object, device type to prefix. Reading is tolerant: text that is not such an object gives
// no prefixes, a member that is not a non-empty string is skipped.
std::string pinLabelPrefixesText(const PinLabelPrefixes& prefixes);
PinLabelPrefixes pinLabelPrefixesFromText(std::string_view text);

}  // namespace kestrin

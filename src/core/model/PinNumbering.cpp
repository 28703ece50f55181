/*
 * Labels a new pin by scanning the labels already on the pages, and turns the engineer's prefixes
 * into JSON text and back. nextPinLabel takes its prefix from pinLabelPrefix, reads the numbers of
 * pins of the same device kind through numberAfter and adds one to the highest. No counter is kept
 * between calls, so the answer follows from the pages and prefixes passed in.
 */
#include "model/PinNumbering.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "model/DeviceTakeoff.h"
#include "model/JsonFields.h"
#include "model/JsonWriter.h"

namespace kestrin {

namespace {

struct UsedNumber {
    std::uint64_t value = 0;
    std::size_t digits = 0;
};

// The number `label` carries after `prefix`: digits only, and few enough to count.
std::optional<UsedNumber> numberAfter(std::string_view label, std::string_view prefix) {
    if (!label.starts_with(prefix)) return std::nullopt;
    const std::string_view digits = label.substr(prefix.size());
    // Eighteen digits stay below 10^18, so neither the sum below nor the later plus one can
    // overflow 64 bits.
    if (digits.empty() || digits.size() > 18) return std::nullopt;
    UsedNumber used{0, digits.size()};
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        used.value = used.value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return used;
}

}  // namespace

std::string pinLabelPrefix(std::string_view baseType, const PinLabelPrefixes& prefixes) {
    const DeviceKind kind = deviceKindOf(baseType);
    // A prefix set to empty text counts as not set, so labels never shrink to a bare number.
    if (const auto set = prefixes.find(kind.deviceType);
        set != prefixes.end() && !set->second.empty())
        return set->second;
    return kind.deviceType + " ";
}

std::string nextPinLabel(const PageMap& pages, std::string_view baseType,
                         const PinLabelPrefixes& prefixes) {
    const DeviceKind kind = deviceKindOf(baseType);
    const std::string prefix = pinLabelPrefix(baseType, prefixes);
    UsedNumber highest;
    for (const auto& [number, page] : pages) {
        for (const PinAnnotation& pin : page.pins) {
            if (deviceKindOf(pin.baseType) != kind) continue;
            const auto used = numberAfter(pin.type, prefix);
            if (used && used->value >= highest.value) {
                // Among equal values the widest spelling wins: "7" and "007" lead to "008". A
                // higher value brings its own width, even a narrower one: "007" and "12" lead to
                // "13".
                highest.digits = used->value == highest.value
                                     ? std::max(highest.digits, used->digits)
                                     : used->digits;
                highest.value = used->value;
            }
        }
    }
    std::string digits = std::to_string(highest.value + 1);
    // Zeros are only added, never cut, so "099" is followed by "100" and "99" by "100" too.
    if (digits.size() < highest.digits) digits.insert(0, highest.digits - digits.size(), '0');
    return prefix + digits;
}

std::string pinLabelPrefixesText(const PinLabelPrefixes& prefixes) {
    JsonWriter out;
    out.beginObject();
    for (const auto& [deviceType, prefix] : prefixes) out.field(deviceType, prefix);
    out.endObject();
    return out.text();
}

PinLabelPrefixes pinLabelPrefixesFromText(std::string_view text) {
    PinLabelPrefixes prefixes;
    const auto json = parseJsonText(text);
    if (!json || !json->is_object()) return prefixes;
    for (const auto& [deviceType, prefix] : json->items()) {
        if (prefix.is_string() && !prefix.get<std::string>().empty()) {
            prefixes[deviceType] = prefix.get<std::string>();
        }
    }
    return prefixes;
}

}  // namespace kestrin

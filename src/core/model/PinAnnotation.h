// A device symbol from the pin catalogue placed on a page, with its caption.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/JsonDomValue.h"
#include "model/JsonFields.h"

namespace kestrin {

class JsonWriter;

struct PinAnnotation {
    double x = 0;  // centre of the symbol
    double y = 0;
    std::string type = "Pin 1";    // caption
    std::string baseType = "Pin";  // catalogue item name, resolved to the symbol
    std::string color = "#ff3b30";
    double scale = 1.0;
    double rotation = 0;  // degrees about (x, y)
    std::optional<std::int64_t> userId;
    // The installation record: a free note ("needs a longer bracket") and a status word
    // (model/PinStatus.h). Optional, so documents without them read and write as before, and
    // readers that do not know them ignore them. Written before "user_id"; last here so
    // that positional initialisers stay valid.
    std::optional<std::string> note;
    std::optional<std::string> status;

    // Tolerant: fails only when `value` is not an object.
    static std::optional<PinAnnotation> fromJson(const Json& value);
    // The same from simdjson's tree (model/JsonDom.h).
    static std::optional<PinAnnotation> fromDom(const JsonDomValue& value);
    void writeJson(JsonWriter& out) const;
    bool allFinite() const;

    // Strings by canonical equivalence, doubles numerically.
    friend bool operator==(const PinAnnotation& a, const PinAnnotation& b);
};

}  // namespace kestrin

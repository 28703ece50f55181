// A text label on a page. The box fields are kept as read and written back; drawing and hit
// testing compute the box from the font and the text instead.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/JsonDomValue.h"
#include "model/JsonFields.h"

namespace kestrin {

class JsonWriter;

struct TextAnnotation {
    double x = 0;  // anchor
    double y = 0;
    std::string text;
    std::string color = "#ff3b30";
    // Absent, empty or "transparent" means no background.
    std::optional<std::string> bgColor = std::string("transparent");
    bool hasBorder = true;
    std::optional<std::string> borderColor = std::string("#ff3b30");
    double borderWidth = 3.0;
    std::int64_t fontSize = 16;
    std::string fontWeight = "bold";
    std::string fontFamily = "Outfit, sans-serif";
    std::int64_t rotation = 0;  // degrees about (x, y)
    std::int64_t origRotation = 0;
    std::string layout = "0";  // "column" stacks the characters vertically
    bool isPdfReplacement = false;
    double origWidth = 80.0;
    double boxLeft = -8.0;
    double boxRight = 88.0;
    double boxTop = -21.0;
    double boxBottom = 5.0;
    // Page units a line may take before it wraps at a space (render/MarkupBoxes); absent for
    // none. An optional "wrapWidth" after "boxBottom", which older readers ignore.
    std::optional<double> wrapWidth;
    std::optional<std::int64_t> userId;

    // Tolerant: fails only when `value` is not an object. A missing "bgColor" reads as
    // "transparent" and a missing "borderColor" as the colour read for `color`.
    static std::optional<TextAnnotation> fromJson(const Json& value);
    // The same from simdjson's tree (model/JsonDom.h).
    static std::optional<TextAnnotation> fromDom(const JsonDomValue& value);
    void writeJson(JsonWriter& out) const;
    bool allFinite() const;

    friend bool operator==(const TextAnnotation& a, const TextAnnotation& b);
};

}  // namespace kestrin

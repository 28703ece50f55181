/*
 * Reads a text label from either of two JSON trees, writes it back and compares two labels. Both
 * public readers reject a value that is not an object, then hand it to one shared template, so a
 * field behaves the same whichever parser produced it. The reader and writeJson use the same keys,
 * so a field added to one belongs in the other, in allFinite when it is a double, and in the
 * equality operator.
 */
#include "model/TextAnnotation.h"

#include <cmath>

#include "model/JsonDom.h"
#include "model/JsonWriter.h"
#include "model/UnicodeText.h"

namespace kestrin {

namespace {

// Object is either Json or JsonDomObject; the matching overloads of member and the read functions
// do the rest. Each field starts from the struct's default and keeps it when the member gives no
// usable value, so one bad member never costs the whole label.
template <class Object>
std::optional<TextAnnotation> readTextAnnotation(const Object& value) {
    TextAnnotation t;
    t.x = readDouble(member(value, "x")).value_or(t.x);
    t.y = readDouble(member(value, "y")).value_or(t.y);
    t.text = readString(member(value, "text")).value_or(t.text);
    t.color = readString(member(value, "color")).value_or(t.color);
    t.bgColor = readString(member(value, "bgColor")).value_or("transparent");
    t.hasBorder = readBool(member(value, "hasBorder")).value_or(t.hasBorder);
    // Falls back to the colour read above, so `color` has to be read first. With "color" "#00ff00"
    // and no "borderColor" the border becomes "#00ff00", not the struct's default "#ff3b30".
    t.borderColor = readString(member(value, "borderColor")).value_or(t.color);
    t.borderWidth = readDouble(member(value, "borderWidth")).value_or(t.borderWidth);
    t.fontSize = decodeIntValue(member(value, "fontSize")).value_or(t.fontSize);
    t.fontWeight = readString(member(value, "fontWeight")).value_or(t.fontWeight);
    t.fontFamily = readString(member(value, "fontFamily")).value_or(t.fontFamily);
    t.rotation = decodeIntValue(member(value, "rotation")).value_or(t.rotation);
    t.origRotation = decodeIntValue(member(value, "origRotation")).value_or(t.origRotation);
    t.layout = readString(member(value, "layout")).value_or(t.layout);
    t.isPdfReplacement = readBool(member(value, "isPdfReplacement")).value_or(t.isPdfReplacement);
    t.origWidth = readDouble(member(value, "origWidth")).value_or(t.origWidth);
    t.boxLeft = readDouble(member(value, "boxLeft")).value_or(t.boxLeft);
    t.boxRight = readDouble(member(value, "boxRight")).value_or(t.boxRight);
    t.boxTop = readDouble(member(value, "boxTop")).value_or(t.boxTop);
    t.boxBottom = readDouble(member(value, "boxBottom")).value_or(t.boxBottom);
    // This and `userId` have no fallback: absence is a value of its own, and writeJson then leaves
    // the key out.
    t.wrapWidth = readDouble(member(value, "wrapWidth"));
    t.userId = decodeIntValue(member(value, "user_id"));
    return t;
}

}  // namespace

std::optional<TextAnnotation> TextAnnotation::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    return readTextAnnotation(value);
}

std::optional<TextAnnotation> TextAnnotation::fromDom(const JsonDomValue& value) {
    if (!value.is_object()) return std::nullopt;
    return readTextAnnotation(JsonDomObject(value));
}

// Absent optionals are left out, not written as null. The two colours do not survive that as
// absent: reading back gives "transparent" for `bgColor` and the text colour for `borderColor`, so
// such a label no longer equals the one written.
void TextAnnotation::writeJson(JsonWriter& out) const {
    out.beginObject();
    out.field("x", x);
    out.field("y", y);
    out.field("text", text);
    out.field("color", color);
    if (bgColor) out.field("bgColor", *bgColor);
    out.field("hasBorder", hasBorder);
    if (borderColor) out.field("borderColor", *borderColor);
    out.field("borderWidth", borderWidth);
    out.field("fontSize", fontSize);
    out.field("fontWeight", fontWeight);
    out.field("fontFamily", fontFamily);
    out.field("rotation", rotation);
    out.field("origRotation", origRotation);
    out.field("layout", layout);
    out.field("isPdfReplacement", isPdfReplacement);
    out.field("origWidth", origWidth);
    out.field("boxLeft", boxLeft);
    out.field("boxRight", boxRight);
    out.field("boxTop", boxTop);
    out.field("boxBottom", boxBottom);
    if (wrapWidth) out.field("wrapWidth", *wrapWidth);
    if (userId) out.field("user_id", *userId);
    out.endObject();
}

// JSON has no notation for NaN or infinity, so this tells whether every double can be written as a
// number. The integer fields need no test, and an absent `wrapWidth` passes.
bool TextAnnotation::allFinite() const {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(borderWidth) &&
           std::isfinite(origWidth) && std::isfinite(boxLeft) && std::isfinite(boxRight) &&
           std::isfinite(boxTop) && std::isfinite(boxBottom) &&
           (!wrapWidth || std::isfinite(*wrapWidth));
}

// Numbers compare exactly, without a tolerance, and a NaN makes a label unequal even to itself. An
// absent `bgColor` differs from "transparent", although both mean no background.
bool operator==(const TextAnnotation& a, const TextAnnotation& b) {
    using unicode::canonicallyEqual;
    return a.x == b.x && a.y == b.y && canonicallyEqual(a.text, b.text) &&
           canonicallyEqual(a.color, b.color) &&
           unicode::canonicallyEqualOptionals(a.bgColor, b.bgColor) && a.hasBorder == b.hasBorder &&
           unicode::canonicallyEqualOptionals(a.borderColor, b.borderColor) &&
           a.borderWidth == b.borderWidth && a.fontSize == b.fontSize &&
           canonicallyEqual(a.fontWeight, b.fontWeight) &&
           canonicallyEqual(a.fontFamily, b.fontFamily) && a.rotation == b.rotation &&
           a.origRotation == b.origRotation && canonicallyEqual(a.layout, b.layout) &&
           a.isPdfReplacement == b.isPdfReplacement && a.origWidth == b.origWidth &&
           a.boxLeft == b.boxLeft && a.boxRight == b.boxRight && a.boxTop == b.boxTop &&
           a.boxBottom == b.boxBottom && a.wrapWidth == b.wrapWidth && a.userId == b.userId;
}

}  // namespace kestrin

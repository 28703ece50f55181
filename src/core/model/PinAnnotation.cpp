/*
 * Reads, writes and compares pins. Both readers check for an object and then share one template
 * over the two JSON trees, so a new field is read in one place but must also be added to writeJson
 * and operator==.
 */
#include "model/PinAnnotation.h"

#include <cmath>

#include "model/JsonDom.h"
#include "model/JsonWriter.h"
#include "model/UnicodeText.h"

namespace kestrin {

namespace {

template <class Object>
std::optional<PinAnnotation> readPinAnnotation(const Object& value) {
    PinAnnotation pin;
    pin.x = readDouble(member(value, "x")).value_or(pin.x);
    pin.y = readDouble(member(value, "y")).value_or(pin.y);
    // A missing caption keeps the struct's default, so a pin read from an empty object is still a
    // complete "Pin 1" of base type "Pin" at (0, 0) with scale 1.
    pin.type = readString(member(value, "type")).value_or(pin.type);
    pin.baseType = readString(member(value, "baseType")).value_or(pin.baseType);
    pin.color = readString(member(value, "color")).value_or(pin.color);
    pin.scale = readDouble(member(value, "scale")).value_or(pin.scale);
    pin.rotation = readDouble(member(value, "rotation")).value_or(pin.rotation);
    // Note, status and user id stay absent when missing, so writeJson can tell "not given" from an
    // empty text.
    pin.note = readString(member(value, "note"));
    pin.status = readString(member(value, "status"));
    pin.userId = decodeIntValue(member(value, "user_id"));
    return pin;
}

}  // namespace

std::optional<PinAnnotation> PinAnnotation::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    return readPinAnnotation(value);
}

std::optional<PinAnnotation> PinAnnotation::fromDom(const JsonDomValue& value) {
    if (!value.is_object()) return std::nullopt;
    return readPinAnnotation(JsonDomObject(value));
}

void PinAnnotation::writeJson(JsonWriter& out) const {
    out.beginObject();
    out.field("x", x);
    out.field("y", y);
    out.field("type", type);
    out.field("baseType", baseType);
    out.field("color", color);
    out.field("scale", scale);
    out.field("rotation", rotation);
    if (note) out.field("note", *note);
    if (status) out.field("status", *status);
    if (userId) out.field("user_id", *userId);
    out.endObject();
}

// Text and the integer user id cannot be non-finite, so only the doubles are tested.
bool PinAnnotation::allFinite() const {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(scale) && std::isfinite(rotation);
}

// Every field takes part, unlike in merge::pinsMatch: a pin moved by one unit is unequal here yet
// can still match there.
bool operator==(const PinAnnotation& a, const PinAnnotation& b) {
    using unicode::canonicallyEqual;
    return a.x == b.x && a.y == b.y && canonicallyEqual(a.type, b.type) &&
           canonicallyEqual(a.baseType, b.baseType) && canonicallyEqual(a.color, b.color) &&
           a.scale == b.scale && a.rotation == b.rotation &&
           unicode::canonicallyEqualOptionals(a.note, b.note) &&
           unicode::canonicallyEqualOptionals(a.status, b.status) && a.userId == b.userId;
}

}  // namespace kestrin

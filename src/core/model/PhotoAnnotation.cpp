/*
 * Reads, writes and compares photo markers. Both readers reject anything but an object, then share
 * one template that fills a default marker field by field, so a missing or unreadable field costs
 * only itself.
 */
#include "model/PhotoAnnotation.h"

#include <cmath>

#include "model/JsonDom.h"
#include "model/JsonWriter.h"
#include "model/UnicodeText.h"

namespace kestrin {

namespace {

template <class Object>
std::optional<PhotoAnnotation> readPhotoAnnotation(const Object& value) {
    PhotoAnnotation p;
    p.x = readDouble(member(value, "x")).value_or(p.x);
    p.y = readDouble(member(value, "y")).value_or(p.y);
    p.url = readString(member(value, "url")).value_or(p.url);
    // Has no fallback, unlike the url: absence is kept, and writeJson then leaves the key out.
    p.localPath = readString(member(value, "localPath"));
    p.caption = readString(member(value, "caption")).value_or(p.caption);
    p.scale = readDouble(member(value, "scale")).value_or(p.scale);
    p.rotation = readDouble(member(value, "rotation")).value_or(p.rotation);
    p.userId = decodeIntValue(member(value, "user_id"));
    return p;
}

}  // namespace

std::optional<PhotoAnnotation> PhotoAnnotation::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    return readPhotoAnnotation(value);
}

std::optional<PhotoAnnotation> PhotoAnnotation::fromDom(const JsonDomValue& value) {
    if (!value.is_object()) return std::nullopt;
    return readPhotoAnnotation(JsonDomObject(value));
}

void PhotoAnnotation::writeJson(JsonWriter& out) const {
    out.beginObject();
    out.field("x", x);
    out.field("y", y);
    out.field("url", url);
    if (localPath) out.field("localPath", *localPath);
    out.field("caption", caption);
    out.field("scale", scale);
    out.field("rotation", rotation);
    if (userId) out.field("user_id", *userId);
    out.endObject();
}

// Covers the four doubles, the only fields that can hold NaN or infinity.
bool PhotoAnnotation::allFinite() const {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(scale) && std::isfinite(rotation);
}

// Looser than merge::writtenAlike on text, where a composed and a decomposed accent are equal
// here. Doubles use plain ==, so 0.0 equals -0.0, and a marker with a NaN coordinate does not
// equal even itself.
bool operator==(const PhotoAnnotation& a, const PhotoAnnotation& b) {
    using unicode::canonicallyEqual;
    return a.x == b.x && a.y == b.y && canonicallyEqual(a.url, b.url) &&
           unicode::canonicallyEqualOptionals(a.localPath, b.localPath) &&
           canonicallyEqual(a.caption, b.caption) && a.scale == b.scale &&
           a.rotation == b.rotation && a.userId == b.userId;
}

}  // namespace kestrin

/*
 * A page is read and written as an object of four lists, with the work on single elements left to
 * the element types. Reading starts from an empty page and fills each list independently, so
 * damage in one does not spread. Writing puts out all four keys in a fixed order, even for empty
 * lists.
 */
#include "model/PageAnnotations.h"

#include <algorithm>

#include "model/JsonList.h"
#include "model/JsonWriter.h"

namespace kestrin {

template <typename Element>
void writeElementList(JsonWriter& out, const std::vector<Element>& list) {
    out.beginArray();
    for (const auto& element : list) element.writeJson(out);
    out.endArray();
}

// The template's body is visible only in this source file, so other files link against these four
// instantiations. A new element type needs its own line here.
template void writeElementList(JsonWriter&, const std::vector<PinAnnotation>&);
template void writeElementList(JsonWriter&, const std::vector<TextAnnotation>&);
template void writeElementList(JsonWriter&, const std::vector<ShapeAnnotation>&);
template void writeElementList(JsonWriter&, const std::vector<PhotoAnnotation>&);

namespace {

// A missing key and a list that fails to decode both end as an empty vector, so the caller cannot
// tell them apart.
template <typename Element>
std::vector<Element> readListOrEmpty(const Json& page, std::string_view key) {
    const Json* value = member(page, key);
    if (value == nullptr) return {};
    return decodeJsonList<Element>(*value).value_or(std::vector<Element>{});
}

// An empty list counts as finite, so an empty page passes allFinite.
template <typename Element>
bool listFinite(const std::vector<Element>& list) {
    return std::all_of(list.begin(), list.end(), [](const Element& e) { return e.allFinite(); });
}

}  // namespace

std::optional<PageAnnotations> PageAnnotations::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    PageAnnotations page;
    page.pins = readListOrEmpty<PinAnnotation>(value, "pins");
    page.texts = readListOrEmpty<TextAnnotation>(value, "texts");
    page.shapes = readListOrEmpty<ShapeAnnotation>(value, "shapes");
    page.photos = readListOrEmpty<PhotoAnnotation>(value, "photos");
    return page;
}

void PageAnnotations::writeJson(JsonWriter& out) const {
    out.beginObject();
    out.key("pins");
    writeElementList(out, pins);
    out.key("texts");
    writeElementList(out, texts);
    out.key("shapes");
    writeElementList(out, shapes);
    out.key("photos");
    writeElementList(out, photos);
    out.endObject();
}

bool PageAnnotations::allFinite() const {
    return listFinite(pins) && listFinite(texts) && listFinite(shapes) && listFinite(photos);
}

}  // namespace kestrin

/*
 * Reads and writes the four markup lists of a page. Both readers check for an object and then
 * share one template, so the two JSON trees follow the same rules. The page's scales are neither
 * read nor written here, but allFinite does check them.
 */
#include "model/PageAnnotations.h"

#include <algorithm>

#include "model/JsonDom.h"
#include "model/JsonList.h"
#include "model/JsonWriter.h"

namespace kestrin {

template <typename Element>
void writeElementList(JsonWriter& out, const std::vector<Element>& list) {
    out.beginArray();
    for (const auto& element : list) element.writeJson(out);
    out.endArray();
}

// The template's body is in this source file, so other files can link only to the element types
// instantiated here; a new one needs its own line.
template void writeElementList(JsonWriter&, const std::vector<PinAnnotation>&);
template void writeElementList(JsonWriter&, const std::vector<TextAnnotation>&);
template void writeElementList(JsonWriter&, const std::vector<ShapeAnnotation>&);
template void writeElementList(JsonWriter&, const std::vector<PhotoAnnotation>&);

namespace {

template <typename Element, class Object>
std::vector<Element> readListOrEmpty(const Object& page, std::string_view key) {
    const auto* value = member(page, key);
    if (value == nullptr) return {};
    // A failed decode turns into an empty list here, which keeps it from failing the whole page.
    return decodeJsonList<Element>(*value).value_or(std::vector<Element>{});
}

template <typename Element>
bool listFinite(const std::vector<Element>& list) {
    return std::all_of(list.begin(), list.end(), [](const Element& e) { return e.allFinite(); });
}

// Never returns nullopt itself: the callers have already ruled out anything but an object.
template <class Object>
std::optional<PageAnnotations> readPageAnnotations(const Object& value) {
    PageAnnotations page;
    page.pins = readListOrEmpty<PinAnnotation>(value, "pins");
    page.texts = readListOrEmpty<TextAnnotation>(value, "texts");
    page.shapes = readListOrEmpty<ShapeAnnotation>(value, "shapes");
    page.photos = readListOrEmpty<PhotoAnnotation>(value, "photos");
    return page;
}

}  // namespace

std::optional<PageAnnotations> PageAnnotations::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    return readPageAnnotations(value);
}

std::optional<PageAnnotations> PageAnnotations::fromDom(const JsonDomValue& value) {
    if (!value.is_object()) return std::nullopt;
    return readPageAnnotations(JsonDomObject(value));
}

// All four keys are written even when their lists are empty.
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

// An empty list counts as finite, so an empty page passes.
bool PageAnnotations::allFinite() const {
    return listFinite(pins) && listFinite(texts) && listFinite(shapes) && listFinite(photos) &&
           scales.allFinite();
}

}  // namespace kestrin

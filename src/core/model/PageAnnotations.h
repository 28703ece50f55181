// The markups of one page, and the page map: page number (1 is the first page) to page.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "model/JsonFields.h"
#include "model/PhotoAnnotation.h"
#include "model/PinAnnotation.h"
#include "model/ShapeAnnotation.h"
#include "model/TextAnnotation.h"

namespace kestrin {

class JsonWriter;

struct PageAnnotations {
    std::vector<PinAnnotation> pins;
    std::vector<TextAnnotation> texts;
    std::vector<ShapeAnnotation> shapes;
    std::vector<PhotoAnnotation> photos;

    // Tolerant: each list reads as a whole, and a list that is not an array or holds one
    // unreadable element reads as empty without touching the other three. Fails only when
    // `value` is not an object.
    static std::optional<PageAnnotations> fromJson(const Json& value);
    void writeJson(JsonWriter& out) const;
    bool allFinite() const;
    bool isEmpty() const {
        return pins.empty() && texts.empty() && shapes.empty() && photos.empty();
    }

    friend bool operator==(const PageAnnotations&, const PageAnnotations&) = default;
};

using PageMap = std::map<std::int64_t, PageAnnotations>;

// Reads a JSON array of elements strictly: nullopt when `value` is not an array or any
// element fails to read.
template <typename Element>
std::optional<std::vector<Element>> readElementList(const Json& value) {
    if (!value.is_array()) return std::nullopt;
    std::vector<Element> list;
    list.reserve(value.size());
    for (const auto& item : value) {
        auto element = Element::fromJson(item);
        if (!element) return std::nullopt;
        list.push_back(std::move(*element));
    }
    return list;
}

template <typename Element>
void writeElementList(JsonWriter& out, const std::vector<Element>& list);

}  // namespace kestrin

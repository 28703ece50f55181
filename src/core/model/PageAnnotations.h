// The markups of one page, and the page map: page number (1 is the first page) to page.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "model/JsonDomValue.h"
#include "model/JsonFields.h"
#include "model/PageScales.h"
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
    // The page's own scale and scale regions. The document keeps them apart from the page's
    // lists, in its top-level "scales" (model/AnnotationsEnvelope), so writeJson and the
    // readers of a page leave them out.
    PageScales scales;

    // Tolerant: each list reads as a whole, and a list that is not an array or holds one
    // unreadable element reads as empty without touching the other three. Fails only when
    // `value` is not an object.
    static std::optional<PageAnnotations> fromJson(const Json& value);
    // The same from simdjson's tree (model/JsonDom.h).
    static std::optional<PageAnnotations> fromDom(const JsonDomValue& value);
    void writeJson(JsonWriter& out) const;
    bool allFinite() const;
    bool isEmpty() const {
        return pins.empty() && texts.empty() && shapes.empty() && photos.empty() &&
               scales.isEmpty();
    }

    friend bool operator==(const PageAnnotations&, const PageAnnotations&) = default;
};

using PageMap = std::map<std::int64_t, PageAnnotations>;

template <typename Element>
void writeElementList(JsonWriter& out, const std::vector<Element>& list);

}  // namespace kestrin

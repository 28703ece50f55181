#include "model/AnnotationsEnvelope.h"

#include <algorithm>
#include <string>

#include "model/JsonDom.h"
#include "model/JsonReader.h"
#include "model/JsonWriter.h"

namespace kestrin {
namespace {

constexpr std::string_view kListKeys[] = {"pins", "texts", "shapes", "photos"};

bool isBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    });
}

// The envelope is read the same way from nlohmann's values (Json) and from simdjson's tree
// (JsonDomValue); these overloads are all that differs.
bool isArrayOfObjects(const Json& value) {
    return value.is_array() &&
           std::all_of(value.begin(), value.end(), [](const Json& e) { return e.is_object(); });
}

bool isArrayOfObjects(const JsonDomValue& value) {
    if (!value.is_array()) return false;
    const simdjson::dom::array elements = value.get_array().value_unsafe();
    return std::all_of(elements.begin(), elements.end(),
                       [](const JsonDomValue& e) { return e.is_object(); });
}

bool isEmptyObject(const Json& value) {
    return value.empty();
}

bool isEmptyObject(const JsonDomValue& value) {
    return value.get_object().value_unsafe().size() == 0;
}

std::optional<PageAnnotations> pageOf(const Json& value) {
    return PageAnnotations::fromJson(value);
}

std::optional<PageAnnotations> pageOf(const JsonDomValue& value) {
    return PageAnnotations::fromDom(value);
}

const Json& objectOf(const Json& value) {
    return value;
}

JsonDomObject objectOf(const JsonDomValue& value) {
    return JsonDomObject(value);
}

// Calls visit(key, value) for each member of an object, in key order, the last of duplicate
// keys only.
template <class Visit>
void forEachMember(const Json& object, Visit visit) {
    for (const auto& [key, value] : object.get_ref<const Json::object_t&>()) visit(key, value);
}

template <class Visit>
void forEachMember(const JsonDomValue& object, Visit visit) {
    for (const auto& m : JsonDomObject(object).inKeyOrder()) visit(m.key, m.value);
}

// The strict envelope reading: each of the five keys may be missing or null, but a present
// value of the wrong kind fails the whole envelope. Elements and pages read tolerantly once
// they are objects, so checking kinds here is the whole of the strictness.
template <class Object>
bool isValidEnvelope(const Object& document) {
    if (const auto* pages = member(document, "pages"); pages != nullptr && !pages->is_null()) {
        if (!pages->is_object()) return false;
        bool allObjects = true;
        forEachMember(*pages, [&](std::string_view, const auto& page) {
            allObjects = allObjects && page.is_object();
        });
        if (!allObjects) return false;
    }
    for (const std::string_view key : kListKeys) {
        const auto* list = member(document, key);
        if (list != nullptr && !list->is_null() && !isArrayOfObjects(*list)) return false;
    }
    return true;
}

// Whether the document says anything about markups: "pages" or one of the lists, present and
// not null. "{}", which is also what a failed write leaves, tells nothing, so it deletes nothing.
template <class Object>
bool namesMarkups(const Object& document) {
    const auto present = [&](std::string_view key) {
        const auto* value = member(document, key);
        return value != nullptr && !value->is_null();
    };
    return present("pages") || std::any_of(std::begin(kListKeys), std::end(kListKeys), present);
}

template <class Value>
PageMap readPages(const Value& pages) {
    PageMap map;
    forEachMember(pages, [&](std::string_view key, const Value& value) {
        const auto number = parseDecimalInt(key);
        if (!number) return;
        // When two keys denote one page ("3" and "03"), the plain decimal spelling wins.
        const bool canonical = key == std::to_string(*number);
        const auto existing = map.find(*number);
        if (existing != map.end() && !canonical) return;
        auto page = pageOf(value);
        if (!page) return;
        if (existing != map.end()) {
            existing->second = std::move(*page);
        } else {
            map.emplace(*number, std::move(*page));
        }
    });
    return map;
}

std::optional<PageScales> scalesOf(const Json& value) {
    return PageScales::fromJson(value);
}

std::optional<PageScales> scalesOf(const JsonDomValue& value) {
    return PageScales::fromDom(value);
}

// The top-level "scales" object: page number to that page's scales, read tolerantly (a value
// that is not an object, or a key that is no page number, is passed over) and put on the
// pages, a page that has no markups included. Documents without it read as before.
template <class Object>
void readScales(const Object& document, PageMap& pages) {
    const auto* scales = member(document, "scales");
    if (scales == nullptr || !scales->is_object()) return;
    forEachMember(*scales, [&](std::string_view key, const auto& value) {
        const auto number = parseDecimalInt(key);
        if (!number) return;
        auto page = scalesOf(value);
        if (!page || page->isEmpty()) return;
        pages[*number].scales = std::move(*page);
    });
}

template <class Value>
ReadDocument readDocument(const Value& document) {
    // Neither an envelope nor a page.
    if (!document.is_object()) return {};
    const auto& object = objectOf(document);
    ReadDocument read;
    read.whole = isValidEnvelope(object) && namesMarkups(object);
    if (read.whole) {
        const auto* pages = member(object, "pages");
        if (pages != nullptr && pages->is_object() && !isEmptyObject(*pages)) {
            read.pages = readPages(*pages);
            readScales(object, read.pages);
            return read;
        }
    }
    if (auto single = pageOf(document)) read.pages.emplace(1, std::move(*single));
    readScales(object, read.pages);
    return read;
}

// "scales" after the lists, only when some page has any, so a document without them is
// written exactly as before.
void writeScales(JsonWriter& out, const PageMap& pages) {
    const bool any = std::any_of(pages.begin(), pages.end(),
                                 [](const auto& entry) { return !entry.second.scales.isEmpty(); });
    if (!any) return;
    out.key("scales");
    out.beginObject();
    for (const auto& [number, page] : pages) {
        if (page.scales.isEmpty()) continue;
        out.key(std::to_string(number));
        page.scales.writeJson(out);
    }
    out.endObject();
}

}  // namespace

PageMap AnnotationsEnvelope::parse(const std::optional<std::string_view>& json) {
    return read(json).pages;
}

ReadDocument AnnotationsEnvelope::read(const std::optional<std::string_view>& json) {
    if (!json || isBlank(*json)) return {};
    // simdjson's tree straight into the pages, with no values built on the way; a text it
    // refuses is read the own reader's way, which also reads what simdjson cannot.
    const JsonDomText dom(*json);
    if (const JsonDomValue* root = dom.root()) return readDocument(*root);
    const std::optional<Json> document = readJsonTextByOwnReader(*json);
    if (!document) return {};
    return readDocument(*document);
}

std::string AnnotationsEnvelope::serialize(const PageMap& pages) {
    if (!std::all_of(pages.begin(), pages.end(),
                     [](const auto& entry) { return entry.second.allFinite(); })) {
        return "{}";
    }
    JsonWriter out;
    out.beginObject();
    out.key("pages");
    out.beginObject();
    for (const auto& [number, page] : pages) {
        out.key(std::to_string(number));
        page.writeJson(out);
    }
    out.endObject();
    static const PageAnnotations emptyPage;
    const auto first = pages.find(1);
    const PageAnnotations& pageOne = first == pages.end() ? emptyPage : first->second;
    out.key("pins");
    writeElementList(out, pageOne.pins);
    out.key("texts");
    writeElementList(out, pageOne.texts);
    out.key("shapes");
    writeElementList(out, pageOne.shapes);
    out.key("photos");
    writeElementList(out, pageOne.photos);
    writeScales(out, pages);
    out.endObject();
    return out.take();
}

}  // namespace kestrin

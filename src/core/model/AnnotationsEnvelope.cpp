#include "model/AnnotationsEnvelope.h"

#include <algorithm>
#include <string>

#include "model/JsonWriter.h"

namespace kestrin {
namespace {

constexpr std::string_view kListKeys[] = {"pins", "texts", "shapes", "photos"};

bool isBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    });
}

bool isArrayOfObjects(const Json& value) {
    return value.is_array() &&
           std::all_of(value.begin(), value.end(), [](const Json& e) { return e.is_object(); });
}

// The strict envelope reading: each of the five keys may be missing or null, but a present
// value of the wrong kind fails the whole envelope. Elements and pages read tolerantly once
// they are objects, so checking kinds here is the whole of the strictness.
bool isValidEnvelope(const Json& document) {
    if (!document.is_object()) return false;
    if (const Json* pages = member(document, "pages"); pages != nullptr && !pages->is_null()) {
        if (!pages->is_object()) return false;
        for (const auto& entry : pages->items()) {
            if (!entry.value().is_object()) return false;
        }
    }
    for (const std::string_view key : kListKeys) {
        const Json* list = member(document, key);
        if (list != nullptr && !list->is_null() && !isArrayOfObjects(*list)) return false;
    }
    return true;
}

// Whether the document says anything about markups: "pages" or one of the lists, present and
// not null. "{}", which is also what a failed write leaves, tells nothing, so it deletes nothing.
bool namesMarkups(const Json& document) {
    const auto present = [&](std::string_view key) {
        const Json* value = member(document, key);
        return value != nullptr && !value->is_null();
    };
    return present("pages") || std::any_of(std::begin(kListKeys), std::end(kListKeys), present);
}

PageMap readPages(const Json& pages) {
    PageMap map;
    for (const auto& entry : pages.items()) {
        const std::string& key = entry.key();
        const auto number = parseDecimalInt(key);
        if (!number) continue;
        // When two keys denote one page ("3" and "03"), the plain decimal spelling wins.
        const bool canonical = key == std::to_string(*number);
        const auto existing = map.find(*number);
        if (existing != map.end() && !canonical) continue;
        auto page = PageAnnotations::fromJson(entry.value());
        if (!page) continue;
        if (existing != map.end()) {
            existing->second = std::move(*page);
        } else {
            map.emplace(*number, std::move(*page));
        }
    }
    return map;
}

}  // namespace

PageMap AnnotationsEnvelope::parse(const std::optional<std::string_view>& json) {
    return read(json).pages;
}

ReadDocument AnnotationsEnvelope::read(const std::optional<std::string_view>& json) {
    if (!json || isBlank(*json)) return {};
    const std::optional<Json> document = parseJsonText(*json);
    if (!document) return {};
    ReadDocument read;
    read.whole = isValidEnvelope(*document) && namesMarkups(*document);
    if (read.whole) {
        const Json* pages = member(*document, "pages");
        if (pages != nullptr && pages->is_object() && !pages->empty()) {
            read.pages = readPages(*pages);
            return read;
        }
    }
    if (auto single = PageAnnotations::fromJson(*document))
        read.pages.emplace(1, std::move(*single));
    return read;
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
    out.endObject();
    return out.take();
}

}  // namespace kestrin

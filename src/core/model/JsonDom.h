// Reading JSON text with simdjson, at gigabytes a second, into its own read-only tree (the
// DOM), and the tolerant field readers over that tree. A text simdjson accepts is one the own
// reader (JsonReader) accepts too, with the same values; what simdjson refuses (malformed text,
// but also integers beyond 64 bits and numbers beyond the double range, which the own reader
// reads) has no tree here, and callers read it the own reader's way. The tree nests at most
// kMaxJsonDepth deep, like the own reader's values.
#pragma once

#include <simdjson.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/JsonDomValue.h"
#include "model/JsonFields.h"

namespace kestrin {

// One parse of one text. The tree lives as long as this object.
class JsonDomText {
public:
    explicit JsonDomText(std::string_view text);
    ~JsonDomText();
    JsonDomText(const JsonDomText&) = delete;
    JsonDomText& operator=(const JsonDomText&) = delete;

    // The outermost value; nullptr when simdjson refused the text.
    const JsonDomValue* root() const { return ok_ ? &root_ : nullptr; }

private:
    simdjson::dom::parser* parser_;
    std::unique_ptr<simdjson::dom::parser> own_;  // for large texts and nested parses
    bool borrowed_ = false;
    JsonDomValue root_;
    bool ok_ = false;
};

// The same value as readJsonText builds for the text the tree was read from.
Json toJson(const JsonDomValue& value);

// Whether `text` holds an integer written "-0": the tree cannot tell it from "0", which the
// own reader reads as unsigned and "-0" as signed.
bool hasNegativeZeroInteger(std::string_view text);

// An object's members for looking up by key, the last of duplicate keys winning, as in Json.
class JsonDomObject {
public:
    struct Member {
        std::string_view key;
        JsonDomValue value;
    };
    // `value` must be an object.
    explicit JsonDomObject(const JsonDomValue& value);

    const JsonDomValue* find(std::string_view key) const;
    // The members in Json's order: by key, one for each key (the last one written).
    std::vector<Member> inKeyOrder() const;

private:
    static constexpr std::size_t kInline = 24;
    Member inline_[kInline];
    std::vector<Member> more_;
    std::size_t size_ = 0;
};

// The readers of JsonFields.h over the tree, with the same rules.
const JsonDomValue* member(const JsonDomObject& object, std::string_view key);
std::optional<double> readDouble(const JsonDomValue* value);
std::optional<bool> readBool(const JsonDomValue* value);
std::optional<std::string> readString(const JsonDomValue* value);
std::optional<std::int64_t> decodeIntValue(const JsonDomValue* value);

// T is an element with `static std::optional<T> fromDom(const JsonDomValue&)`; as
// decodeJsonList in JsonList.h.
template <class T>
std::optional<std::vector<T>> decodeJsonList(const JsonDomValue& value) {
    if (!value.is_array()) return std::nullopt;
    const simdjson::dom::array array = value.get_array().value_unsafe();
    std::vector<T> records;
    records.reserve(array.size());
    for (const JsonDomValue element : array) {
        auto record = T::fromDom(element);
        if (!record) return std::nullopt;
        records.push_back(std::move(*record));
    }
    return records;
}

}  // namespace kestrin

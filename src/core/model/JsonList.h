// Decoding a JSON array of records or markup elements, as documents, the manifest, the saved
// accounts and the server's lists hold them. One element that does not decode fails the whole
// list; what to do then is the caller's choice.
#pragma once

#include <optional>
#include <vector>

#include "model/JsonFields.h"

namespace kestrin {

// T is a record or element with `static std::optional<T> fromJson(const Json&)`. Absent when
// `value` is not an array or any element fails to decode.
template <class T>
std::optional<std::vector<T>> decodeJsonList(const Json& value) {
    if (!value.is_array()) return std::nullopt;
    std::vector<T> records;
    records.reserve(value.size());
    for (const Json& element : value) {
        auto record = T::fromJson(element);
        if (!record) return std::nullopt;
        records.push_back(std::move(*record));
    }
    return records;
}

}  // namespace kestrin

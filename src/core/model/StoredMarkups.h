// A record's annotation document (absent when it has none) as its page map, and whether it was
// read whole: the one spelling of the read that the editor, the saves and the tools share.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/AnnotationsEnvelope.h"

namespace kestrin {

inline ReadDocument storedDocument(const std::optional<std::string>& document) {
    return AnnotationsEnvelope::read(document ? std::optional<std::string_view>(*document)
                                              : std::nullopt);
}

inline PageMap storedMarkups(const std::optional<std::string>& document) {
    return storedDocument(document).pages;
}

// Whether the record's document can show what colleagues deleted (model/AnnotationsMerge.h).
inline bool readsWhole(const std::optional<std::string>& document) {
    return storedDocument(document).whole;
}

}  // namespace kestrin

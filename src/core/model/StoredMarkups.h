// A record's annotation document (absent when it has none) as its page map: the one spelling
// of the read that the editor, the saves and the tools share.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/AnnotationsEnvelope.h"

namespace kestrin {

inline PageMap storedMarkups(const std::optional<std::string>& document) {
    return AnnotationsEnvelope::parse(document ? std::optional<std::string_view>(*document)
                                               : std::nullopt);
}

}  // namespace kestrin

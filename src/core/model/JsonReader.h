// Reading JSON text into values, fast enough for the phone's drawings manifest and the
// server's drawing lists, which carry every annotation document as a long escaped string.
// It accepts exactly standard JSON (RFC 8259) in well-formed UTF-8, with an optional
// byte-order mark, and builds the same values nlohmann's parser builds (non-negative
// integers unsigned, negative ones signed, integers beyond 64 bits as doubles, the last of
// duplicate keys winning), except that a number too large for a finite double reads as null
// instead of failing the whole text. Containers nest at most kMaxJsonDepth deep: deeper text
// is unreadable, like malformed text, and is given up as soon as the limit is passed, so a
// hostile text costs neither memory nor time. Real documents nest fewer than ten levels.
// simdjson (model/JsonDom.h) reads every text it accepts; this reader the rest.
#pragma once

#include <optional>
#include <string_view>

#include "model/JsonFields.h"

#include <cstddef>

namespace kestrin {

inline constexpr std::size_t kMaxJsonDepth = 512;

std::optional<Json> readJsonText(std::string_view text);
// The same values as readJsonText, always read by this reader (readJsonText's way for the
// texts simdjson refuses).
std::optional<Json> readJsonTextByOwnReader(std::string_view text);

// The type of the value `text` holds, when readJsonText would read it. Nothing of it is kept,
// so a large text costs no more memory than its longest string and its nesting.
std::optional<Json::value_t> jsonTextType(std::string_view text);

}  // namespace kestrin

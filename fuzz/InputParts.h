// Splitting one fuzz input into several documents at NUL bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace kestrin::fuzz {

// Exactly `count` parts: the text between NUL bytes in order, absent where the input has
// fewer parts; the last part keeps any further NUL bytes.
std::vector<std::optional<std::string_view>> splitInput(std::string_view input, std::size_t count);

}  // namespace kestrin::fuzz

// The header's page field: "3 / 60", which a click turns into a field where the engineer types
// a page number and presses Enter.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrin::editor {

// The page typed: a whole number from 1 to `totalPages`, spaces around it ignored, optionally
// followed by " / " and the page count as the field shows it ("3 / 60"); none otherwise.
std::optional<std::int64_t> typedPage(std::string_view typed, std::int64_t totalPages);

}  // namespace kestrin::editor

// A 64-bit hash of bytes that is the same on every run and every platform (FNV-1a), for names
// that are stored and compared later (the card pictures' file names).
#pragma once

#include <cstdint>
#include <string_view>

namespace kestrin {

std::uint64_t stableHash(std::string_view bytes);

}  // namespace kestrin

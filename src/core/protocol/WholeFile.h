// Whether a blueprint file that came without a length (no Content-Length, or a compressed
// body) arrived whole, told by its own structure: a PDF ends with its "%%EOF" marker (line
// ends, spaces and zeros after it aside), a PNG with its IEND chunk, a JPEG with its
// end-of-image marker, a GIF with its trailer, a WebP or BMP is as long as its header says. A
// file of another kind cannot tell, and is not taken as whole.
#pragma once

#include <cstdint>
#include <string_view>

namespace kestrin::protocol {

// How much of the start and of the end of a file wholeByStructure needs.
inline constexpr std::size_t kWholeFileHeadBytes = 16;
inline constexpr std::size_t kWholeFileTailBytes = 1024;

// `head`: the file's first bytes (up to kWholeFileHeadBytes); `tail`: its last bytes (up to
// kWholeFileTailBytes); `size`: all of its bytes.
bool wholeByStructure(std::string_view head, std::string_view tail, std::int64_t size);

}  // namespace kestrin::protocol

// The markers are the formats' own: PDF 1.7 (7.5.5, the end-of-file marker), PNG (IEND and
// its CRC), JPEG (EOI, FF D9, possibly followed by padding), GIF (trailer 3B), RIFF (the
// chunk size at offset 4, little endian, counting from offset 8) and BMP (the file size at
// offset 2).
#include "protocol/WholeFile.h"

namespace kestrin::protocol {

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::uint32_t littleEndian32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= std::uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    }
    return value;
}

// Without the padding some writers add after the last marker (zeros, line ends, spaces).
std::string_view withoutPadding(std::string_view tail) {
    while (!tail.empty()) {
        const char last = tail.back();
        if (last != '\0' && last != '\r' && last != '\n' && last != ' ' && last != '\t') break;
        tail.remove_suffix(1);
    }
    return tail;
}

}  // namespace

bool wholeByStructure(std::string_view head, std::string_view tail, std::int64_t size) {
    if (size <= 0) return false;
    if (startsWith(head, "%PDF-")) return endsWith(withoutPadding(tail), "%%EOF");
    if (startsWith(head, "\x89PNG\r\n\x1a\n")) return endsWith(tail, "IEND\xae\x42\x60\x82");
    if (startsWith(head, "\xff\xd8\xff")) return endsWith(withoutPadding(tail), "\xff\xd9");
    if (startsWith(head, "GIF87a") || startsWith(head, "GIF89a")) return endsWith(tail, "\x3b");
    if (startsWith(head, "RIFF") && head.size() >= 12 && head.substr(8, 4) == "WEBP") {
        return std::int64_t(littleEndian32(head, 4)) + 8 == size;
    }
    if (startsWith(head, "BM") && head.size() >= 6) {
        return std::int64_t(littleEndian32(head, 2)) == size;
    }
    return false;
}

}  // namespace kestrin::protocol

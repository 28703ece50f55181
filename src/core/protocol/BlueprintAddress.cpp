/*
 * Works out where a blueprint is fetched from and offers an encoded fallback for that address.
 * Joining is plain text work without checks, while encoding first validates the whole text and
 * then decides byte by byte. Encode an address once only: "%" is itself encoded, so a second pass
 * turns "%2520" into "%252520".
 */
#include "protocol/BlueprintAddress.h"

#include <cstdint>

#include "protocol/UrlText.h"

namespace kestrin::protocol {
namespace {

bool staysInQuery(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    constexpr std::string_view punctuation = "-._~!$&'()*+,;=:@/?";
    return punctuation.find(static_cast<char>(c)) != std::string_view::npos;
}

// Well-formed UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF.
bool isValidUtf8(std::string_view text) {
    // The lead byte gives the length and the top bits, and each continuation byte adds six more.
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t codePoint = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07u;
        } else {
            // Catches stray continuation bytes, the leads 0xC0 and 0xC1 that could only start
            // overlong forms, and everything from 0xF5 up.
            return false;
        }
        // Guarantees that text[i + k] below stays in range; the subtraction cannot wrap because i
        // is less than the size.
        if (text.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u) return false;
            // For "é", bytes C3 A9: 0x03 shifted by six is 0xC0, and with 0x29 it becomes 0xE9.
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }
        // E0 80 AF decodes to 0x2F, below 0x800, and is refused as overlong. Two-byte forms need
        // no such test, since a lead of at least 0xC2 already gives U+0080 or more.
        if ((length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000) ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) {
            return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

std::string blueprintAddress(std::string_view baseUrl, std::string_view remotePath) {
    if (beginsWithHttpInAnyCase(remotePath)) return std::string(remotePath);
    std::string address;
    address.reserve(baseUrl.size() + 1 + remotePath.size());
    address.append(baseUrl);
    // An empty path also gets the "/", giving the base URL with a slash at its end.
    if (!remotePath.starts_with('/')) address.push_back('/');
    address.append(remotePath);
    return address;
}

std::optional<std::string> percentEncodedForQuery(std::string_view address) {
    // Checked before anything is written, so no partly encoded address is returned.
    if (!isValidUtf8(address)) return std::nullopt;
    std::string encoded;
    encoded.reserve(address.size());
    appendPercentEncoded(encoded, address, staysInQuery);
    return encoded;
}

}  // namespace kestrin::protocol

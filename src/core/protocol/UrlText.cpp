/*
 * Splits http(s) URLs and percent-encodes text without validating either. The views in the
 * returned authority point into the caller's `url`, so that text must outlive them.
 */
#include "protocol/UrlText.h"

#include <algorithm>

#include "model/UnicodeText.h"

namespace kestrin::protocol {

bool beginsWithHttpInAnyCase(std::string_view text) {
    return unicode::startsWithIgnoringAsciiCase(text, "http");
}

std::optional<HttpAuthority> httpAuthority(std::string_view url) {
    HttpAuthority parts;
    std::size_t authorityStart = 0;
    if (unicode::startsWithIgnoringAsciiCase(url, "https://")) {
        parts.secure = true;
        authorityStart = 8;
    } else if (unicode::startsWithIgnoringAsciiCase(url, "http://")) {
        authorityStart = 7;
    } else {
        return std::nullopt;
    }
    std::string_view authority = url.substr(authorityStart);
    // Without a delimiter find_first_of gives npos, and substr then takes the whole rest.
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // This must precede the search for ":", since user information may hold one: "u:p@host:81"
    // leaves "host:81", split into "host" and ":81".
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    std::size_t hostEnd = 0;
    // Colons inside the brackets belong to the address, so the host ends at "]".
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        hostEnd = close + 1;
    } else {
        hostEnd = std::min(authority.find(':'), authority.size());
    }
    parts.host = authority.substr(0, hostEnd);
    parts.afterHost = authority.substr(hostEnd);
    return parts;
}

void appendPercentEncoded(std::string& out, std::string_view text, bool (*keeps)(unsigned char)) {
    static constexpr char hex[] = "0123456789ABCDEF";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (keeps(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            // High half first: byte 0xE9 becomes "%E9".
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0x0F]);
        }
    }
}

}  // namespace kestrin::protocol

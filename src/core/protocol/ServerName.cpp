#include "protocol/ServerName.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "model/UnicodeText.h"
#include "protocol/BaseUrl.h"
#include "protocol/UrlText.h"

namespace kestrin::protocol {
namespace {

bool isAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A registered name: letters, digits, "-._~", percent escapes and the bytes of non-ASCII
// (internationalised) names.
bool isNameByte(unsigned char c) {
    return isAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '%' || c >= 0x80;
}

// Inside the brackets of an IPv6 literal: hexadecimal groups, ":" and a dotted IPv4 tail, and
// a zone ("%25eth0").
bool isIpv6LiteralByte(unsigned char c) {
    return isAsciiAlnum(c) || c == ':' || c == '.' || c == '%' || c == '-' || c == '_';
}

bool isReadableHost(std::string_view host) {
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        const std::string_view literal = host.substr(1, host.size() - 2);
        return literal.find(':') != std::string_view::npos &&
               std::all_of(literal.begin(), literal.end(),
                           [](char c) { return isIpv6LiteralByte(static_cast<unsigned char>(c)); });
    }
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
        return isNameByte(static_cast<unsigned char>(c));
    });
}

// The port written after the host: 0 when none is written (nothing, or ":" alone), none when
// what is written is not a port.
std::optional<std::uint32_t> writtenPort(std::string_view afterHost) {
    if (afterHost.empty() || afterHost == ":") return 0;
    if (afterHost.front() != ':') return std::nullopt;
    std::uint32_t port = 0;
    for (const char c : afterHost.substr(1)) {
        if (c < '0' || c > '9') return std::nullopt;
        port = port * 10 + static_cast<std::uint32_t>(c - '0');
        if (port > 65535) return std::nullopt;
    }
    if (port == 0) return std::nullopt;
    return port;
}

// "scheme://" in front (letters, digits, "+-."): a URL of another scheme must not be read
// as a host name that the stored form puts "https://" before.
bool hasScheme(std::string_view text) {
    const auto separator = text.find("://");
    if (separator == std::string_view::npos || separator == 0) return false;
    return std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(separator),
                       [](char ch) {
                           const auto c = static_cast<unsigned char>(ch);
                           return isAsciiAlnum(c) || c == '+' || c == '-' || c == '.';
                       });
}

}  // namespace

std::optional<std::string> serverName(std::string_view baseUrl) {
    const std::string_view typed = unicode::trimmed(baseUrl);
    if (hasScheme(typed) && !beginsWithHttpInAnyCase(typed)) return std::nullopt;
    const std::string url = normalizeBaseUrl(typed);
    const std::optional<HttpAuthority> authority = httpAuthority(url);
    if (!authority || !isReadableHost(authority->host)) return std::nullopt;
    const std::optional<std::uint32_t> port = writtenPort(authority->afterHost);
    if (!port) return std::nullopt;

    std::string name;
    name.reserve(authority->host.size() + 6);
    for (const char c : authority->host) name.push_back(unicode::asciiLower(c));
    const std::uint32_t defaultPort = authority->secure ? 443 : 80;
    if (*port != 0 && *port != defaultPort) name.append(":").append(std::to_string(*port));
    return name;
}

}  // namespace kestrin::protocol

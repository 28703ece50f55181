// Small text helpers shared by the URL rules: the "http" prefix test of typed addresses, the
// authority of an http(s) URL and percent-encoding with a caller's set of bytes that stay as
// they are.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrin::protocol {

// True when the text begins with the four letters "http" in any letter case (so "https",
// "HTTP://" and a host such as "httpbin.example" all count).
bool beginsWithHttpInAnyCase(std::string_view text);

// The authority of an http or https URL, split as written, not checked: the host (an IPv6
// literal keeps its brackets) and what follows it before any path, query or fragment (empty,
// or ":" and the port, or whatever else is written there). User information before an "@" is
// left out. None when the scheme is not "http://" or "https://" in any letter case, or an
// IPv6 literal has no closing bracket.
struct HttpAuthority {
    bool secure = false;  // https
    std::string_view host;
    std::string_view afterHost;
};
std::optional<HttpAuthority> httpAuthority(std::string_view url);

// Appends `text` to `out`, every byte for which `keeps` is false written as "%" and two
// upper-case hexadecimal digits.
void appendPercentEncoded(std::string& out, std::string_view text, bool (*keeps)(unsigned char));

}  // namespace kestrin::protocol

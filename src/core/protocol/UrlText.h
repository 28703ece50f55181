// Small text helpers shared by the URL rules: the "http" prefix test of typed addresses and
// percent-encoding with a caller's set of bytes that stay as they are.
#pragma once

#include <string>
#include <string_view>

namespace kestrin::protocol {

// True when the text begins with the four letters "http" in any letter case (so "https",
// "HTTP://" and a host such as "httpbin.example" all count).
bool beginsWithHttpInAnyCase(std::string_view text);

// Appends `text` to `out`, every byte for which `keeps` is false written as "%" and two
// upper-case hexadecimal digits.
void appendPercentEncoded(std::string& out, std::string_view text, bool (*keeps)(unsigned char));

}  // namespace kestrin::protocol

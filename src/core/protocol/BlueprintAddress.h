// Where a blueprint file is fetched from when its path is not a data URL: a path on the
// company server relative to the base URL, or an absolute http(s) address.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrin::protocol {

// `remotePath` as given when it begins with "http" in any letter case; otherwise the base URL
// (stored without a trailing "/"), a "/" and the path, that "/" left out when the path
// already begins with one, so "a.pdf" and "/a.pdf" give the same address.
std::string blueprintAddress(std::string_view baseUrl, std::string_view remotePath);

// The fallback form of an address that does not parse as a URL: every byte outside the set
// allowed in a URL query becomes "%" and two upper-case hex digits. Letters and digits of
// ASCII and "-._~!$&'()*+,;=:@/?" stay; everything else is encoded, including "%" itself
// (so "%20" becomes "%2520"), the space ("%20"), "#", "[", "]", and each byte of a non-ASCII
// character ("é" becomes "%C3%A9"). Absent when `address` is not valid UTF-8.
std::optional<std::string> percentEncodedForQuery(std::string_view address);

}  // namespace kestrin::protocol

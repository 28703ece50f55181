#include "protocol/BaseUrl.h"

#include "model/UnicodeText.h"

namespace kestrin::protocol {
namespace {

bool beginsWithHttpInAnyCase(std::string_view text) {
    constexpr std::string_view http = "http";
    if (text.size() < http.size()) return false;
    for (std::size_t i = 0; i < http.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != http[i]) return false;
    }
    return true;
}

}  // namespace

std::string normalizeBaseUrl(std::string_view typed) {
    std::string_view url = unicode::trimmed(typed);
    while (!url.empty() && url.back() == '/') url.remove_suffix(1);
    if (beginsWithHttpInAnyCase(url)) return std::string(url);
    std::string withScheme = "https://";
    withScheme.append(url);
    return withScheme;
}

}  // namespace kestrin::protocol

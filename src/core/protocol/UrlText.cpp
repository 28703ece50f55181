#include "protocol/UrlText.h"

namespace kestrin::protocol {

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

void appendPercentEncoded(std::string& out, std::string_view text, bool (*keeps)(unsigned char)) {
    static constexpr char hex[] = "0123456789ABCDEF";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (keeps(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0x0F]);
        }
    }
}

}  // namespace kestrin::protocol

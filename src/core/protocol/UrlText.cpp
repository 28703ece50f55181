#include "protocol/UrlText.h"

#include "model/UnicodeText.h"

namespace kestrin::protocol {

bool beginsWithHttpInAnyCase(std::string_view text) {
    return unicode::startsWithIgnoringAsciiCase(text, "http");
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

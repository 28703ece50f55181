/*
 * Normalises typed server text in a fixed order: trimming must come first, because white space
 * after a final "/" would hide it from the loop.
 */
#include "protocol/BaseUrl.h"

#include "model/UnicodeText.h"
#include "protocol/UrlText.h"

namespace kestrin::protocol {

std::string normalizeBaseUrl(std::string_view typed) {
    std::string_view url = unicode::trimmed(typed);
    while (!url.empty() && url.back() == '/') url.remove_suffix(1);
    if (beginsWithHttpInAnyCase(url)) return std::string(url);
    std::string withScheme = "https://";
    withScheme.append(url);
    return withScheme;
}

}  // namespace kestrin::protocol

// Version comparison and the update fields.
#include "state/UpdateCheck.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/JsonFields.h"
#include "model/UnicodeText.h"

namespace kestrin::state {
namespace {

// "v1.10.2" gives {1, 10, 2}. Dropping empty pieces closes the gap, so "1..2" reads as {1, 2}, not
// {1, 0, 2}.
std::vector<std::int64_t> versionNumbers(std::string_view text) {
    std::string cleaned(unicode::trimmed(text));
    std::erase(cleaned, 'v');
    std::vector<std::int64_t> numbers;
    std::string_view rest = cleaned;
    while (!rest.empty()) {
        const auto dot = rest.find('.');
        const std::string_view piece = rest.substr(0, dot);
        if (!piece.empty()) numbers.push_back(parseDecimalInt(piece).value_or(0));
        // Needed to end the loop: npos + 1 wraps to 0, so the line below would remove nothing and
        // the last piece would be read forever.
        if (dot == std::string_view::npos) break;
        rest.remove_prefix(dot + 1);
    }
    return numbers;
}

}  // namespace

std::string installedVersionName(const std::optional<std::string>& bundleShortVersion) {
    return bundleShortVersion.value_or("1.0.0");
}

bool isSemanticVersionNewer(std::string_view remote, std::string_view local) {
    const std::vector<std::int64_t> r = versionNumbers(remote);
    const std::vector<std::int64_t> l = versionNumbers(local);
    for (std::size_t i = 0; i < std::max(r.size(), l.size()); ++i) {
        const std::int64_t a = i < r.size() ? r[i] : 0;
        const std::int64_t b = i < l.size() ? l[i] : 0;
        // The first difference decides, by number rather than by text: 1.10 is newer than 1.9
        // because 10 > 9, and 1.0 against 1.0.0 finds no difference.
        if (a != b) return a > b;
    }
    return false;
}

UpdateFields updateFieldsAfterCheck(const UpdateFields& current,
                                    const std::optional<PublishedVersion>& published,
                                    std::string_view installedVersion) {
    if (!published) return current;
    // The empty braces are an UpdateFields with neither field set, which is what clears an earlier
    // offer.
    if (!isSemanticVersionNewer(published->versionName, installedVersion)) return {};
    return UpdateFields{published->versionName, published->installUrl};
}

}  // namespace kestrin::state

/*
 * Checks and reads the text of the page field: typedPage splits it at the first slash, and
 * wholeNumber must accept each part in full.
 */
#include "editor/PageField.h"

#include <charconv>

namespace kestrin::editor {
namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

std::optional<std::int64_t> wholeNumber(std::string_view text) {
    text = trimmed(text);
    std::int64_t value = 0;
    // from_chars skips no spaces, hence the trimming first. The end check refuses "3a", and a
    // number too large for 64 bits comes back as an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::int64_t> typedPage(std::string_view typed, std::int64_t totalPages) {
    const std::size_t slash = typed.find('/');
    if (slash != std::string_view::npos) {
        // An unreadable count is an empty optional, which never equals totalPages: with 60 pages
        // "3/60" gives 3, while "3/" and "3/50" give none.
        if (wholeNumber(typed.substr(slash + 1)) != totalPages) return std::nullopt;
        typed = typed.substr(0, slash);
    }
    const auto page = wholeNumber(typed);
    if (!page || *page < 1 || *page > totalPages) return std::nullopt;
    return page;
}

}  // namespace kestrin::editor

/*
 * Cuts an input into views of its own bytes, so the parts are valid only as long as the input.
 */
#include "InputParts.h"

namespace kestrin::fuzz {

std::vector<std::optional<std::string_view>> splitInput(std::string_view input, std::size_t count) {
    std::vector<std::optional<std::string_view>> parts(count);
    std::optional<std::string_view> rest = input;
    for (std::size_t i = 0; i < count && rest; ++i) {
        const std::size_t nul = rest->find('\0');
        // With count 2, a NUL b NUL c gives "a" and the rest unsplit.
        if (i + 1 == count || nul == std::string_view::npos) {
            parts[i] = *rest;
            rest.reset();
        } else {
            parts[i] = rest->substr(0, nul);
            rest = rest->substr(nul + 1);
        }
    }
    return parts;
}

}  // namespace kestrin::fuzz

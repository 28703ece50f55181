/*
 * Parses a feet-and-inches length in one pass from left to right. Reader supplies the parts,
 * skipping spaces before each, and readImperialLength decides by the mark after the first number
 * whether it was inches or feet. Optional parts are tried and rewound when they do not fit, so
 * leftover characters make the final done() check fail.
 */
#include "measuring/ImperialText.h"

#include <cctype>
#include <charconv>
#include <cstddef>
#include <system_error>

namespace kestrin::measuring {
namespace {

// A cursor over the text that skips spaces between its parts.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool done() {
        skipSpaces();
        return at_ == text_.size();
    }
    bool take(char c) {
        skipSpaces();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    bool peekDigit() {
        skipSpaces();
        // The cast matters: isdigit is undefined for negative char values, which non-ASCII bytes
        // can be.
        return at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]));
    }
    // Digits with at most one "." among them.
    std::optional<double> number() {
        skipSpaces();
        const std::size_t start = at_;
        while (at_ < text_.size() &&
               (std::isdigit(static_cast<unsigned char>(text_[at_])) || text_[at_] == '.')) {
            ++at_;
        }
        double value = 0;
        const char* end = text_.data() + at_;
        const auto result = std::from_chars(text_.data() + start, end, value);
        // The conversion must use up the whole run: for "1.2.3" it stops at the second point, so
        // the text is refused.
        if (start == at_ || result.ec != std::errc{} || result.ptr != end) return std::nullopt;
        return value;
    }
    // "1", "1.5", "1/8", "1 1/2", "1-1/2".
    std::optional<double> mixedNumber() {
        const auto whole = number();
        if (!whole) return std::nullopt;
        // A slash straight after the first number makes that number the numerator, as in "1/8".
        if (take('/')) return over(*whole);
        const std::size_t before = at_;
        take('-');
        if (peekDigit()) {
            const auto numerator = number();
            if (numerator && take('/')) {
                // In "1 1/2" the whole is 1 and the fraction 0.5, giving 1.5. A zero denominator
                // refuses the entire number instead of falling back to the whole.
                const auto fraction = over(*numerator);
                if (!fraction) return std::nullopt;
                return *whole + *fraction;
            }
        }
        // Without a fraction, the hyphen and any digits read are given back, and the caller finds
        // the position just after the whole number.
        at_ = before;
        return whole;
    }
    std::size_t position() const { return at_; }
    void rewind(std::size_t to) { at_ = to; }

private:
    void skipSpaces() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    }
    std::optional<double> over(double numerator) {
        const auto denominator = number();
        if (!denominator || *denominator == 0) return std::nullopt;
        return numerator / *denominator;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

std::optional<double> readImperialLength(std::string_view text) {
    Reader in(text);
    const auto first = in.mixedNumber();
    if (!first) return std::nullopt;
    if (in.take('"')) {
        if (!in.done()) return std::nullopt;
        return *first;
    }
    if (!in.take('\'')) return std::nullopt;
    // For "12'-6 1/2\"" this is 144, and the inches below bring it to 150.5.
    double inches = *first * 12;
    const std::size_t afterFeet = in.position();
    in.take('-');
    if (in.peekDigit()) {
        const auto more = in.mixedNumber();
        if (!more || !in.take('"')) return std::nullopt;
        inches += *more;
    } else {
        // The hyphen is given back when no inches follow, so "12'" is accepted but "12'-" fails
        // the done() check.
        in.rewind(afterFeet);
    }
    if (!in.done()) return std::nullopt;
    return inches;
}

}  // namespace kestrin::measuring

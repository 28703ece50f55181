#include "model/JsonFields.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace kestrin {
namespace {

bool isNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Decimal exponent of the leading significant digit of a JSON number token (0 for "1.5",
// 2 for "123", -3 for "0.001", 400 for "1e400"); used only to tell overflow from underflow.
long long magnitudeOf(std::string_view token) {
    std::size_t i = 0;
    if (i < token.size() && token[i] == '-') ++i;
    long long intDigits = 0;
    long long leadingFractionZeros = 0;
    bool seenSignificant = false;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
        if (token[i] != '0') seenSignificant = true;
        if (seenSignificant) ++intDigits;
    }
    if (i < token.size() && token[i] == '.') {
        for (++i; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
            if (!seenSignificant) {
                if (token[i] == '0')
                    ++leadingFractionZeros;
                else
                    seenSignificant = true;
            }
        }
    }
    long long exponent = 0;
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
        for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (token[i] - '0');
        }
        if (negative) exponent = -exponent;
    }
    return intDigits > 0 ? intDigits - 1 + exponent : -leadingFractionZeros - 1 + exponent;
}

bool overflowsDouble(std::string_view token) {
    const char* first = token.data();
    const char* last = token.data() + token.size();
    double value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range) return magnitudeOf(token) > 0;
    return ec == std::errc() && ptr == last && !std::isfinite(value);
}

// Replaces every number token outside strings that would overflow a double with null.
// Returns nullopt when there was none, so the caller knows a second parse cannot help.
std::optional<std::string> nullOverflowingNumbers(std::string_view text) {
    std::string out;
    bool changed = false;
    bool inString = false;
    std::size_t copiedUpTo = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t end = i;
            while (end < text.size() && isNumberChar(text[end])) ++end;
            const std::string_view token = text.substr(i, end - i);
            if (overflowsDouble(token)) {
                out.append(text.substr(copiedUpTo, i - copiedUpTo));
                out.append("null");
                copiedUpTo = end;
                changed = true;
            }
            i = end - 1;
        }
    }
    if (!changed) return std::nullopt;
    out.append(text.substr(copiedUpTo));
    return out;
}

}  // namespace

std::optional<Json> parseJsonText(std::string_view text) {
    // A raw NUL byte is never valid JSON, but the parser would stop reading at it.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    Json parsed = Json::parse(text.begin(), text.end(), nullptr, false);
    if (!parsed.is_discarded()) return parsed;
    const auto rewritten = nullOverflowingNumbers(text);
    if (!rewritten) return std::nullopt;
    parsed = Json::parse(rewritten->begin(), rewritten->end(), nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

std::string dumpCompact(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

const Json* member(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<double> readDouble(const Json* value) {
    if (value == nullptr || !value->is_number()) return std::nullopt;
    const double d = value->get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<bool> readBool(const Json* value) {
    if (value == nullptr || !value->is_boolean()) return std::nullopt;
    return value->get<bool>();
}

std::optional<std::string> readString(const Json* value) {
    if (value == nullptr || !value->is_string()) return std::nullopt;
    return value->get_ref<const std::string&>();
}

std::optional<std::int64_t> parseDecimalInt(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        i = 1;
    }
    if (i == text.size()) return std::nullopt;
    // Accumulate as a negative number so that the minimum int64 is reachable.
    std::int64_t value = 0;
    constexpr std::int64_t minValue = std::numeric_limits<std::int64_t>::min();
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        const int digit = c - '0';
        if (value < (minValue + digit) / 10) return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative) return value;
    if (value == minValue) return std::nullopt;
    return -value;
}

std::optional<std::int64_t> decodeIntValue(const Json* value) {
    if (value == nullptr) return std::nullopt;
    if (value->is_number_integer() && !value->is_number_unsigned()) {
        return value->get<std::int64_t>();
    }
    if (value->is_number_unsigned()) {
        const auto u = value->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (value->is_number_float()) {
        const double d = value->get<double>();
        // 2^63 is exactly representable; the range is [-2^63, 2^63).
        constexpr double limit = 9223372036854775808.0;
        if (!std::isfinite(d) || std::trunc(d) != d || d < -limit || d >= limit)
            return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    if (value->is_string()) return parseDecimalInt(value->get_ref<const std::string&>());
    return std::nullopt;
}

namespace {

bool isDecimalFloatText(std::string_view text) {
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i - start;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t mantissaDigits = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissaDigits += digits();
    }
    if (mantissaDigits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == text.size();
}

}  // namespace

std::optional<double> decodeRealValue(const Json* value) {
    if (value == nullptr) return std::nullopt;
    if (value->is_number()) return readDouble(value);
    if (!value->is_string()) return std::nullopt;
    return parseDecimalNumber(value->get_ref<const std::string&>());
}

std::optional<double> parseDecimalNumber(std::string_view text) {
    if (!isDecimalFloatText(text)) return std::nullopt;
    if (text.front() == '+') text.remove_prefix(1);
    double d = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
    if (ptr != text.data() + text.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow is unusable like any other non-finite value.
        if (magnitudeOf(text) > 0) return std::nullopt;
        return text.front() == '-' ? -0.0 : 0.0;
    }
    if (ec != std::errc() || !std::isfinite(d)) return std::nullopt;
    return d;
}

}  // namespace kestrin

/*
 * Reads single values out of parsed JSON leniently and writes JSON values as text. Callers look a
 * key up with member and pass the pointer to a reader; the readers take a null pointer as absent,
 * so a missing key needs no check in between. Numbers may also arrive as strings, which the
 * integer and real rules hand to two text parsers that accept a decimal number and nothing around
 * it. Parsing a full text is left to the JSON reader, which in turn uses decimalMagnitude to tell
 * overflow from underflow.
 */
#include "model/JsonFields.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "model/JsonReader.h"
#include "model/JsonWriter.h"

namespace kestrin {
// Counts digits instead of computing the value, so it works for numbers no double can hold. With
// integer digits the result is their count less one, plus the exponent: 123e-2 gives 3 - 1 - 2 =
// 0. Without them it is the negated count of zeros after the point, less one: 0.001 has two such
// zeros and gives -3. A leading plus is not skipped, so callers must strip it.
long long decimalMagnitude(std::string_view token) {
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
            // Digits past this bound are read but dropped, so a very long exponent cannot overflow
            // the 64-bit sum.
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (token[i] - '0');
        }
        if (negative) exponent = -exponent;
    }
    return intDigits > 0 ? intDigits - 1 + exponent : -leadingFractionZeros - 1 + exponent;
}

std::optional<Json> parseJsonText(std::string_view text) {
    return readJsonText(text);
}

std::string dumpCompact(const Json& value) {
    // The -1 keeps everything on one line, and false leaves non-ASCII characters as UTF-8 instead
    // of escaping them.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace {

// Recurses once per nesting level, so stack use follows the depth of the value.
void writeValue(JsonWriter& out, const Json& value) {
    switch (value.type()) {
        case Json::value_t::object:
            out.beginObject();
            for (const auto& [name, member] : value.get_ref<const Json::object_t&>()) {
                out.key(name);
                writeValue(out, member);
            }
            out.endObject();
            return;
        case Json::value_t::array:
            out.beginArray();
            for (const Json& element : value.get_ref<const Json::array_t&>()) {
                writeValue(out, element);
            }
            out.endArray();
            return;
        case Json::value_t::string:
            out.value(std::string_view(value.get_ref<const std::string&>()));
            return;
        case Json::value_t::boolean:
            out.value(value.get<bool>());
            return;
        case Json::value_t::number_integer:
            out.value(value.get<std::int64_t>());
            return;
        case Json::value_t::number_unsigned:
            out.value(value.get<std::uint64_t>());
            return;
        case Json::value_t::number_float:
            out.floatingValue(value.get<double>());
            return;
        // Null itself and the kinds JSON text cannot express, such as binary data, are written as
        // null.
        default:
            out.null();
    }
}

}  // namespace

std::string writeJsonText(const Json& value) {
    JsonWriter out;
    writeValue(out, value);
    return out.take();
}

// The pointer leads into the object, so it is good only while that object lives and keeps the
// member.
const Json* member(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<double> readDouble(const Json* value) {
    if (value == nullptr || !value->is_number()) return std::nullopt;
    // Integers are converted too, and beyond 2^53 they may be rounded: 9007199254740993 reads as
    // 9007199254740992.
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
        // Tested before multiplying, since signed overflow is undefined. With -922337203685477580
        // so far, a digit 8 passes and lands exactly on the minimum, while a 9 moves the bound to
        // -922337203685477579 and is refused.
        if (value < (minValue + digit) / 10) return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative) return value;
    // The minimum has no positive counterpart, so 9223372036854775808 without a minus sign is out
    // of range.
    if (value == minValue) return std::nullopt;
    return -value;
}

std::optional<std::int64_t> decodeIntValue(const Json* value) {
    if (value == nullptr) return std::nullopt;
    // is_number_integer is also true for unsigned numbers, which need the range check below, so
    // they are excluded here.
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
        // The range must be settled before the cast, which is undefined for a double outside
        // int64. 3.0 reads as 3, while 3.5 is refused.
        if (!std::isfinite(d) || std::trunc(d) != d || d < -limit || d >= limit)
            return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    if (value->is_string()) return parseDecimalInt(value->get_ref<const std::string&>());
    return std::nullopt;
}

namespace {

// Checks the shape by hand because from_chars alone would also take "inf" and "nan". One digit on
// either side of the point is enough, so "5." and ".5" pass, while "." and "1e" fail.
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
    // from_chars does not accept a leading plus. The check above guarantees that the text is not
    // empty and carries no second sign.
    if (text.front() == '+') text.remove_prefix(1);
    double d = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
    if (ptr != text.data() + text.size()) return std::nullopt;
    // "1e400" has magnitude 400 and is absent; "-1e-400" has magnitude -400 and reads as negative
    // zero.
    if (ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow is unusable like any other non-finite value.
        if (decimalMagnitude(text) > 0) return std::nullopt;
        return text.front() == '-' ? -0.0 : 0.0;
    }
    if (ec != std::errc() || !std::isfinite(d)) return std::nullopt;
    return d;
}

}  // namespace kestrin

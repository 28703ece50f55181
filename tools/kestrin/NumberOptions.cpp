/*
 * Turns the text of command-line options into numbers, and numbers back into text. An option that
 * was not given yields the caller's fallback, while one that does not parse throws a CommandError
 * quoting the name and the text.
 */
#include "NumberOptions.h"

#include <charconv>
#include <cmath>

#include "model/JsonFields.h"

namespace kestrin::cli {

std::int64_t integerOption(const ParsedArguments& parsed, const std::string& name,
                           std::int64_t fallback) {
    const auto it = parsed.options.find(name);
    if (it == parsed.options.end()) return fallback;
    const auto value = parseDecimalInt(it->second);
    if (!value) throw CommandError(name + " needs a whole number, not '" + it->second + "'");
    return *value;
}

double numberOption(const ParsedArguments& parsed, const std::string& name, double fallback) {
    const auto it = parsed.options.find(name);
    if (it == parsed.options.end()) return fallback;
    // Wrapped as a JSON string, the text goes through the same decoder that JSON fields use.
    const Json text = it->second;
    const auto value = decodeRealValue(&text);
    if (!value) throw CommandError(name + " needs a number, not '" + it->second + "'");
    return *value;
}

double positiveNumberOption(const ParsedArguments& parsed, const std::string& name,
                            double fallback) {
    const double value = numberOption(parsed, name, fallback);
    // Written as a negation so that NaN is refused too; the fallback passes the same test.
    if (!(value > 0)) throw CommandError(name + " must be greater than 0");
    return value;
}

std::string formatNumber(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace kestrin::cli

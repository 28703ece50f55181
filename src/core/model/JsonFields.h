// Reading single JSON values the tolerant way the documents and records need, and writing
// JSON text that never throws. Every reader answers "absent" for a value it cannot use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kestrin {

using Json = nlohmann::json;

// Parses JSON text without throwing (readJsonText). A number too large for a finite double
// reads as null, so such a value is unusable where it stands without making the whole text
// unreadable.
std::optional<Json> parseJsonText(std::string_view text);

// Compact JSON text; invalid UTF-8 in strings is replaced rather than thrown on.
std::string dumpCompact(const Json& value);
// The same values as dumpCompact, written several times faster for large texts such as the
// drawings manifest; only the spelling of some numbers differs (shortest round-trip form,
// whole doubles keep ".0" so they read back as doubles).
std::string writeJsonText(const Json& value);

// The member `key` of `object`, or nullptr when `object` is no object or lacks the key.
const Json* member(const Json& object, std::string_view key);

// Any finite JSON number.
std::optional<double> readDouble(const Json* value);
// Only JSON true or false.
std::optional<bool> readBool(const Json* value);
// Only a JSON string.
std::optional<std::string> readString(const Json* value);

// The integer rule: a whole JSON number within 64 signed bits, or a string of an optional
// sign and decimal digits only, within 64 signed bits.
std::optional<std::int64_t> decodeIntValue(const Json* value);
std::optional<std::int64_t> parseDecimalInt(std::string_view text);

// Text that as a whole is a decimal floating-point number ("2.5", "-1e3", "+4", ".5"), read
// the same in every locale; absent for anything else or a value beyond the double range.
std::optional<double> parseDecimalNumber(std::string_view text);

// Decimal exponent of the leading significant digit of a decimal number ("1.5" is 0, "123"
// is 2, "0.001" is -3, "1e400" is 400); tells an overflow from an underflow when a number
// is out of the double range.
long long decimalMagnitude(std::string_view numberText);

// The real rule: a finite JSON number, or a string that as a whole is a decimal
// floating-point number ("2.5", "-1e3").
std::optional<double> decodeRealValue(const Json* value);

}  // namespace kestrin

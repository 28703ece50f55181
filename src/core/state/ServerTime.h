// Times as the server writes them in a record's `updatedAt`: ISO 8601 dates and times, read
// into one number so that two times compare by the instant they name, whatever zone each
// was written in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrin::state {

// Milliseconds since 1970-01-01T00:00:00Z of "YYYY-MM-DD", optionally followed by "T" (or
// "t", or a space) and "HH:MM", ":SS", a fraction of a second of any length and a zone ("Z",
// "+HH:MM", "+HHMM", "+HH", or the same with "-"). A time without a zone is UTC, as the
// server writes it. Nothing for any other text, or a date or time that does not exist
// ("2024-02-30", "24:00").
std::optional<std::int64_t> serverTimeMilliseconds(std::string_view text);

// "YYYY-MM-DDTHH:MM:SSZ" of a second since 1970, the form the server writes.
std::string serverTimeText(std::int64_t secondsSince1970);

}  // namespace kestrin::state

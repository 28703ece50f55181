// Reading and writing the server's ISO 8601 times.
#include "state/ServerTime.h"

#include <chrono>
#include <cstdio>

namespace kestrin::state {
namespace {

// Reads exactly `digits` decimal digits at `pos`, moving past them.
std::optional<int> number(std::string_view text, std::size_t& pos, int digits) {
    // Checked before the loop, so the indexing below cannot pass the end; a failed read returns
    // with `pos` where it was.
    if (pos + static_cast<std::size_t>(digits) > text.size()) return std::nullopt;
    int value = 0;
    for (int i = 0; i < digits; ++i) {
        const char c = text[pos + static_cast<std::size_t>(i)];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // Moves only once every digit has passed.
    pos += static_cast<std::size_t>(digits);
    return value;
}

// A mismatch leaves `pos` alone, so callers can chain alternatives with `||` and ignore the result
// for an optional character.
bool takes(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

// Milliseconds of a fraction after the "." at `pos`; further digits are dropped.
std::optional<int> fractionMilliseconds(std::string_view text, std::size_t& pos) {
    int value = 0;
    int digits = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        // Digits past the third are consumed but not added, which keeps the value below 1000
        // however long the fraction is: "98765" gives 987, cut rather than rounded.
        if (digits < 3) value = value * 10 + (text[pos] - '0');
        ++digits;
        ++pos;
    }
    if (digits == 0) return std::nullopt;
    // A short fraction is scaled up to thousandths: "5" becomes 500 and "05" becomes 50.
    for (int i = digits; i < 3; ++i) value *= 10;
    return value;
}

// The zone's offset from UTC in minutes, from "Z", "+HH:MM", "+HHMM" or "+HH" (or "-").
std::optional<int> zoneMinutes(std::string_view text, std::size_t& pos) {
    if (takes(text, pos, 'Z') || takes(text, pos, 'z')) return 0;
    const bool east = takes(text, pos, '+');
    if (!east && !takes(text, pos, '-')) return std::nullopt;
    const auto hours = number(text, pos, 2);
    if (!hours || *hours > 23) return std::nullopt;
    int minutes = 0;
    // Minutes may be missing only where the text ends: "+05" is complete, while "+05:" goes on to
    // look for two digits and fails.
    if (pos < text.size()) {
        takes(text, pos, ':');
        const auto read = number(text, pos, 2);
        if (!read || *read > 59) return std::nullopt;
        minutes = *read;
    }
    const int offset = *hours * 60 + minutes;
    // The sign covers hours and minutes together, so "-05:30" is -330, not -270.
    return east ? offset : -offset;
}

}  // namespace

// One cursor, `pos`, runs through the text from left to right; each step either moves it past what
// it accepted or ends the whole read with nothing.
std::optional<std::int64_t> serverTimeMilliseconds(std::string_view text) {
    using namespace std::chrono;
    std::size_t pos = 0;
    const auto year = number(text, pos, 4);
    if (!year || !takes(text, pos, '-')) return std::nullopt;
    const auto month = number(text, pos, 2);
    if (!month || !takes(text, pos, '-')) return std::nullopt;
    const auto day = number(text, pos, 2);
    if (!day) return std::nullopt;
    const year_month_day date{std::chrono::year(*year), std::chrono::month(*month),
                              std::chrono::day(*day)};
    // year_month_day holds an impossible date without complaint, so it has to be tested before the
    // conversion to days.
    if (!date.ok()) return std::nullopt;
    std::int64_t ms = duration_cast<milliseconds>(sys_days(date).time_since_epoch()).count();
    if (pos == text.size()) return ms;

    if (!takes(text, pos, 'T') && !takes(text, pos, 't') && !takes(text, pos, ' ')) {
        return std::nullopt;
    }
    const auto hour = number(text, pos, 2);
    if (!hour || *hour > 23 || !takes(text, pos, ':')) return std::nullopt;
    const auto minute = number(text, pos, 2);
    if (!minute || *minute > 59) return std::nullopt;
    int second = 0;
    int millisecond = 0;
    if (takes(text, pos, ':')) {
        const auto read = number(text, pos, 2);
        // Second 60 is carried by the sum below, so 23:59:60 gives the same number as the next
        // midnight.
        if (!read || *read > 60) return std::nullopt;  // 60: a leap second
        second = *read;
        if (takes(text, pos, '.') || takes(text, pos, ',')) {
            const auto fraction = fractionMilliseconds(text, pos);
            if (!fraction) return std::nullopt;
            millisecond = *fraction;
        }
    }
    int offsetMinutes = 0;
    if (pos < text.size()) {
        const auto zone = zoneMinutes(text, pos);
        // The zone must be the last thing in the text; anything after it rejects the whole time.
        if (!zone || pos != text.size()) return std::nullopt;
        offsetMinutes = *zone;
    }
    // The offset is subtracted because a zone east of UTC is ahead of it: 01:00+02:00 is 60 - 120
    // = -60 minutes, which lands at 23:00 UTC on the day before.
    ms += ((static_cast<std::int64_t>(*hour) * 60 + *minute - offsetMinutes) * 60 + second) * 1000 +
          millisecond;
    return ms;
}

std::string serverTimeText(std::int64_t secondsSince1970) {
    using namespace std::chrono;
    const sys_seconds time{seconds(secondsSince1970)};
    // floor rounds towards the past, which times before 1970 need: -1 becomes day 1969-12-31 with
    // clock 23:59:59, where truncation would give 1970-01-01 and a negative clock.
    const sys_days day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{time - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

}  // namespace kestrin::state

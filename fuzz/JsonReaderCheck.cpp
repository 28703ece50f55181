// The fast JSON reader against nlohmann's parser: it accepts exactly the texts nlohmann
// accepts and builds the same values, down to the kind of each number and the sign of a zero.
// The one intended difference: a number beyond the double range reads as null where nlohmann
// fails, so such texts are compared with nlohmann's reading of the text with those numbers
// spelled null. Whatever the reader accepts, the fast writer writes as text that nlohmann
// reads back to the same value.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "FuzzChecks.h"
#include "model/JsonFields.h"
#include "model/JsonReader.h"

namespace kestrin::fuzz {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The number grammar of JSON: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJsonNumber(std::string_view t) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < t.size() && isDigit(t[i])) ++i;
        return i > start;
    };
    if (i < t.size() && t[i] == '-') ++i;
    if (i < t.size() && t[i] == '0') {
        ++i;
    } else if (!digits()) {
        return false;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        if (!digits()) return false;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return i == t.size();
}

bool overflowsDouble(std::string_view token) {
    if (!isJsonNumber(token)) return false;
    const std::string text(token);
    return std::isinf(std::strtod(text.c_str(), nullptr));
}

// `text` with every number token outside strings that overflows a double spelled null.
std::string nullForHugeNumbers(std::string_view text) {
    std::string out;
    bool inString = false;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (inString) {
            const std::size_t length = c == '\\' && i + 1 < text.size() ? 2 : 1;
            out.append(text.substr(i, length));
            if (c == '"') inString = false;
            i += length;
        } else if (c == '-' || isDigit(c)) {
            std::size_t end = i;
            while (end < text.size() && std::strchr("0123456789+-.eE", text[end]) != nullptr &&
                   text[end] != '\0') {
                ++end;
            }
            const std::string_view token = text.substr(i, end - i);
            out.append(overflowsDouble(token) ? std::string_view("null") : token);
            i = end;
        } else {
            inString = c == '"';
            out.push_back(c);
            ++i;
        }
    }
    return out;
}

std::optional<Json> referenceRead(std::string_view text) {
    // nlohmann stops reading at a raw NUL byte, which standard JSON never allows.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    Json value = Json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

// Equal values of equal kinds: a double 1.0 is not an integer 1, and -0.0 is not 0.0. With
// `signedness`, an unsigned 1 is not a signed 1 either; text cannot keep that apart for a
// signed whole number that is not negative ("-0"), so a writer is held to values only.
bool same(const Json& a, const Json& b, bool signedness) {
    if (!signedness && a.is_number_integer() && b.is_number_integer()) return a == b;
    if (a.type() != b.type()) return false;
    if (a.is_number_float()) {
        const double x = a.get<double>();
        const double y = b.get<double>();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
            if (i.key() != j.key() || !same(i.value(), j.value(), signedness)) return false;
        }
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t k = 0; k < a.size(); ++k) {
            if (!same(a[k], b[k], signedness)) return false;
        }
        return true;
    }
    return a == b;
}

std::size_t depthOf(const Json& value) {
    if (!value.is_structured()) return 0;
    std::size_t deepest = 0;
    for (const Json& child : value) deepest = std::max(deepest, depthOf(child));
    return deepest + 1;
}

}  // namespace

void checkJsonReader(std::string_view input) {
    const std::optional<Json> ours = readJsonText(input);
    std::optional<Json> reference = referenceRead(input);
    if (!reference && ours) reference = referenceRead(nullForHugeNumbers(input));
    // Past the nesting limit the reader gives up where nlohmann goes on.
    if (reference && depthOf(*reference) > kMaxJsonDepth) reference.reset();
    require(ours.has_value() == reference.has_value(),
            ours ? "the reader accepts a text nlohmann rejects"
                 : "the reader rejects a text nlohmann accepts");
    if (!ours) return;
    require(same(*ours, *reference, true),
            "the reader builds " + dumpCompact(*ours) + ", nlohmann " + dumpCompact(*reference));

    const std::string written = writeJsonText(*ours);
    const std::optional<Json> back = referenceRead(written);
    require(back && same(*back, *ours, false),
            "the writer's text reads back otherwise: " + written);
}

}  // namespace kestrin::fuzz

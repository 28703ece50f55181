/*
 * Calls append JSON text straight to one string, with no tree of values in between. The only state
 * besides that string is needsComma_: values and closing brackets set it, while keys and opening
 * brackets clear it, and separate() reads it before the next key, value or opening bracket. No
 * stack of open containers is kept, so the caller must balance the begin and end calls and write a
 * key before each value in an object. Strings pass through appendJsonString and numbers through
 * std::to_chars.
 */
#include "model/JsonWriter.h"

#include <charconv>
#include <cmath>

#include "model/JsonScan.h"
#include "model/Utf8Sequence.h"

namespace kestrin {
namespace {

constexpr char hexDigits[] = "0123456789abcdef";

// `number` in decimal, written into `buffer`.
template <class Integer>
std::string_view decimal(char (&buffer)[24], Integer number) {
    // The longest 64-bit integer, -9223372036854775808, takes 20 characters, so 24 suffice and the
    // error code needs no check. The returned view points into the caller's buffer and must not
    // outlive it.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return {buffer, static_cast<std::size_t>(result.ptr - buffer)};
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
    StringSink sink(out);
    sink.put('"');
    const char* p = text.data();
    const char* end = p + text.size();
    for (;;) {
        p = copyPlainJsonBytes(p, end, sink);
        if (p == end) break;
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x80) {
            const std::size_t offset = static_cast<std::size_t>(p - text.data());
            const std::size_t length = utf8SequenceLength(text, offset);
            if (length != 0) {
                sink.append(p, length);
                p += length;
            } else {
                // Only one byte is skipped, so a valid sequence starting right after a bad byte is
                // still recognised, and two stray 0xFF bytes give two replacement characters.
                sink.append("\xEF\xBF\xBD", 3);
                ++p;
            }
            continue;
        }
        ++p;
        switch (c) {
            case '"':
                sink.append("\\\"", 2);
                break;
            case '\\':
                sink.append("\\\\", 2);
                break;
            case '\n':
                sink.append("\\n", 2);
                break;
            case '\r':
                sink.append("\\r", 2);
                break;
            case '\t':
                sink.append("\\t", 2);
                break;
            case '\b':
                sink.append("\\b", 2);
                break;
            case '\f':
                sink.append("\\f", 2);
                break;
            default: {
                const char escaped[] = {'\\', 'u', '0', '0', hexDigits[c >> 4], hexDigits[c & 0xF]};
                sink.append(escaped, sizeof escaped);
            }
        }
    }
    sink.put('"');
    // The sink grows the string beyond what is used; without this cut, filler bytes would follow
    // the closing quote.
    sink.finish();
}

void appendJsonNumber(std::string& out, double number) {
    char buffer[32];
    // The shortest round-trip form of a double needs at most 24 characters, as in
    // -1.7976931348623157e+308, so the buffer cannot overflow.
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, number).ptr;
    out.append(buffer, static_cast<std::size_t>(end - buffer));
}

void JsonWriter::separate() {
    if (needsComma_) out_.push_back(',');
}

void JsonWriter::beginObject() {
    separate();
    out_.push_back('{');
    needsComma_ = false;
}

void JsonWriter::endObject() {
    out_.push_back('}');
    // The closed container is itself a value of its parent, so a comma is due next even if it was
    // empty.
    needsComma_ = true;
}

void JsonWriter::beginArray() {
    separate();
    out_.push_back('[');
    needsComma_ = false;
}

void JsonWriter::endArray() {
    out_.push_back(']');
    needsComma_ = true;
}

void JsonWriter::key(std::string_view name) {
    separate();
    appendJsonString(out_, name);
    out_.push_back(':');
    // Cleared so that the value follows the colon directly; that value sets the flag again, which
    // gives {"a":1,"b":2}.
    needsComma_ = false;
}

void JsonWriter::scalar(std::string_view spelled) {
    separate();
    out_.append(spelled);
    needsComma_ = true;
}

void JsonWriter::writeDouble(double number, bool keepPoint) {
    if (!std::isfinite(number)) {
        // Callers check for non-finite values first; JSON has no spelling for them.
        null();
        return;
    }
    separate();
    const std::size_t start = out_.size();
    appendJsonNumber(out_, number);
    // The search starts at this number, since points in earlier text would hide a missing one. 2
    // becomes 2.0, while 0.5 and 1e+300 stay as they are.
    if (keepPoint && out_.find_first_of(".e", start) == std::string::npos) out_.append(".0");
    needsComma_ = true;
}

void JsonWriter::value(double number) {
    writeDouble(number, false);
}

void JsonWriter::floatingValue(double number) {
    writeDouble(number, true);
}

void JsonWriter::value(std::int64_t number) {
    char buffer[24];
    scalar(decimal(buffer, number));
}

void JsonWriter::value(std::uint64_t number) {
    char buffer[24];
    scalar(decimal(buffer, number));
}

void JsonWriter::null() {
    scalar("null");
}

void JsonWriter::value(bool flag) {
    scalar(flag ? "true" : "false");
}

void JsonWriter::value(std::string_view text) {
    separate();
    appendJsonString(out_, text);
    needsComma_ = true;
}

}  // namespace kestrin

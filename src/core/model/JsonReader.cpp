/*
 * Parses JSON text into a Json tree, or checks it and reports just the outermost type.
 * readJsonText tries simdjson first and falls back to Reader, while the other two entry points go
 * straight to Reader. Reader walks the text once with a single cursor, p_, that its helpers share
 * and advance; a helper that returns false ends the whole read, so nothing rewinds. Containers
 * still open sit on explicit stacks rather than in recursive calls, so deep nesting does not use
 * up the call stack.
 */
#include "model/JsonReader.h"

#include <utf8proc.h>

#include <charconv>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "model/JsonDom.h"
#include "model/JsonScan.h"
#include "model/Utf8Sequence.h"

namespace kestrin {
namespace {

// The callers pass code points outside the surrogate range and no higher than 0x10FFFF, so the
// encoding takes one to four bytes and fits the buffer.
void appendUtf8(StringSink& out, char32_t code) {
    utf8proc_uint8_t bytes[4];
    const auto length = utf8proc_encode_char(static_cast<utf8proc_int32_t>(code), bytes);
    out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The stacks move together: objects_ has an entry for each open container in both modes, open_
// matches it when keep_ is set, and keys_ holds one pending key for each open object. A Reader is
// good for one read(), since the cursor and, after a failure, the stacks are left where they
// stopped.
class Reader {
public:
    // With `keep` false the values are checked and let go: the result is the outermost value
    // without its contents.
    Reader(std::string_view text, bool keep)
        : p_(text.data()), end_(text.data() + text.size()), keep_(keep) {
        if (end_ - p_ >= 3 && std::string_view(p_, 3) == "\xEF\xBB\xBF") p_ += 3;
    }

    // For {"a":[1]} the outer loop opens the object, reads key a, opens the array and reads 1. The
    // inner loop then appends 1, meets ']' and makes the array the current value, stores it under
    // a, meets '}' and makes the object the current value, and returns it because no container is
    // left open.
    std::optional<Json> read() {
        Json value;
        for (;;) {
            // A value starts here: a scalar, or a container that stays open on the stack.
            skipSpace();
            if (p_ == end_) return std::nullopt;
            if (*p_ == '{' || *p_ == '[') {
                // Tested before the push: with 512 containers open, one more is refused, even an
                // empty one.
                if (objects_.size() >= kMaxJsonDepth) return std::nullopt;
                const bool isObject = *p_++ == '{';
                skipSpace();
                // Empty containers are finished here because the other branch demands a key or a
                // value next. That is also why "[1,]" fails: after a comma a ']' is read as a
                // scalar and refused.
                if (p_ < end_ && *p_ == (isObject ? '}' : ']')) {
                    ++p_;
                    value = container(isObject);
                } else {
                    objects_.push_back(isObject);
                    if (keep_) open_.push_back(isObject ? Json::object() : Json::array());
                    if (isObject && !readKey()) return std::nullopt;
                    continue;
                }
            } else if (!readScalar(value)) {
                return std::nullopt;
            }
            // The value is complete: put it into its container, closing every container
            // that ends right after it.
            for (;;) {
                if (objects_.empty()) {
                    skipSpace();
                    // Only whitespace may follow the outermost value, so "1 2" is refused.
                    if (p_ != end_) return std::nullopt;
                    return value;
                }
                const bool isObject = objects_.back();
                if (!keep_) {
                    // Keys are stacked even when nothing is kept, so they must be popped here too.
                    if (isObject) keys_.pop_back();
                } else if (isObject) {
                    // Assigning through operator[] replaces an earlier value, so {"a":1,"a":2}
                    // ends with 2.
                    open_.back().get_ref<Json::object_t&>()[std::move(keys_.back())] =
                        std::move(value);
                    keys_.pop_back();
                } else {
                    open_.back().get_ref<Json::array_t&>().push_back(std::move(value));
                }
                skipSpace();
                if (p_ == end_) return std::nullopt;
                if (*p_ == ',') {
                    ++p_;
                    if (isObject && !readKey()) return std::nullopt;
                    break;
                }
                if (*p_ != (isObject ? '}' : ']')) return std::nullopt;
                ++p_;
                // Popped before container() is called below, which takes an empty objects_ to mean
                // that the outermost value has just closed.
                objects_.pop_back();
                if (keep_) {
                    value = std::move(open_.back());
                    open_.pop_back();
                } else {
                    value = container(isObject);
                }
            }
        }
    }

private:
    // A finished container. Without `keep_` only the outermost one is made, empty, for its
    // type: making every nested one would cost an allocation each.
    Json container(bool isObject) const {
        if (keep_ || objects_.empty()) return isObject ? Json::object() : Json::array();
        return Json();
    }

    void skipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    bool readKey() {
        skipSpace();
        std::string key;
        if (p_ == end_ || *p_ != '"' || !readString(key)) return false;
        skipSpace();
        if (p_ == end_ || *p_ != ':') return false;
        ++p_;
        keys_.push_back(std::move(key));
        return true;
    }

    // What follows the word is not checked here: "truex" passes, and the caller then refuses the
    // x.
    bool readLiteral(std::string_view word) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() ||
            std::string_view(p_, word.size()) != word)
            return false;
        p_ += word.size();
        return true;
    }

    bool readScalar(Json& value) {
        switch (*p_) {
            case '"': {
                std::string text;
                if (!readString(text)) return false;
                value = std::move(text);
                return true;
            }
            case 't':
                value = true;
                return readLiteral("true");
            case 'f':
                value = false;
                return readLiteral("false");
            case 'n':
                value = nullptr;
                return readLiteral("null");
            default:
                return readNumber(value);
        }
    }

    // The grammar is checked by hand first because from_chars is laxer, taking "01" or "1." for
    // instance. A leading zero ends the integer part, so "01" stops after 0 and the caller refuses
    // the 1.
    bool readNumber(Json& value) {
        const char* start = p_;
        bool integral = true;
        if (p_ < end_ && *p_ == '-') ++p_;
        if (p_ == end_ || !isDigit(*p_)) return false;
        if (*p_ == '0') {
            ++p_;
        } else {
            while (p_ < end_ && isDigit(*p_)) ++p_;
        }
        if (p_ < end_ && *p_ == '.') {
            integral = false;
            ++p_;
            if (p_ == end_ || !isDigit(*p_)) return false;
            while (p_ < end_ && isDigit(*p_)) ++p_;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            integral = false;
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !isDigit(*p_)) return false;
            while (p_ < end_ && isDigit(*p_)) ++p_;
        }
        if (integral) {
            // The sign picks the type: "-5" is signed, "5" unsigned. An integer that does not fit,
            // such as 18446744073709551616, falls through and is read as a double.
            if (*start == '-') {
                std::int64_t n = 0;
                if (std::from_chars(start, p_, n).ec == std::errc()) {
                    value = n;
                    return true;
                }
            } else {
                std::uint64_t n = 0;
                if (std::from_chars(start, p_, n).ec == std::errc()) {
                    value = n;
                    return true;
                }
            }
        }
        double d = 0;
        const auto [ptr, ec] = std::from_chars(start, p_, d);
        // from_chars reports overflow and underflow alike and leaves d untouched, so the magnitude
        // decides: 1e400 gives 400 and becomes null, 1e-400 gives -400 and becomes zero with the
        // sign kept.
        if (ec == std::errc::result_out_of_range) {
            if (decimalMagnitude(std::string_view(start, static_cast<std::size_t>(p_ - start))) >
                0) {
                value = nullptr;  // beyond the double range: unusable, but the text stays readable
            } else {
                value = *start == '-' ? -0.0 : 0.0;
            }
            return true;
        }
        if (ec != std::errc() || ptr != p_) return false;
        value = d;
        return true;
    }

    int hexDigit(char c) const {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Four hex digits after "\u"; -1 when they are not.
    long readHex4() {
        if (end_ - p_ < 4) return -1;
        long code = 0;
        for (int k = 0; k < 4; ++k) {
            const int digit = hexDigit(p_[k]);
            if (digit < 0) return -1;
            // "00e9" runs through 0, 0, 14 and 14 * 16 + 9 = 233.
            code = code * 16 + digit;
        }
        p_ += 4;
        return code;
    }

    bool readEscape(StringSink& out) {
        if (p_ == end_) return false;
        const char c = *p_++;
        switch (c) {
            case '"':
            case '\\':
            case '/':
                out.put(c);
                return true;
            case 'b':
                out.put('\b');
                return true;
            case 'f':
                out.put('\f');
                return true;
            case 'n':
                out.put('\n');
                return true;
            case 'r':
                out.put('\r');
                return true;
            case 't':
                out.put('\t');
                return true;
            case 'u':
                break;
            default:
                return false;
        }
        const long code = readHex4();
        // Refuses bad hex digits (-1) and a low surrogate with no high one before it.
        if (code < 0 || (code >= 0xDC00 && code <= 0xDFFF)) return false;
        if (code < 0xD800 || code > 0xDBFF) {
            appendUtf8(out, static_cast<char32_t>(code));
            return true;
        }
        // A high surrogate must be followed by an escaped low one.
        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
        p_ += 2;
        const long low = readHex4();
        if (low < 0xDC00 || low > 0xDFFF) return false;
        appendUtf8(out, static_cast<char32_t>(0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00)));
        return true;
    }

    // At the opening quote.
    bool readString(std::string& text) {
        ++p_;
        // Until finish() runs, the string may carry unused bytes at its end, so after a false
        // return its contents must be dropped.
        StringSink out(text);
        for (;;) {
            p_ = copyPlainJsonBytes(p_, end_, out);
            if (p_ == end_) return false;
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                out.finish();
                return true;
            }
            if (c == '\\') {
                // Documents inside records escape their quotes: the common case first.
                if (end_ - p_ >= 2 && p_[1] == '"') {
                    out.put('"');
                    p_ += 2;
                    continue;
                }
                ++p_;
                if (!readEscape(out)) return false;
                continue;
            }
            // Control characters must be escaped. Past this test the byte is 0x80 or above, since
            // the copy stops at nothing else.
            if (c < 0x20) return false;
            const std::string_view rest(p_, static_cast<std::size_t>(end_ - p_));
            const std::size_t length = utf8SequenceLength(rest, 0);
            // Ill-formed UTF-8 fails the whole text; it is not replaced.
            if (length == 0) return false;
            out.append(p_, length);
            p_ += length;
        }
    }

    // Both pointers point into the caller's text, which must outlive the Reader.
    const char* p_;
    const char* end_;
    std::vector<bool> objects_;      // whether each open container is an object, innermost last
    std::vector<Json> open_;         // with `keep_`: the open containers, innermost last
    std::vector<std::string> keys_;  // the key each open object's next value goes under
    bool keep_;
};

}  // namespace

std::optional<Json> readJsonText(std::string_view text) {
    // simdjson reads what it accepts with the same values, far faster; what it refuses, and
    // the "-0" it cannot tell from "0", is read here, so the rules stay this reader's.
    if (!hasNegativeZeroInteger(text)) {
        // The tree belongs to dom, so toJson has to build its result before this block ends.
        const JsonDomText dom(text);
        if (const JsonDomValue* root = dom.root()) return toJson(*root);
    }
    return readJsonTextByOwnReader(text);
}

std::optional<Json> readJsonTextByOwnReader(std::string_view text) {
    return Reader(text, true).read();
}

// The whole text is still checked, so {"a":} has no type despite its opening brace. Numbers report
// the type they would be stored as: "5" unsigned, "1e400" null.
std::optional<Json::value_t> jsonTextType(std::string_view text) {
    const std::optional<Json> outermost = Reader(text, false).read();
    if (!outermost) return std::nullopt;
    return outermost->type();
}

}  // namespace kestrin

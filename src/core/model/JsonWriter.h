// A compact JSON text writer for the documents: fast, locale independent, never throws.
// Numbers are written in their shortest round-trip form; strings are escaped as JSON needs
// and any invalid UTF-8 in them becomes U+FFFD.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace kestrin {

class JsonWriter {
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(std::string_view name);

    void value(double number);
    // A double that reads back as a double: a whole number keeps ".0" ("2.0", not "2").
    void floatingValue(double number);
    void value(std::int64_t number);
    void value(std::uint64_t number);
    void value(bool flag);
    void null();
    void value(std::string_view text);
    void value(const char* text) { value(std::string_view(text)); }
    void value(const std::string& text) { value(std::string_view(text)); }
    template <typename Int>
    requires(std::is_integral_v<Int> && !std::is_same_v<Int, bool> &&
             !std::is_same_v<Int, std::int64_t> &&
             !std::is_same_v<Int, std::uint64_t>) void value(Int number) {
        value(static_cast<std::int64_t>(number));
    }

    template <typename T>
    void field(std::string_view name, const T& v) {
        key(name);
        value(v);
    }

    const std::string& text() const { return out_; }
    std::string take() { return std::move(out_); }
    void reserve(std::size_t bytes) { out_.reserve(bytes); }

private:
    void separate();
    // A value already spelled as JSON.
    void scalar(std::string_view spelled);
    void writeDouble(double number, bool keepPoint);
    std::string out_;
    bool needsComma_ = false;
};

// Appends `text` to `out` as a quoted JSON string.
void appendJsonString(std::string& out, std::string_view text);
// Appends a finite `number` to `out` in its shortest round-trip form ("2", "0.1", "1e+300").
void appendJsonNumber(std::string& out, double number);

}  // namespace kestrin

// Turns a fuzz input into a stream of choices: small numbers, flags, coordinates and texts.
// Once the bytes run out every read answers zero or empty, so decoding always ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrin::fuzz {

class ByteReader {
public:
    explicit ByteReader(std::string_view data) : data_(data) {}

    bool empty() const { return position_ >= data_.size(); }
    std::uint8_t byte();
    // 0 ... count - 1; 0 when `count` is 0.
    std::size_t below(std::size_t count);
    bool flag() { return (byte() & 1) != 0; }
    // A finite number, most often a whole one between -128 and 1151 (canvas points), now and
    // then a fraction, the largest or smallest doubles, or eight raw bytes.
    double number();
    // Up to `maxLength` raw bytes.
    std::string text(std::size_t maxLength);

private:
    std::string_view data_;
    std::size_t position_ = 0;
};

}  // namespace kestrin::fuzz

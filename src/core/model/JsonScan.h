// The inner loops shared by the JSON reader and writer. Annotation documents travel as long
// strings inside records, so strings are scanned eight bytes at a time for the bytes that
// need attention ('"', '\\', control characters and non-ASCII bytes), and written through a
// raw buffer that grows by doubling instead of one checked append per piece.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace kestrin {

// Index (0 to 8) of the first byte of the eight at `p` that is '"', '\\', below 0x20 or
// 0x80 and above; 8 when none is. The lowest flagged byte of each test is exact (borrows
// only run upwards from a true hit), so the lowest flagged byte of their union is too.
inline unsigned firstSpecialOfEight(const char* p) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    static_assert(std::endian::native == std::endian::little);
    const auto anyZeroByte = [](std::uint64_t w) { return (w - ones) & ~w & highs; };
    const std::uint64_t special = anyZeroByte(word ^ (ones * '"')) |
                                  anyZeroByte(word ^ (ones * '\\')) |
                                  ((word - ones * 0x20) & ~word & highs) | (word & highs);
    return static_cast<unsigned>(std::countr_zero(special)) / 8;
}

inline bool isSpecialJsonByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b >= 0x80 || b == '"' || b == '\\';
}

// Appends to a string through a raw pointer; `finish` trims the unused tail. The string grows
// by as much as this sink has written so far, so the zero-filling of std::string::resize
// stays proportional to what is written, even when the string already holds a lot.
class StringSink {
public:
    explicit StringSink(std::string& out) : out_(out), start_(out.size()), used_(start_) {}

    // Room for at least `bytes` more; returns where to write them.
    char* room(std::size_t bytes) {
        if (out_.size() - used_ < bytes) grow(bytes);
        return out_.data() + used_;
    }
    void advance(std::size_t bytes) { used_ += bytes; }
    void put(char c) { *room(1) = c, ++used_; }
    void append(const char* data, std::size_t bytes) {
        std::memcpy(room(bytes), data, bytes);
        used_ += bytes;
    }
    void finish() { out_.resize(used_); }

private:
    [[gnu::noinline]] void grow(std::size_t bytes) {
        out_.resize(used_ + std::max(bytes, used_ - start_) + 64);
    }

    std::string& out_;
    std::size_t start_;
    std::size_t used_;
};

// Copies the bytes from `p` up to the first special one (or `end`) into `sink`; returns
// where it stopped.
inline const char* copyPlainJsonBytes(const char* p, const char* end, StringSink& sink) {
    while (end - p >= 8) {
        char* to = sink.room(8);
        std::memcpy(to, p, 8);  // whole word; only the plain prefix counts
        const unsigned plain = firstSpecialOfEight(p);
        sink.advance(plain);
        p += plain;
        if (plain < 8) return p;
    }
    while (p < end && !isSpecialJsonByte(*p)) sink.put(*p++);
    return p;
}

}  // namespace kestrin

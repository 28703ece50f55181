/*
 * Decodes choices from a byte string through one cursor, which moves forward only and stops at the
 * end. Larger reads are built on single-byte reads, so the order of calls decides what each byte
 * means.
 */
#include "ByteReader.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace kestrin::fuzz {

std::uint8_t ByteReader::byte() {
    if (empty()) return 0;
    return static_cast<std::uint8_t>(data_[position_++]);
}

std::size_t ByteReader::below(std::size_t count) {
    if (count == 0) return 0;
    std::size_t value = byte();
    // Two bytes, high one first: with count 300, bytes 1 and 45 make 301, which gives 1.
    if (count > 256) value = value << 8 | byte();
    return value % count;
}

double ByteReader::number() {
    const std::uint8_t kind = byte();
    // Read before the switch, so every kind uses up at least two bytes; byte 255 gives 1147.
    const double whole = static_cast<double>(static_cast<int>(byte()) * 5 - 128);
    switch (kind % 16) {
        case 0:
            return whole / 7;
        case 1: {
            const double extremes[] = {0.0,
                                       -0.0,
                                       std::numeric_limits<double>::max(),
                                       std::numeric_limits<double>::lowest(),
                                       std::numeric_limits<double>::min(),
                                       std::numeric_limits<double>::denorm_min(),
                                       1e15,
                                       -1e15};
            // Undoes the scaling to recover the byte: 10 gives index 2, the largest double.
            return extremes[static_cast<std::size_t>(whole + 128) / 5 % 8];
        }
        case 2: {
            std::uint64_t bits = 0;
            for (int i = 0; i < 8; ++i) bits = bits << 8 | byte();
            double raw = 0;
            std::memcpy(&raw, &bits, sizeof raw);
            // Infinities and NaN fall back to the whole number, keeping the result finite.
            return std::isfinite(raw) ? raw : whole;
        }
        default:
            return whole;
    }
}

std::string ByteReader::text(std::size_t maxLength) {
    const std::size_t length = below(maxLength + 1);
    const std::size_t available = data_.size() - std::min(position_, data_.size());
    const std::size_t taken = std::min(length, available);
    std::string out(data_.substr(std::min(position_, data_.size()), taken));
    position_ += taken;
    return out;
}

}  // namespace kestrin::fuzz

/*
 * Folds the bytes into a 64-bit value, one XOR and one wrapping multiplication each.
 */
#include "model/TextHash.h"

namespace kestrin {

std::uint64_t stableHash(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        // Without the cast, bytes from 0x80 up would sign-extend wherever char is signed.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

}  // namespace kestrin

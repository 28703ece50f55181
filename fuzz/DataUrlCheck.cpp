// Data URLs: the streaming decoder agrees with a plain reading of the Base64 rules on every
// text, decodes the same in pieces of any size as in one piece, and gives back any bytes
// that a reference encoder wrapped in a data URL.
#include <algorithm>
#include <cstdint>
#include <variant>

#include "FuzzChecks.h"
#include "protocol/DataUrl.h"

namespace kestrin::fuzz {
namespace {

using protocol::ApiResult;
using protocol::ClientError;

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The rules as they read: keep the alphabet and "=", then look at the padding as a whole.
ApiResult<std::string> plainDecode(std::string_view url) {
    const std::size_t comma = url.find(',');
    if (comma == std::string_view::npos) return ClientError::malformedDataUrl();
    std::string data;
    std::size_t padding = 0;
    for (const char c : url.substr(comma + 1)) {
        const bool inAlphabet = kAlphabet.find(c) != std::string_view::npos;
        if (c == '=') {
            ++padding;
        } else if (inAlphabet) {
            if (padding > 0) return ClientError::base64DecodeFailed();
            data.push_back(c);
        }
    }
    const std::size_t rest = data.size() % 4;
    if (rest == 1) return ClientError::base64DecodeFailed();
    if (padding > 0 && (rest == 0 || padding != 4 - rest)) return ClientError::base64DecodeFailed();
    std::string bytes;
    for (std::size_t i = 0; i < data.size(); i += 4) {
        std::uint32_t group = 0;
        const std::size_t count = std::min<std::size_t>(4, data.size() - i);
        for (std::size_t k = 0; k < 4; ++k) {
            const std::size_t sextet = k < count ? kAlphabet.find(data[i + k]) : 0;
            group = group << 6 | static_cast<std::uint32_t>(sextet);
        }
        for (std::size_t k = 0; k + 1 < count; ++k) {
            bytes.push_back(static_cast<char>(group >> (16 - 8 * k) & 0xFF));
        }
    }
    return bytes;
}

// Standard Base64 with padding, wrapped at 76 characters like a mail body.
std::string encode(std::string_view bytes) {
    std::string out;
    std::size_t written = 0;
    const auto put = [&](char c) {
        if (written > 0 && written % 76 == 0) out.append("\r\n");
        out.push_back(c);
        ++written;
    };
    std::uint32_t bits = 0;
    int held = 0;
    for (const char c : bytes) {
        bits = (bits << 8 | static_cast<unsigned char>(c)) & 0xFFFF;
        held += 8;
        while (held >= 6) {
            held -= 6;
            put(kAlphabet[bits >> held & 63]);
        }
    }
    if (held > 0) put(kAlphabet[bits << (6 - held) & 63]);
    while (written % 4 != 0) put('=');
    return out;
}

// Pieces whose sizes follow from the text itself, so the fuzzer also chooses where to cut.
ApiResult<std::string> decodeInPieces(std::string_view url) {
    protocol::DataUrlDecoder decoder;
    std::string bytes;
    std::size_t at = 0;
    bool failedBefore = false;
    while (at < url.size()) {
        const std::size_t size = 1 + static_cast<unsigned char>(url[at]) % 7;
        decoder.feed(url.substr(at, size), bytes);
        require(!failedBefore || decoder.failed(), "a failed decoder recovered");
        failedBefore = decoder.failed();
        at += size;
    }
    if (auto error = decoder.finish(bytes)) return std::move(*error);
    require(!failedBefore, "a failed decoder finished without an error");
    return bytes;
}

std::string describe(const ApiResult<std::string>& result) {
    if (const auto* error = std::get_if<ClientError>(&result)) {
        return "error " + std::to_string(error->code);
    }
    return std::to_string(std::get<std::string>(result).size()) + " bytes";
}

}  // namespace

void checkDataUrlDecoding(std::string_view input) {
    const auto whole = protocol::decodeDataUrl(input);
    const auto plain = plainDecode(input);
    require(whole == plain,
            "the decoder gives " + describe(whole) + ", the plain rules " + describe(plain));
    const auto pieces = decodeInPieces(input);
    require(pieces == whole, "in pieces: " + describe(pieces) + ", whole: " + describe(whole));

    const std::string url = "data:application/pdf;base64," + encode(input);
    const auto decoded = protocol::decodeDataUrl(url);
    require(decoded == ApiResult<std::string>(std::string(input)),
            "encoded bytes come back as " + describe(decoded));
}

}  // namespace kestrin::fuzz

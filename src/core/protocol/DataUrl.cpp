/*
 * Decodes the Base64 payload of a data URL from text that may arrive in pieces split anywhere.
 * DataUrlDecoder discards input up to the first comma and hands the rest to Base64Decoder, which
 * carries an unfinished group from one feed to the next. Bytes are complete only after finish,
 * which flushes the last short group and gives the verdict; a failure is kept, so later calls
 * cannot undo it.
 */
#include "protocol/DataUrl.h"

#include <array>
#include <utility>

namespace kestrin::protocol {
namespace {

constexpr std::int8_t notInAlphabet = -1;

constexpr std::array<std::int8_t, 256> makeSextets() {
    std::array<std::int8_t, 256> table{};
    for (auto& entry : table) entry = notInAlphabet;
    constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < alphabet.size(); ++i) {
        // The cast keeps the index in 0-255 where plain char is signed.
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    }
    return table;
}

constexpr auto sextets = makeSextets();

}  // namespace

bool isDataUrl(std::string_view text) {
    return text.starts_with("data:");
}

bool Base64Decoder::feed(std::string_view text, std::string& out) {
    if (failed_) return false;
    // The extra 3 bytes cover a group begun in an earlier piece and completed here.
    out.reserve(out.size() + text.size() / 4 * 3 + 3);
    for (const char ch : text) {
        const std::int8_t value = sextets[static_cast<unsigned char>(ch)];
        if (value != notInAlphabet) {
            if (padding_ > 0) return fail();
            bits_ = (bits_ << 6) | static_cast<std::uint32_t>(value);
            if (++count_ == 4) {
                // "QUJD" gives sextets 16, 20, 9, 3, which pack to 0x414243, the bytes "ABC".
                out.push_back(static_cast<char>((bits_ >> 16) & 0xFF));
                out.push_back(static_cast<char>((bits_ >> 8) & 0xFF));
                out.push_back(static_cast<char>(bits_ & 0xFF));
                bits_ = 0;
                count_ = 0;
            }
        } else if (ch == '=') {
            if (padding_ == 0) {
                if (count_ < 2) return fail();
                paddingNeeded_ = 4 - count_;
            }
            if (++padding_ > paddingNeeded_) return fail();
        }
    }
    return true;
}

bool Base64Decoder::finish(std::string& out) {
    if (failed_) return false;
    if (padding_ > 0 && padding_ != paddingNeeded_) return fail();
    switch (count_) {
        case 0:
            break;
        case 1:
            return fail();
        case 2:
            // Two sextets hold 12 bits, of which the low 4 are dropped: "QQ" packs to 0x410 and
            // yields 0x41.
            out.push_back(static_cast<char>((bits_ >> 4) & 0xFF));
            break;
        default:
            // Three sextets hold 18 bits: "QUI" packs to 0x10508 and yields 0x41, 0x42.
            out.push_back(static_cast<char>((bits_ >> 10) & 0xFF));
            out.push_back(static_cast<char>((bits_ >> 2) & 0xFF));
            break;
    }
    bits_ = 0;
    count_ = 0;
    return true;
}

void DataUrlDecoder::feed(std::string_view piece, std::string& out) {
    if (!inPayload_) {
        const auto comma = piece.find(',');
        if (comma == std::string_view::npos) return;
        inPayload_ = true;
        piece.remove_prefix(comma + 1);
    }
    if (!payloadFailed_ && !base64_.feed(piece, out)) payloadFailed_ = true;
}

std::optional<ClientError> DataUrlDecoder::finish(std::string& out) {
    if (!inPayload_) return ClientError::malformedDataUrl();
    if (payloadFailed_ || !base64_.finish(out)) {
        // Records a failure found only at the end, so failed() agrees with the returned error.
        payloadFailed_ = true;
        return ClientError::base64DecodeFailed();
    }
    return std::nullopt;
}

ApiResult<std::string> decodeDataUrl(std::string_view text) {
    DataUrlDecoder decoder;
    std::string bytes;
    decoder.feed(text, bytes);
    if (auto error = decoder.finish(bytes)) return std::move(*error);
    return bytes;
}

}  // namespace kestrin::protocol

// Blueprints carried inside "data:" URLs: the file's bytes in Base64 after the first comma.
// The media type and parameters before the comma are not looked at.
//
// A data URL can be hundreds of megabytes, so decoding works piece by piece: the caller feeds
// the text as it reads it and writes each piece of output wherever it goes (a file), and no
// step needs more than the current piece of input and of output.
//
// Base64 here is the standard alphabet "A-Z a-z 0-9 + /" with "=" padding. Every other
// character (line breaks, spaces, "-", "_", "%") is skipped. The text fails to decode when:
// - a single character is left over at the end (it cannot carry a whole byte);
// - "=" comes where no padding can stand (after 0 or 1 characters of a group), or there is
//   more or less padding than the group needs ("QQ=" and "QUJD==" fail, "QQ==" passes);
// - a character of the alphabet follows the padding.
// A last group without padding ("QQ", "QUI") is accepted, and unused low bits of a last group
// are ignored. No text at all decodes to no bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/ApiAnswers.h"
#include "protocol/ClientError.h"

namespace kestrin::protocol {

// True when `text` begins with "data:" exactly (lower case).
bool isDataUrl(std::string_view text);

class Base64Decoder {
public:
    // Decodes the next piece of text and appends the bytes of every completed group to `out`.
    // False once the text is known not to decode; the decoder then stays failed.
    bool feed(std::string_view text, std::string& out);
    // Ends the text: appends the bytes of an unpadded last group. False when the text as a
    // whole does not decode.
    bool finish(std::string& out);

private:
    bool fail() {
        failed_ = true;
        return false;
    }

    std::uint32_t bits_ = 0;  // the sextets of the group being read
    int count_ = 0;           // sextets in that group (0-3)
    int padding_ = 0;         // "=" seen so far
    int paddingNeeded_ = 0;   // "=" the padded group needs (1 or 2)
    bool failed_ = false;
};

// Decodes a whole data URL fed in pieces from its first character on.
class DataUrlDecoder {
public:
    // Takes the next piece of the URL text; payload bytes are appended to `out`.
    void feed(std::string_view piece, std::string& out);
    // True once decoding cannot succeed any more (the caller may stop feeding).
    bool failed() const { return payloadFailed_; }
    // Ends the text: no comma at all gives -3 "Malformed data URL", a payload that does not
    // decode -4 "Base64 decode failed"; otherwise nothing.
    std::optional<ClientError> finish(std::string& out);

private:
    bool inPayload_ = false;
    bool payloadFailed_ = false;
    Base64Decoder base64_;
};

// The bytes a whole data URL carries, or -3 / -4 as above.
ApiResult<std::string> decodeDataUrl(std::string_view text);

}  // namespace kestrin::protocol

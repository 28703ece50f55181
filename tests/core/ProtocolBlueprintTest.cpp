// Reading blueprint sources: data URLs decoded whole and in pieces, and the address a
// server-side path or an absolute URL is fetched from.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>

#include "protocol/BlueprintAddress.h"
#include "protocol/DataUrl.h"

namespace kestrin::protocol {
namespace {

TEST(DataUrl, OnlyALowerCaseDataPrefixMarksAnEmbeddedFile) {
    EXPECT_TRUE(isDataUrl("data:application/pdf;base64,JVBERi0="));
    EXPECT_TRUE(isDataUrl("data:"));
    EXPECT_FALSE(isDataUrl("DATA:application/pdf;base64,JVBERi0="));
    EXPECT_FALSE(isDataUrl(" data:,"));
    EXPECT_FALSE(isDataUrl("uploads/data:x.pdf"));
    EXPECT_FALSE(isDataUrl("data"));
}

TEST(DataUrl, DecodesWhatFollowsTheFirstCommaSkippingCharactersOutsideTheAlphabet) {
    struct Case {
        std::string_view url;
        std::string_view bytes;
    };
    const Case cases[] = {
        {"data:application/pdf;base64,JVBERi0xLjQ=", "%PDF-1.4"},
        {"data:application/pdf;base64,JVBE\r\nRi0x\nLjQ=\n", "%PDF-1.4"},
        {"data:image/png;base64, SGVs bG8\t", "Hello"},  // unpadded last group
        {"data:image/png;base64,SGk=", "Hi"},            // one "=" after three
        {"data:image/png;base64,SA==", "H"},             // two "=" after two
        {"data:image/png;base64,SA", "H"},               // unpadded two
        {"data:;base64,", ""},                           // nothing to decode
        {"data:text/plain,a,b", "i"},                    // the first comma counts
        {"data:x,/-/_8=", "\xFF\xFF"},                   // "-" and "_" are skipped
        {"data:x,S%G%V%s%b%G%8=", "Hello"},              // so is "%"
        {"data:x,SGVsbG8=\r\n \r\n", "Hello"},           // line breaks after padding
        {"data:x,SG=\n=", "H"},                          // padding split by a break
        {"data:x,SGVsbG9=", "Hello"},                    // stray low bits ignored
    };
    for (const auto& c : cases) {
        const auto result = decodeDataUrl(c.url);
        ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.url;
        EXPECT_EQ(std::get<std::string>(result), c.bytes) << c.url;
    }
}

TEST(DataUrl, NoCommaIsMalformedAndBadBase64FailsToDecode) {
    EXPECT_EQ(std::get<ClientError>(decodeDataUrl("data:application/pdf;base64")),
              ClientError::malformedDataUrl());
    EXPECT_EQ(std::get<ClientError>(decodeDataUrl("data:")), ClientError::malformedDataUrl());

    const std::string_view undecodable[] = {
        "data:x,Q",         // one character left over
        "data:x,QUJDR",     // one left over after a whole group
        "data:x,=",         // padding with nothing before it
        "data:x,Q===",      // padding after a single character
        "data:x,QUJD=",     // padding after a whole group
        "data:x,QQ=",       // too little padding
        "data:x,QUI==",     // too much padding
        "data:x,QQ==QQ==",  // data after the padding
        "data:x,SGk=a",     // data after the padding
    };
    for (const auto url : undecodable) {
        const auto result = decodeDataUrl(url);
        ASSERT_TRUE(std::holds_alternative<ClientError>(result)) << url;
        EXPECT_EQ(std::get<ClientError>(result), ClientError::base64DecodeFailed()) << url;
    }
}

// The same text fed in pieces of every size gives the same bytes and the same failures, so a
// download can decode a huge data URL while reading it.
TEST(DataUrl, DecodingInPiecesMatchesDecodingWhole) {
    const std::string_view urls[] = {
        "data:application/pdf;base64,JVBE\r\nRi0x\nLjQgYWJjZGVmZ2hpams=",
        "data:image/png;base64,SGVsbG8",
        "data:x,QQ=",
        "data:x,QQ==QQ==",
        "data:no comma at all",
    };
    for (const auto url : urls) {
        const auto whole = decodeDataUrl(url);
        for (std::size_t size = 1; size <= url.size(); ++size) {
            DataUrlDecoder decoder;
            std::string bytes;
            for (std::size_t at = 0; at < url.size(); at += size) {
                decoder.feed(url.substr(at, size), bytes);
            }
            const auto error = decoder.finish(bytes);
            if (std::holds_alternative<ClientError>(whole)) {
                EXPECT_EQ(error, std::get<ClientError>(whole)) << url << " in pieces of " << size;
            } else {
                EXPECT_FALSE(error) << url << " in pieces of " << size;
                EXPECT_EQ(bytes, std::get<std::string>(whole)) << url << " in pieces of " << size;
            }
        }
    }
}

TEST(DataUrl, EveryByteValueSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    // Encoded by a reference encoder, wrapped at 76 columns like a mail body.
    std::string encoded;
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < all.size(); i += 3) {
        const auto at = [&](std::size_t k) {
            return k < all.size() ? static_cast<unsigned char>(all[k]) : 0u;
        };
        const std::uint32_t group = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
        encoded.push_back(alphabet[(group >> 18) & 63]);
        encoded.push_back(alphabet[(group >> 12) & 63]);
        encoded.push_back(i + 1 < all.size() ? alphabet[(group >> 6) & 63] : '=');
        encoded.push_back(i + 2 < all.size() ? alphabet[group & 63] : '=');
        if ((i / 3) % 19 == 18) encoded.push_back('\n');
    }
    const auto result = decodeDataUrl("data:application/octet-stream;base64," + encoded);
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_EQ(std::get<std::string>(result), all);
}

TEST(BlueprintAddress, RelativePathsJoinTheBaseUrlWithOneSlash) {
    constexpr std::string_view base = "https://kestrin.example/site";
    EXPECT_EQ(blueprintAddress(base, "uploads/a.pdf"),
              "https://kestrin.example/site/uploads/a.pdf");
    EXPECT_EQ(blueprintAddress(base, "/uploads/a.pdf"),
              "https://kestrin.example/site/uploads/a.pdf");
    EXPECT_EQ(blueprintAddress(base, "//cdn/a.pdf"), "https://kestrin.example/site//cdn/a.pdf");
    EXPECT_EQ(blueprintAddress(base, ""), "https://kestrin.example/site/");
    EXPECT_EQ(blueprintAddress(base, "httpdocs/a.pdf"), "httpdocs/a.pdf");  // looks absolute
}

TEST(BlueprintAddress, AbsoluteAddressesAreUsedAsGivenInAnyLetterCase) {
    EXPECT_EQ(blueprintAddress("https://b", "https://cdn.example/a.pdf"),
              "https://cdn.example/a.pdf");
    EXPECT_EQ(blueprintAddress("https://b", "HTTP://CDN.example/A.PDF"),
              "HTTP://CDN.example/A.PDF");
    EXPECT_EQ(blueprintAddress("https://b", "Http://x"), "Http://x");
}

TEST(BlueprintAddress, FallbackEncodesEverythingOutsideTheQuerySet) {
    struct Case {
        std::string_view address;
        std::string_view encoded;
    };
    const Case cases[] = {
        {"https://h/uploads/Level 2.pdf", "https://h/uploads/Level%202.pdf"},
        {"https://h/a.pdf?x=1&y=(2)*3,4;5:6@7!$'+~_-",
         "https://h/a.pdf?x=1&y=(2)*3,4;5:6@7!$'+~_-"},
        {"https://h/a%20b.pdf", "https://h/a%2520b.pdf"},
        {"https://h/a#b[c]{d}|e\\f^g`h\"i<j>",
         "https://h/a%23b%5Bc%5D%7Bd%7D%7Ce%5Cf%5Eg%60h%22i%3Cj%3E"},
        {"https://h/\xC3\xA9t\xC3\xA9.pdf", "https://h/%C3%A9t%C3%A9.pdf"},
        {"https://h/a\tb\r\n", "https://h/a%09b%0D%0A"},
        {std::string_view("https://h/\0x", 12), "https://h/%00x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(percentEncodedForQuery(c.address), std::string(c.encoded)) << c.address;
    }
}

TEST(BlueprintAddress, FallbackEncodingFailsOnTextThatIsNotUtf8) {
    const std::string_view invalid[] = {
        "https://h/\xC3",              // cut-off sequence
        "https://h/\xC0\xAF",          // overlong "/"
        "https://h/\xED\xA0\x80",      // a lone surrogate
        "https://h/\xF4\x90\x80\x80",  // beyond U+10FFFF
        "https://h/\xFF",
    };
    for (const auto address : invalid) {
        EXPECT_EQ(percentEncodedForQuery(address), std::nullopt) << address;
    }
    EXPECT_EQ(percentEncodedForQuery("https://h/\xF0\x9F\x93\x90"), "https://h/%F0%9F%93%90");
}

}  // namespace
}  // namespace kestrin::protocol

// No bytes that reach the document reader or the merge can crash or hang them.
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "model/AnnotationsEnvelope.h"

namespace kestrin {
namespace {

// Parses, writes, re-reads and merges one document; the written form must read back equal.
void exercise(const std::string& bytes) {
    const PageMap map = AnnotationsEnvelope::parse(bytes);
    const std::string written = AnnotationsEnvelope::serialize(map);
    // A failed assertion leaves only this helper, so the calling loop goes on with its next
    // document.
    ASSERT_NE(written, "{}") << "documents read from JSON hold finite numbers only";
    if (!map.empty()) {
        EXPECT_EQ(AnnotationsEnvelope::parse(written), map);
    }
    // There is no common base here, and the map read from the bytes meets those same bytes as the
    // server's copy. Every item is already present, so none may be counted as kept from the team.
    const MergeResult asServer = AnnotationsEnvelope::threeWayMerge(std::nullopt, bytes, map);
    EXPECT_EQ(asServer.preservedTeamItems, 0) << "a document merged into itself adds nothing";
    // Base and server are equal and the local side is empty, as if the user had deleted
    // everything. The result is dropped because only returning matters.
    AnnotationsEnvelope::threeWayMerge(bytes, bytes, {});
}

TEST(DocumentCorpus, EveryCorpusFileReadsWritesAndMerges) {
    const auto files = testing::filesWithExtension(testing::corpusDir() / "json", ".json");
    // Without this check a missing folder would let the test pass without reading a file.
    ASSERT_FALSE(files.empty()) << "no JSON corpus under " << testing::corpusDir();
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        exercise(testing::readFileBytes(file));
    }
}

std::string repeated(std::string_view part, std::size_t count) {
    std::string out;
    out.reserve(part.size() * count);
    for (std::size_t i = 0; i < count; ++i) out.append(part);
    return out;
}

TEST(DocumentCorpus, HostileDocuments) {
    // A reader that calls itself once per level could run out of stack at this depth.
    const std::string deepArrays = repeated("[", 200000) + repeated("]", 200000);
    const std::string deepInPage = R"({"pages":{"1":{"pins":[{"x":1,"extra":)" +
                                   repeated("{\"a\":", 100000) + "1" + repeated("}", 100000) +
                                   "}]}}}";
    const std::string unterminated = R"({"pins":[)" + repeated("[", 100000);
    const std::string manyPages = [] {
        std::string doc = R"({"pages":{)";
        for (int i = 0; i < 5000; ++i) {
            // The page numbers run from -100 to 4899, so negative pages and page 0 are covered
            // too.
            doc +=
                (i ? "," : "") + std::string("\"") + std::to_string(i - 100) + R"(":{"pins":[{}]})";
        }
        return doc + "}}";
    }();
    // The string with an embedded zero byte needs its explicit length: 13 bytes of JSON, the zero
    // and 7 more make 21. Without it the text would end at the zero. In the last case the first
    // key is one more than a 64-bit integer holds, while the second just fits.
    const std::string cases[] = {
        deepArrays,
        deepInPage,
        unterminated,
        manyPages,
        R"({"pins":[{"x":1e400,"y":-1e400,"scale":1e-400,"rotation":-0.0,"user_id":1e400}]})",
        R"({"pins":[{"x":123456789012345678901234567890,"user_id":-99999999999999999999999}]})",
        R"({"pages":{"1":{"pins":[{"x":1}]},"1":{"pins":[{"x":2},{"x":3}]}}})",
        R"({"pins":[{"type":"\u0000nul\ud83d\udd25"}],"texts":[{"text":"\ud800"}]})",
        "{\"pins\":[{\"type\":\"\xff\xfe\"}]}",
        "{\"pins\":[{\"type\":\"\xc3\x28\"}],\"texts\":[]}",
        R"({"shapes":[{"type":"pen","points":[)" + repeated(R"({"x":1,"y":2},)", 100000) +
            R"({"x":1,"y":2}]}]})",
        "\xef\xbb\xbf{\"pins\":[{}]}",
        std::string("{\"pins\":[{}]}\0garbage", 21),
        "{\"pages\":{\"9223372036854775808\":{},\"-9223372036854775808\":{}}}",
    };
    for (const auto& bytes : cases) {
        // Some documents run to hundreds of thousands of bytes, so the trace shows only their
        // start.
        SCOPED_TRACE(bytes.substr(0, 80));
        exercise(bytes);
    }
}

TEST(DocumentCorpus, DuplicateKeysKeepTheLastValue) {
    const PageMap map = AnnotationsEnvelope::parse(R"({"pins":[{"x":1,"x":2}],"pins":[{"x":3}]})");
    // The second pins list replaces the first instead of adding to it. Pins outside any page land
    // on page 1.
    ASSERT_EQ(map.at(1).pins.size(), 1u);
    EXPECT_EQ(map.at(1).pins[0].x, 3);
}

}  // namespace
}  // namespace kestrin

// What the engineer types comes back byte for byte through the annotation document, the merge,
// the drawings manifest and the file name rules, in every script: nothing normalises, reorders
// or re-encodes it, also when another client sends it as JSON \u escapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TextSampleDrawings.h"
#include "TextSamples.h"
#include "model/AnnotationsEnvelope.h"
#include "protocol/StorageBlobs.h"
#include "state/BlueprintFileNames.h"

namespace kestrin {
namespace {

using testing::kTextSamples;
using testing::pageWith;

// The free-text fields of a page as raw bytes; operator== would hide a normalisation.
std::vector<std::string> textsOf(const PageAnnotations& page) {
    std::vector<std::string> texts;
    for (const auto& pin : page.pins) {
        texts.insert(texts.end(), {pin.type, pin.baseType});
    }
    for (const auto& label : page.texts) {
        texts.insert(texts.end(), {label.text, label.fontFamily});
    }
    for (const auto& photo : page.photos) {
        texts.insert(texts.end(), {photo.url, photo.caption, photo.localPath.value_or("-")});
    }
    return texts;
}

TEST(TextRoundTrip, AnnotationDocumentsAndTheMergeKeepEveryScript) {
    for (const auto& sample : kTextSamples) {
        SCOPED_TRACE(sample.what);
        const std::string text(sample.text);
        PageMap map;
        map[1] = pageWith(text);
        map[2] = pageWith(text);
        const std::vector<std::string> expected = textsOf(map[1]);
        const std::string written = AnnotationsEnvelope::serialize(map);

        // The same document as a client that escapes everything beyond ASCII sends it.
        const std::string escaped = Json::parse(written).dump(-1, ' ', true);
        ASSERT_TRUE(std::all_of(escaped.begin(), escaped.end(),
                                [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
        for (const std::string& document : {written, escaped}) {
            const PageMap read = AnnotationsEnvelope::parse(document);
            ASSERT_EQ(read.size(), 2u);
            EXPECT_EQ(textsOf(read.at(1)), expected);
            EXPECT_EQ(textsOf(read.at(2)), expected);
        }

        // Colleagues' markups arrive unchanged, and merging the same server document again
        // finds them all.
        const MergeResult merged = AnnotationsEnvelope::threeWayMerge(std::nullopt, escaped, {});
        EXPECT_EQ(merged.preservedTeamItems, 6);
        EXPECT_EQ(textsOf(merged.merged.at(2)), expected);
        const std::string saved = AnnotationsEnvelope::serialize(merged.merged);
        EXPECT_EQ(textsOf(AnnotationsEnvelope::parse(saved).at(2)), expected);
        EXPECT_EQ(
            AnnotationsEnvelope::threeWayMerge(saved, written, merged.merged).preservedTeamItems,
            0);
    }
}

TEST(TextRoundTrip, TheManifestKeepsEveryScript) {
    const std::vector<DrawingRecord> drawings = testing::textSampleDrawings();
    testing::expectSameTextBytes(protocol::decodeManifest(protocol::encodeManifest(drawings)),
                                 drawings);
}

TEST(TextRoundTrip, FileNamesKeepEveryScript) {
    for (const auto& sample : kTextSamples) {
        SCOPED_TRACE(sample.what);
        const std::string text(sample.text);
        EXPECT_EQ(state::annotatedPdfFileName(text), text + "_Annotated.pdf");
        const std::string picked = "/private/Inbox/" + text + ".pdf";
        EXPECT_EQ(state::importFileName("local_1718000000", picked, "pdf"),
                  "local_1718000000_" + text + ".pdf");
        EXPECT_EQ(state::importedDrawingName(picked), text);
    }
}

}  // namespace
}  // namespace kestrin

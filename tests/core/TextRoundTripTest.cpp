// What the engineer types comes back byte for byte through the annotation document, the merge,
// the drawings manifest and the file name rules, in every script: nothing normalises, reorders
// or re-encodes it, also when another client sends it as JSON \u escapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TextSamples.h"
#include "model/AnnotationsEnvelope.h"
#include "protocol/StorageBlobs.h"
#include "render/BlueprintFiles.h"
#include "state/BlueprintFileNames.h"

namespace kestrin {
namespace {

using testing::kTextSamples;

// A page whose free-text fields all hold `text`.
PageAnnotations pageWith(const std::string& text) {
    PageAnnotations page;
    PinAnnotation pin;
    pin.type = text;
    pin.baseType = text;
    page.pins.push_back(pin);
    TextAnnotation label;
    label.x = 200;
    label.text = text;
    label.fontFamily = text;
    page.texts.push_back(label);
    PhotoAnnotation photo;
    photo.x = 400;
    photo.url = "https://example.test/" + text;
    photo.caption = text;
    photo.localPath = text;
    page.photos.push_back(photo);
    return page;
}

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
    std::vector<DrawingRecord> drawings;
    for (const auto& sample : kTextSamples) {
        const std::string text(sample.text);
        DrawingRecord record;
        record.id = static_cast<std::int64_t>(drawings.size()) + 1;
        record.localId = "srv_" + std::to_string(record.id);
        record.projectName = text;
        record.name = text;
        record.originalPath = "uploads/" + text + ".pdf";
        record.updatedByName = text;
        record.localFilePath = "/phone/KestrinBlueprints/" + state::importFileName(text, 1);
        record.annotationsData = AnnotationsEnvelope::serialize({{1, pageWith(text)}});
        record.baseServerAnnotationsData = record.annotationsData;
        drawings.push_back(record);
    }
    const std::vector<DrawingRecord> read =
        protocol::decodeManifest(protocol::encodeManifest(drawings));
    ASSERT_EQ(read.size(), drawings.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(kTextSamples[i].what);
        const DrawingRecord& want = drawings[i];
        const DrawingRecord& got = read[i];
        EXPECT_EQ(got.projectName, want.projectName);
        EXPECT_EQ(got.name, want.name);
        EXPECT_EQ(got.originalPath, want.originalPath);
        EXPECT_EQ(got.updatedByName, want.updatedByName);
        EXPECT_EQ(got.localFilePath, want.localFilePath);
        EXPECT_EQ(got.annotationsData, want.annotationsData);
        EXPECT_EQ(got.baseServerAnnotationsData, want.baseServerAnnotationsData);
    }
}

TEST(TextRoundTrip, FileNamesKeepEveryScript) {
    for (const auto& sample : kTextSamples) {
        SCOPED_TRACE(sample.what);
        const std::string text(sample.text);
        EXPECT_EQ(render::annotatedPdfFileName(text), text + "_Annotated.pdf");
        const std::string picked = "/private/Inbox/" + text + ".pdf";
        EXPECT_EQ(state::importFileName(picked, 1718000000), "local_1718000000_" + text + ".pdf");
        EXPECT_EQ(state::importedDrawingName(picked), text);
    }
}

}  // namespace
}  // namespace kestrin

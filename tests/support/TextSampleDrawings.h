// Drawing records whose free-text fields all hold one of the text samples, for round trips of
// the drawing list through the manifest, and the check that every such field came back as the
// very same bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TextSamples.h"
#include "model/AnnotationsEnvelope.h"
#include "model/DrawingRecord.h"
#include "state/BlueprintFileNames.h"

namespace kestrin::testing {

// A page whose free-text fields all hold `text`.
inline PageAnnotations pageWith(const std::string& text) {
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

// One drawing per text sample, in the order of kTextSamples.
inline std::vector<DrawingRecord> textSampleDrawings() {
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
        record.localFilePath =
            "/phone/KestrinBlueprints/" + state::importFileName("local_1", text, "pdf");
        record.annotationsData = AnnotationsEnvelope::serialize({{1, pageWith(text)}});
        record.baseServerAnnotationsData = record.annotationsData;
        drawings.push_back(record);
    }
    return drawings;
}

// Compared as bytes: operator== would take a normalised text as equal.
inline void expectSameTextBytes(const std::vector<DrawingRecord>& got,
                                const std::vector<DrawingRecord>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i < std::size(kTextSamples) ? kTextSamples[i].what : "drawing");
        EXPECT_EQ(got[i].projectName, want[i].projectName);
        EXPECT_EQ(got[i].name, want[i].name);
        EXPECT_EQ(got[i].originalPath, want[i].originalPath);
        EXPECT_EQ(got[i].updatedByName, want[i].updatedByName);
        EXPECT_EQ(got[i].localFilePath, want[i].localFilePath);
        EXPECT_EQ(got[i].annotationsData, want[i].annotationsData);
        EXPECT_EQ(got[i].baseServerAnnotationsData, want[i].baseServerAnnotationsData);
    }
}

}  // namespace kestrin::testing

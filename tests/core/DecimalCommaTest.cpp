// Under a locale that writes decimals with a comma, every number the system stores, sends or
// compares keeps the decimal point: annotation documents, the manifest, server answers, the
// scale banner and version numbers. Only the scale prompt takes a comma, as engineers type it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "DecimalCommaLocale.h"
#include "FakeEditorHost.h"
#include "editor/EditorDocument.h"
#include "editor/Prompts.h"
#include "model/AnnotationsEnvelope.h"
#include "protocol/ApiAnswers.h"
#include "protocol/StorageBlobs.h"
#include "state/UpdateCheck.h"

namespace kestrin {
namespace {

using testing::DecimalCommaLocale;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(DecimalCommaLocale, DocumentsManifestsAndAnswersKeepTheDecimalPoint) {
    PageMap map;
    TextAnnotation text;
    text.x = 12.75;
    text.y = 0.5;
    text.borderWidth = 2.5;
    map[1].texts.push_back(text);
    PinAnnotation pin;
    pin.x = 1234567.5;
    pin.scale = 1.25;
    map[2].pins.push_back(pin);
    const std::string written = AnnotationsEnvelope::serialize(map);
    for (const char* number : {"12.75", "0.5", "2.5", "1234567.5", "1.25"}) {
        EXPECT_TRUE(contains(written, number)) << number << " in " << written;
    }
    EXPECT_EQ(AnnotationsEnvelope::parse(written), map);
    const PageMap read = AnnotationsEnvelope::parse(
        std::string_view(R"({"pages":{"3":{"texts":[{"x":0.125,"y":-7.5E1,"text":"a"}]}}})"));
    ASSERT_EQ(read.at(3).texts.size(), 1u);
    EXPECT_EQ(read.at(3).texts[0].x, 0.125);
    EXPECT_EQ(read.at(3).texts[0].y, -75.0);

    DrawingRecord record;
    record.id = 7;
    record.localId = "srv_7";
    record.scaleRatio = 37.5;
    const std::string manifest = protocol::encodeManifest({record});
    EXPECT_TRUE(contains(manifest, "37.5")) << manifest;
    ASSERT_EQ(protocol::decodeManifest(manifest).size(), 1u);
    EXPECT_EQ(protocol::decodeManifest(manifest)[0].scaleRatio, 37.5);

    // A scale given as text reads with a point only, in every locale.
    struct Case {
        const char* scaleJson;
        std::optional<double> scale;
    };
    for (const Case& c : {Case{"\"37.5\"", 37.5}, Case{"\"37,5\"", std::nullopt},
                          Case{"\"1e2\"", 100.0}, Case{"0.25", 0.25}}) {
        SCOPED_TRACE(c.scaleJson);
        const std::string scale = c.scaleJson;
        EXPECT_EQ(
            protocol::decodeManifest(R"([{"id":7,"scale_ratio":)" + scale + "}]").at(0).scaleRatio,
            c.scale);
        EXPECT_EQ(protocol::readDrawingAnnotationAnswer(
                      R"({"success":true,"drawing":{"scale_ratio":)" + scale + "}}")
                      .scaleRatio,
                  c.scale);
    }
}

TEST_F(DecimalCommaLocale, TheScalePromptTakesACommaOrAPointAndReportsWithAPoint) {
    struct Case {
        const char* input;
        std::optional<double> ratio;  // for a ruler of 500 page pixels
        const char* banner;
    };
    const Case cases[] = {
        {"2,5", 200.0, "Scale set: 1 page unit = 5.00 mm"},
        {"2.5", 200.0, "Scale set: 1 page unit = 5.00 mm"},
        {"0,125", 4000.0, "Scale set: 1 page unit = 0.250 mm"},
        {"3", 500.0 / 3, "Scale set: 1 page unit = 6.00 mm"},
        {"1.000,5", std::nullopt, nullptr},  // a thousands separator is not a number
        {"2,5 m", std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        testing::FakeEditorHost host;
        editor::EditorState state = editor::makeEditorState(DrawingRecord{});
        editor::beginScaleCalibration(state);
        state.prompts.pendingScalePxDist = 500;
        state.prompts.scaleMetersInput = c.input;
        editor::setScaleFromPrompt(state, host);
        EXPECT_EQ(state.document.scaleRatio, c.ratio);
        if (c.banner) {
            EXPECT_EQ(host.statusMessages, std::vector<std::string>{c.banner});
        } else {
            EXPECT_TRUE(host.statusMessages.empty());
        }
    }
}

TEST_F(DecimalCommaLocale, VersionNumbersCompareAsWholeNumbers) {
    struct Case {
        const char* remote;
        const char* local;
        bool newer;
    };
    // A reading as decimal fractions, or one that takes the comma, would answer otherwise.
    for (const Case& c :
         {Case{"1.10", "1.9", true}, Case{"1.2.10", "1.2.9", true}, Case{"1.2", "1.10", false},
          Case{"1,5", "1.4", false}, Case{"1.0.0", "1.0.0", false}}) {
        SCOPED_TRACE(std::string(c.remote) + " vs " + c.local);
        EXPECT_EQ(state::isSemanticVersionNewer(c.remote, c.local), c.newer);
    }
}

}  // namespace
}  // namespace kestrin

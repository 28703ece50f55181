/*
 * Builds a list of 400 drawings from nothing but a generation number, and recovers that number
 * from such a list. The number goes into each record's name, annotation text and updatedBy, so
 * equal numbers give equal lists and different numbers differ in every record. Reading it back
 * looks at the first record alone, so telling a whole list from a mixed one takes a comparison
 * with a freshly generated list.
 */
#include "ManifestWriterManifests.h"

#include <string>

#include "model/JsonFields.h"

namespace kestrin::services::testing {
namespace {

constexpr int drawingsPerManifest = 400;
constexpr int textsPerDrawing = 30;

std::string annotationsFor(int generation, int drawing) {
    Json texts = Json::array();
    for (int i = 0; i < textsPerDrawing; ++i) {
        // The quotes, backslash and accented letter make the encoder escape or carry non-ASCII
        // text. The trailing number is unique within a manifest because i stays below 1000:
        // drawing 2, text 5 gives 2005.
        texts.push_back({{"x", 10.5 * i},
                         {"y", generation + drawing * 0.25},
                         {"text", "Gen " + std::to_string(generation) + " \"label\" \u00e9\\ " +
                                      std::to_string(drawing * 1000 + i)},
                         {"color", "#FF9500"}});
    }
    Json document = {{"version", 2}, {"pages", {{"1", {{"texts", texts}}}}}};
    return dumpCompact(document);
}

}  // namespace

std::vector<DrawingRecord> generatedManifest(int generation) {
    std::vector<DrawingRecord> manifest;
    manifest.reserve(drawingsPerManifest);
    for (int i = 0; i < drawingsPerManifest; ++i) {
        DrawingRecord drawing;
        drawing.id = i + 1;
        drawing.localId = "srv_" + std::to_string(i + 1);
        drawing.projectId = 3;
        drawing.name = "generation " + std::to_string(generation) + " drawing " + std::to_string(i);
        drawing.originalPath = "uploads/drawing_" + std::to_string(i) + ".pdf";
        drawing.annotationsData = annotationsFor(generation, i);
        drawing.baseServerAnnotationsData = drawing.annotationsData;
        drawing.syncState = StorageSyncState::modifiedOffline;
        drawing.updatedBy = generation;
        manifest.push_back(std::move(drawing));
    }
    return manifest;
}

std::optional<int> generationOf(const std::vector<DrawingRecord>& manifest) {
    // An empty list, or a first record without updatedBy, has no generation.
    if (manifest.empty() || !manifest.front().updatedBy) return std::nullopt;
    return static_cast<int>(*manifest.front().updatedBy);
}

}  // namespace kestrin::services::testing

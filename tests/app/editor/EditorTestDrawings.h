// The drawing the editor tests open: the two-page plan of the fixtures (pages of 1200 x 900
// page points) with chosen markups.
#pragma once

#include <QString>
#include <string>

#include "TestFiles.h"
#include "model/AnnotationsEnvelope.h"
#include "model/DrawingRecord.h"

namespace kestrin::testing {

inline std::string planPdfPath() {
    return (fixturesDir() / "replay" / "plan.pdf").string();
}

inline DrawingRecord planDrawing(const PageMap& pages = {},
                                 std::optional<double> scaleRatio = std::nullopt) {
    DrawingRecord drawing;
    drawing.id = 42;
    drawing.localId = "srv_42";
    drawing.name = "Level 2/East: A";
    drawing.localFilePath = planPdfPath();
    drawing.syncState = StorageSyncState::downloaded;
    drawing.scaleRatio = scaleRatio;
    if (!pages.empty()) drawing.annotationsData = AnnotationsEnvelope::serialize(pages);
    return drawing;
}

}  // namespace kestrin::testing

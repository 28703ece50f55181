// Small builders for the drawing records and markups the state tests work with, and a
// readable print of a record for failure messages.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "MarkupBuilders.h"
#include "model/AnnotationsEnvelope.h"
#include "model/DrawingRecord.h"
#include "model/JsonFields.h"

namespace kestrin {

inline void PrintTo(const DrawingRecord& r, std::ostream* os) {
    *os << dumpCompact(r.toJson());
}

namespace state::sample {

inline DrawingRecord drawing(std::int64_t id, std::string localId, StorageSyncState syncState,
                             std::optional<std::string> localFilePath = std::nullopt) {
    DrawingRecord r;
    r.id = id;
    r.localId = std::move(localId);
    r.name = "Drawing " + r.localId;
    r.syncState = syncState;
    r.localFilePath = std::move(localFilePath);
    return r;
}

// A server drawing as it decodes from the server's list: no phone-only fields.
inline DrawingRecord serverDrawing(std::int64_t id, std::optional<std::string> annotations = {}) {
    DrawingRecord r = drawing(id, "srv_" + std::to_string(id), StorageSyncState::cloudOnly);
    r.name = "Server " + std::to_string(id);
    r.originalPath = "uploads/plan_" + std::to_string(id) + ".pdf";
    r.annotationsData = std::move(annotations);
    return r;
}

using testing::pin;

inline TextAnnotation text(double x, double y, std::string content) {
    TextAnnotation t;
    t.x = x;
    t.y = y;
    t.text = std::move(content);
    return t;
}

inline PageAnnotations page(std::vector<PinAnnotation> pins,
                            std::vector<TextAnnotation> texts = {}) {
    PageAnnotations p;
    p.pins = std::move(pins);
    p.texts = std::move(texts);
    return p;
}

// The document of a drawing whose only markups are on page 1.
inline std::string pageOneDocument(const PageAnnotations& page) {
    return AnnotationsEnvelope::serialize(PageMap{{1, page}});
}

}  // namespace state::sample
}  // namespace kestrin

// The markup report to hand over, as a PDF: an A4 cover with the drawing's markups counted by
// kind, trade, device type and status (editor/MarkupReportCover), then one entry per pin and
// photo marker in register order (editor/MarkupRegister): a crop of the drawing around it
// with its markups and the markup circled, its fields, and its photos from the device's
// copies. Drawn with QPainter as text, so a reader can search and copy it.
#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "editor/MarkupRegister.h"
#include "model/PageAnnotations.h"
#include "services/pdf/BlueprintPdfEngine.h"

namespace kestrin::services {

struct MarkupReportSource {
    QString blueprintPath;
    QString drawingName;
    PageMap pages;
    std::map<std::int64_t, std::string> team;  // user id → name, for the authors
    editor::RegisterScale scale;
    std::chrono::milliseconds pageTimeout = kPageRenderTimeout;
    // The file of a photo's picture on this device; by default its localPath.
    std::function<QString(const PhotoAnnotation&)> pictureOf;
};

struct MarkupReportResult {
    bool written = false;
    QString error;  // why not, when not written
};

// Writes the report into `target` (in place, through commitWhole).
MarkupReportResult writeMarkupReportPdf(const MarkupReportSource& source, const QString& target);

}  // namespace kestrin::services

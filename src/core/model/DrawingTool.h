// The editor's drawing tools, as its palette lists them. The raw values of the shape tools
// are also the `type` values of the shapes they create.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace kestrin {

enum class DrawingTool {
    select,
    pan,
    eraser,
    pin,
    pen,
    ruler,
    line,
    arrow,
    rect,
    circle,
    triangle,
    photo,
    text,
    editPdfText,
    measureLength,  // clicks out a path; stored as a "line" through its points
    measureArea,    // clicks out an outline; stored as a "polygon"
    scaleRegion,    // drags the rectangle of a detail drawn at its own scale
};

std::string_view rawValue(DrawingTool tool);
// Tools are identified by their raw value.
std::string_view id(DrawingTool tool);
std::string_view label(DrawingTool tool);
std::string_view iconEmoji(DrawingTool tool);

// Every tool, in palette order.
std::span<const DrawingTool> allDrawingTools();
// The tool whose raw value equals `raw` exactly (case-sensitive), or absent.
std::optional<DrawingTool> drawingToolFromRawValue(std::string_view raw);

}  // namespace kestrin

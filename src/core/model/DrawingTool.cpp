/*
 * Keeps each tool's raw value, label and icon in one compile-time table, from which the functions
 * here answer. Lookups by tool index the table with the enumerator's number, so rows and
 * enumerators must stand in the same order, which a static_assert checks. Lookups by raw value
 * search the rows.
 */
#include "model/DrawingTool.h"

#include <array>

namespace kestrin {

// The icons below are written as code points and must reach the binary as UTF-8.
static_assert(sizeof("\u00E9") == 3, "the execution character set must be UTF-8");

namespace {

// The views point at string literals, so what the accessors return stays valid for the whole run.
struct ToolInfo {
    DrawingTool tool;
    std::string_view rawValue;
    std::string_view label;
    std::string_view icon;
};

// U+FE0F (emoji presentation) follows exactly the icons whose base code point would
// otherwise show as text.
constexpr std::array<ToolInfo, 17> tools{{
    {DrawingTool::select, "select", "Select", "\U0001F5B1\uFE0F"},
    {DrawingTool::pan, "pan", "Pan", "\u270B"},
    {DrawingTool::eraser, "eraser", "Eraser", "\U0001F9FD"},
    {DrawingTool::pin, "pin", "Pin", "\U0001F4CD"},
    {DrawingTool::pen, "pen", "Pen", "\u270F\uFE0F"},
    {DrawingTool::ruler, "ruler", "Ruler", "\U0001F4CF"},
    {DrawingTool::line, "line", "Line", "\u2796"},
    {DrawingTool::arrow, "arrow", "Arrow", "\u27A1\uFE0F"},
    {DrawingTool::rect, "rect", "Square", "\u2B1C"},
    {DrawingTool::circle, "circle", "Circle", "\u26AA"},
    {DrawingTool::triangle, "triangle", "Triangle", "\U0001F53A"},
    {DrawingTool::photo, "photo", "Photo", "\U0001F4F7"},
    {DrawingTool::text, "text", "Text", "\U0001F520"},
    {DrawingTool::editPdfText, "edit-text", "Edit PDF Text", "\u270D\uFE0F"},
    {DrawingTool::measureLength, "measure-length", "Length", "\u3030\uFE0F"},
    {DrawingTool::measureArea, "measure-area", "Area", "\u2B1F"},
    {DrawingTool::scaleRegion, "scale-region", "Scale Region", "\U0001F532"},
}};

// Built from the table at compile time, so the palette order has no second list to maintain.
constexpr std::array<DrawingTool, tools.size()> allTools = [] {
    std::array<DrawingTool, tools.size()> all{};
    for (std::size_t i = 0; i < tools.size(); ++i) all[i] = tools[i].tool;
    return all;
}();

// Inserting or moving a row without its enumerator stops the build. A row left empty counts as
// select, number 0, and fails at any later position.
constexpr bool tableFollowsEnumOrder() {
    for (std::size_t i = 0; i < tools.size(); ++i) {
        if (static_cast<std::size_t>(tools[i].tool) != i) return false;
    }
    return true;
}
static_assert(tableFollowsEnumOrder(), "the table is indexed by the enumerator");

// at() throws std::out_of_range for a number beyond the table, such as one cast from a bad
// integer.
const ToolInfo& infoOf(DrawingTool tool) {
    return tools.at(static_cast<std::size_t>(tool));
}

}  // namespace

std::string_view rawValue(DrawingTool tool) {
    return infoOf(tool).rawValue;
}

std::string_view id(DrawingTool tool) {
    return rawValue(tool);
}

std::string_view label(DrawingTool tool) {
    return infoOf(tool).label;
}

std::string_view iconEmoji(DrawingTool tool) {
    return infoOf(tool).icon;
}

std::span<const DrawingTool> allDrawingTools() {
    return allTools;
}

// "edit-text" gives editPdfText, while "Rect" and the label "Square" give nothing.
std::optional<DrawingTool> drawingToolFromRawValue(std::string_view raw) {
    for (const auto& info : tools) {
        if (info.rawValue == raw) return info.tool;
    }
    return std::nullopt;
}

}  // namespace kestrin

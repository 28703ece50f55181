// The small value types the editor's parts share: which element is selected, an element's
// centre and half extents, the alignment guide, and page-coordinate points and sizes.
// Everything is in page coordinates (page image points, origin top-left, y down) unless a name
// says canvas.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/GraphicsContext.h"

namespace kestrin::editor {

// A point in page coordinates: what markups are stored and drawn in.
using PagePoint = render::Point;
// A point on the canvas, in canvas points (the screen's view of the page): where fingers and
// the mouse are. ViewTransform turns one into the other.
struct CanvasPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const CanvasPoint&, const CanvasPoint&) = default;
};
// A width and height, in canvas points unless said otherwise.
using SizeValue = render::Size;

// The kinds of element the editor selects, moves and deletes.
enum class ElementKind { shape, pin, text };

// "shape", "pin" or "text".
std::string_view elementKindName(ElementKind kind);

// One element of the current page: its kind and its list index. Only an index: every reader
// checks it against the list again.
struct SelectedElementRef {
    ElementKind kind = ElementKind::shape;
    std::int64_t index = 0;
    friend bool operator==(const SelectedElementRef&, const SelectedElementRef&) = default;
};

struct ElementGeometry {
    double cx = 0;
    double cy = 0;
    double halfW = 0;
    double halfH = 0;
    friend bool operator==(const ElementGeometry&, const ElementGeometry&) = default;
};

struct SmartAlignmentGuide {
    bool isHorizontalLevel = false;
    bool isSnapped = false;
    double refCx = 0;
    double refCy = 0;
    double refBottomY = 0;
    double refRightX = 0;
    double targetCx = 0;
    double targetCy = 0;
    double targetLeftX = 0;
    double targetTopY = 0;
    double targetBottomY = 0;
    double targetRightX = 0;
    double distancePx = 0;
    std::vector<ElementGeometry> alignedPeers;
    friend bool operator==(const SmartAlignmentGuide&, const SmartAlignmentGuide&) = default;
};

}  // namespace kestrin::editor

/*
 * Works out the shape to show while a drawing gesture is still under way, without changing the
 * state. isShapeInProgress decides whether there is one, and previewShape relies on its answer
 * before it reads the optional drag points. Freehand strokes and dragged shapes take the current
 * drawing style, while measure paths and scale regions come from their own preview functions.
 */
#include "editor/ShapeInProgress.h"

#include "editor/EditorDocument.h"
#include "editor/Gestures.h"
#include "editor/LineLoops.h"
#include "editor/MeasureTools.h"

namespace kestrin::editor {
namespace {

ShapeAnnotation styled(const EditorState& state, ShapeAnnotation shape) {
    shape.color = state.style.drawColorHex;
    shape.fill = state.style.fillShape;
    shape.lineWidth = state.style.lineWidthPx;
    shape.lineStyle = lineStyleField(state.style.lineStyle);
    return shape;
}

ShapeAnnotation segment(DrawingTool tool, PagePoint start, PagePoint end) {
    ShapeAnnotation shape;
    shape.type = std::string(rawValue(tool));
    shape.x = start.x;
    shape.y = start.y;
    shape.x2 = end.x;
    shape.y2 = end.y;
    return shape;
}

}  // namespace

bool isShapeInProgress(const EditorState& state) {
    // Path and region tools are answered first because the drag and selection tests below do not
    // apply to them. A measure path counts from its first point.
    if (isMeasurePathTool(state.style.activeTool)) return !state.measure.pathPoints.empty();
    if (state.style.activeTool == DrawingTool::scaleRegion) {
        return regionDragPreview(state).has_value();
    }
    if (!state.gesture.dragStartCanvasPt || !state.gesture.dragCurrentCanvasPt ||
        state.selection.selectedElement) {
        return false;
    }
    if (state.style.activeTool == DrawingTool::pen)
        return state.gesture.activePenPoints.size() >= 2;
    return isShapeTool(state.style.activeTool);
}

std::optional<ShapeInProgress> previewShape(const EditorState& state) {
    if (!isShapeInProgress(state)) return std::nullopt;
    const DrawingTool tool = state.style.activeTool;
    if (isMeasurePathTool(tool)) {
        // The current drag point may be absent here; it is passed on as an optional.
        auto path = measurePathPreview(state, state.gesture.dragCurrentCanvasPt);
        if (!path) return std::nullopt;
        return ShapeInProgress{std::move(*path), {}};
    }
    if (tool == DrawingTool::scaleRegion) return ShapeInProgress{*regionDragPreview(state), {}};
    if (tool == DrawingTool::pen) {
        ShapeAnnotation pen;
        pen.type = "pen";
        pen.points = state.gesture.activePenPoints;
        pen = styled(state, std::move(pen));
        // Must follow styled, which would overwrite it with the fill setting.
        pen.fill = false;
        return ShapeInProgress{std::move(pen), {}};
    }
    // Both points are set, since isShapeInProgress has returned false without them.
    const PagePoint start = *state.gesture.dragStartCanvasPt;
    const PagePoint current = *state.gesture.dragCurrentCanvasPt;
    // A calibration line follows the pointer exactly, with no loop closing or snapping.
    if (tool != DrawingTool::line || state.prompts.isCalibratingScale) {
        return ShapeInProgress{styled(state, segment(tool, start, current)), {}};
    }
    const auto& shapes = activePageView(state).shapes;
    // Closing a loop is tried before snapping and with the unsnapped point. When it succeeds, the
    // result is a polygon together with the indexes of the lines it is made from.
    if (auto loop = findClosableLineLoop(shapes, start, current, kLineLoopCornerTolerance,
                                         kLineLoopCloseTolerance, kNoExcludedShape)) {
        return ShapeInProgress{styled(state, polygonThrough(loop->vertices)),
                               std::move(loop->shapeIndices)};
    }
    // With no endpoint within reach, the line ends at the pointer.
    const PagePoint end =
        findNearestLineEndpoint(shapes, current, kLineSnapDistance, start).value_or(current);
    return ShapeInProgress{styled(state, segment(tool, start, end)), {}};
}

}  // namespace kestrin::editor

/*
 * Turns clicks and drags with the measuring tools into shapes on the page. A click reaches
 * measureDragEnded, which adds to the path in state.measure.pathPoints or, when it repeats the
 * last point, hands over to finishMeasurePath. Points stay in that list until the path ends, so a
 * finished path changes the page once. The stored shape and the preview both come from pathShape
 * and therefore look alike. A dragged region takes another way and is passed to scaleRegionDrawn.
 */
#include "editor/MeasureTools.h"

#include <cmath>

#include "editor/EditorDocument.h"
#include "editor/ScaleSetting.h"

namespace kestrin::editor {
namespace {

std::size_t pointsNeeded(DrawingTool tool) {
    return tool == DrawingTool::measureArea ? 3 : 2;
}

ShapeAnnotation pathShape(const EditorState& state, std::vector<Point2D> points) {
    ShapeAnnotation shape;
    const bool area = state.style.activeTool == DrawingTool::measureArea;
    shape.type = area ? "polygon" : "line";
    // The points must not be empty, and both ends are read before the list is moved into the shape
    // below.
    shape.x = points.front().x;
    shape.y = points.front().y;
    shape.x2 = points.back().x;
    shape.y2 = points.back().y;
    shape.points = std::move(points);
    shape.color = state.style.drawColorHex;
    shape.lineWidth = state.style.lineWidthPx;
    shape.fill = area && state.style.fillShape;
    shape.isClosed = area;
    return shape;
}

bool samePlace(const Point2D& a, PagePoint b, double canvasPerPage) {
    // The page distance is scaled to canvas points, so the reach feels the same at each zoom: at 2
    // canvas points per page unit a click 3 units away still finishes the path, at 0.5 one 12
    // units away does.
    return std::hypot(a.x - b.x, a.y - b.y) * canvasPerPage <= kFinishClickDistance;
}

}  // namespace

bool isMeasurePathTool(DrawingTool tool) {
    return tool == DrawingTool::measureLength || tool == DrawingTool::measureArea;
}

bool showsScaleRegions(const EditorState& state) {
    const DrawingTool tool = state.style.activeTool;
    return isMeasurePathTool(tool) || tool == DrawingTool::scaleRegion ||
           tool == DrawingTool::ruler;
}

bool measureDragEnded(EditorState& state, EditorHost& host, PagePoint start, PagePoint at,
                      bool moved, double canvasPerPage) {
    const DrawingTool tool = state.style.activeTool;
    if (tool == DrawingTool::scaleRegion) {
        // A plain click draws no rectangle but still counts as handled.
        if (!moved) return true;
        ScaleRegion rect;
        // The drag may run in any direction: from (50, 80) to (10, 20) gives x 10, y 20, x2 50, y2
        // 80.
        rect.x = std::min(start.x, at.x);
        rect.y = std::min(start.y, at.y);
        rect.x2 = std::max(start.x, at.x);
        rect.y2 = std::max(start.y, at.y);
        scaleRegionDrawn(state, rect);
        return true;
    }
    if (!isMeasurePathTool(tool)) return false;
    auto& points = state.measure.pathPoints;
    // The finishing click is not added as a point. If the path has only one point, clicking it
    // again drops the path, because finishMeasurePath finds too few.
    if (!points.empty() && samePlace(points.back(), at, canvasPerPage)) {
        finishMeasurePath(state, host);
        return true;
    }
    points.push_back({at.x, at.y});
    return true;
}

bool finishMeasurePath(EditorState& state, EditorHost& host) {
    auto& points = state.measure.pathPoints;
    if (points.empty()) return false;
    const DrawingTool tool = state.style.activeTool;
    // A path left over after a switch to another kind of tool is dropped here too; the result is
    // still true, because a path was ended.
    if (!isMeasurePathTool(tool) || points.size() < pointsNeeded(tool)) {
        points.clear();
        return true;
    }
    ShapeAnnotation shape = pathShape(state, std::move(points));
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before the next
    // path starts.
    points.clear();
    shape.userId = host.currentUserId();
    pushUndoSnapshot(state);
    PageAnnotations page = activePageAnnotations(state);
    page.shapes.push_back(std::move(shape));
    // The new shape is the last one: with 4 shapes before, the size is now 5 and the index 4.
    const auto index = static_cast<std::int64_t>(page.shapes.size()) - 1;
    storePage(state, std::move(page));
    state.selection.selectedElement = SelectedElementRef{ElementKind::shape, index};
    state.selection.selectionManipMode = SelectionManipMode::move;
    return true;
}

bool cancelMeasurePath(EditorState& state) {
    if (state.measure.pathPoints.empty()) return false;
    state.measure.pathPoints.clear();
    return true;
}

std::optional<ShapeAnnotation> measurePathPreview(const EditorState& state,
                                                  std::optional<PagePoint> next) {
    if (!isMeasurePathTool(state.style.activeTool) || state.measure.pathPoints.empty()) {
        return std::nullopt;
    }
    std::vector<Point2D> points = state.measure.pathPoints;
    if (next) points.push_back({next->x, next->y});
    // A single point is doubled, giving a line of no length instead of a shape with one end.
    if (points.size() < 2) {
        points.push_back(points.back());
    }
    return pathShape(state, std::move(points));
}

std::optional<ShapeAnnotation> regionDragPreview(const EditorState& state) {
    // Nothing shows until the drag has passed the slop, so a click does not flash a rectangle.
    if (state.style.activeTool != DrawingTool::scaleRegion || !state.gesture.dragStartCanvasPt ||
        !state.gesture.dragCurrentCanvasPt || !state.gesture.hasPassedSlop) {
        return std::nullopt;
    }
    ShapeAnnotation shape;
    shape.type = "rect";
    shape.x = state.gesture.dragStartCanvasPt->x;
    shape.y = state.gesture.dragStartCanvasPt->y;
    shape.x2 = state.gesture.dragCurrentCanvasPt->x;
    shape.y2 = state.gesture.dragCurrentCanvasPt->y;
    shape.color = "#5856d6";
    shape.lineWidth = 2;
    return shape;
}

}  // namespace kestrin::editor

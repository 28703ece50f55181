/*
 * Paints the editor's canvas as a numbered sequence: the page image at position 0, then shapes,
 * the preview of the shape being drawn, texts and pins. drawCanvasRange paints a stretch of that
 * sequence, and the guide and selection outline go over it as a separate overlay. Both passes
 * apply the same view transform, so the element painters work in page coordinates.
 * liveCanvasPositions and sameCanvasRange use the same numbering to tell which positions belong to
 * the current edit and whether two pages match over a stretch.
 */
#include "render/CanvasRenderer.h"

#include <algorithm>
#include <cmath>

#include "editor/EditorDocument.h"
#include "editor/ElementGeometry.h"
#include "editor/Gestures.h"
#include "editor/LineLoops.h"
#include "editor/SmartSnap.h"
#include "model/PinCatalog.h"
#include "render/AnnotationPainter.h"
#include "render/HexColor.h"

namespace kestrin::render {
namespace {

using editor::EditorState;
using editor::PagePoint;

constexpr double kDegrees = M_PI / 180.0;
constexpr double kShapeFillOpacity = 0.32;
constexpr double kPolygonFillOpacity = 0.38;
constexpr double kTextBackgroundOpacity = 0.92;
const std::vector<double> kDashes{8, 5};

// Moves the origin to the centre, rotates and moves back, so the centre stays put. The change
// lasts until the caller's restore(). The negated comparison skips turns of up to 0.01 degree
// either way, and NaN.
void turnAbout(GraphicsContext& cg, PagePoint centre, double degrees) {
    if (!(std::fabs(degrees) > 0.01)) return;
    cg.translate(centre.x, centre.y);
    cg.rotate(degrees * kDegrees);
    cg.translate(-centre.x, -centre.y);
}

// parseHexColor would turn "transparent" or an empty string into its fallback colour, so both must
// be ruled out before a background is painted.
bool hasBackground(const std::optional<std::string>& bg) {
    return bg && !bg->empty() && *bg != "transparent";
}

// The two stored points may come in either order. From (50, 40) to (10, 90) gives x 10, y 40,
// width 40 and height 50.
Rect cornerBox(const ShapeAnnotation& s) {
    return {std::min(s.x, s.x2), std::min(s.y, s.y2), std::fabs(s.x2 - s.x), std::fabs(s.y2 - s.y)};
}

// Leaves the path ready for one fill or stroke, which consumes it, so a caller wanting both builds
// it twice. `points` must not be empty.
void pathThrough(GraphicsContext& cg, const std::vector<Point2D>& points, bool closed) {
    cg.beginPath();
    cg.moveTo(points.front().x, points.front().y);
    for (std::size_t i = 1; i < points.size(); ++i) cg.lineTo(points[i].x, points[i].y);
    if (closed) cg.closePath();
}

// Builds a temporary shape from the drag and paints it with drawShape, like a stored one.
// isPreviewDrawn must come first, as it ensures that both drag points exist.
void drawPreview(GraphicsContext& cg, const EditorState& state,
                 const std::vector<ShapeAnnotation>& shapes) {
    if (!isPreviewDrawn(state)) return;
    const PagePoint start = *state.dragStartCanvasPt;
    PagePoint current = *state.dragCurrentCanvasPt;
    const DrawingTool tool = state.activeTool;
    ShapeAnnotation preview;
    if (tool == DrawingTool::pen) {
        if (state.activePenPoints.size() < 2) return;
        preview.type = "pen";
        preview.points = state.activePenPoints;
    } else if (editor::isShapeTool(tool)) {
        const bool snapsLines = tool == DrawingTool::line && !state.isCalibratingScale;
        std::optional<editor::ClosableLineLoop> loop;
        if (snapsLines) {
            loop = editor::findClosableLineLoop(
                shapes, start, current, editor::kLineLoopCornerTolerance,
                editor::kLineLoopCloseTolerance, editor::kNoExcludedShape);
        }
        // A found loop replaces the dragged line with the polygon through its corners. Otherwise
        // the line's end moves to a nearby line endpoint, or stays where it is if none is found.
        if (loop) {
            preview = editor::polygonThrough(loop->vertices);
        } else {
            if (snapsLines) {
                current = editor::findNearestLineEndpoint(shapes, current,
                                                          editor::kLineSnapDistance, start)
                              .value_or(current);
            }
            preview.type = std::string(rawValue(tool));
            preview.x = start.x;
            preview.y = start.y;
            preview.x2 = current.x;
            preview.y2 = current.y;
        }
    } else {
        return;
    }
    // Set after the branches because polygonThrough replaces the whole preview. The stored width
    // stays as it is, since drawShape reads it to decide on a polygon's outline; only the stroking
    // width is raised to 1.5.
    preview.color = state.drawColorHex;
    preview.fill = state.fillShape;
    preview.lineWidth = state.lineWidthPx;
    cg.save();
    drawShape(cg, preview, parseHexColor(preview.color), std::max(state.lineWidthPx, 1.5),
              {(preview.x + preview.x2) / 2, (preview.y + preview.y2) / 2});
    cg.restore();
}

// Box and glyphs are centred on the same point and turn together. The state's rotation angle is
// taken off the text's own: a text at 30 under an angle of 90 turns by -60 degrees.
void drawText(GraphicsContext& cg, const EditorState& state, const TextAnnotation& text,
              bool selected) {
    const Rect box = editor::computeTextWorldRect(text, cg);
    const PagePoint centre{box.x + box.width / 2, box.y + box.height / 2};
    cg.save();
    turnAbout(cg, centre, static_cast<double>(text.rotation) - state.rotationAngle);
    const double radius = std::max(static_cast<double>(text.fontSize) * 0.25, 4.0);
    if (hasBackground(text.bgColor)) {
        cg.setFillColor(parseHexColor(*text.bgColor).withAlpha(kTextBackgroundOpacity));
        cg.fillRoundedRect(box, radius);
    }
    // A selected text gets no border of its own, because drawSelection outlines it without padding
    // and the two lines would compete.
    if (text.hasBorder && !selected) {
        const std::string& border =
            text.borderColor && !text.borderColor->empty() ? *text.borderColor : text.color;
        cg.setStrokeColor(parseHexColor(border));
        cg.setLineWidth(std::max(text.borderWidth, 1.0));
        cg.strokeRoundedRect(box, radius);
    }
    const Font font{std::max(static_cast<double>(text.fontSize), 8.0), FontWeight::bold};
    const Size size = cg.measureText(text.text, font);
    cg.drawText(text.text, {centre.x - size.width / 2, centre.y - size.height / 2}, font,
                parseHexColor(text.color), std::nullopt);
    cg.restore();
}

// Symbol and caption share one factor of at least 0.5. At scale 1 the symbol has size 22 and the
// size 10 caption is centred 22 units above the pin's point; at scale 0.2 these become 11, 5 and
// 11.
void drawPin(GraphicsContext& cg, const PinAnnotation& pin) {
    const double k = std::max(pin.scale, 0.5);
    cg.save();
    turnAbout(cg, {pin.x, pin.y}, pin.rotation);
    const Font symbolFont{22 * k, FontWeight::regular};
    const std::string& symbol = PinCatalog::resolveEmoji(pin.baseType);
    const Size symbolSize = cg.measureText(symbol, symbolFont);
    cg.drawText(symbol, {pin.x - symbolSize.width / 2, pin.y - symbolSize.height / 2}, symbolFont,
                Color::black(), std::nullopt);
    if (!pin.type.empty()) {
        const Font captionFont{10 * k, FontWeight::bold};
        const Size captionSize = cg.measureText(pin.type, captionFont);
        cg.drawText(pin.type,
                    {pin.x - captionSize.width / 2, pin.y - 22 * k - captionSize.height / 2},
                    captionFont, Color::black(), std::nullopt);
    }
    cg.restore();
}

// A guide held in the state wins. Otherwise one is computed for the selected element at its
// present centre, with the resting tolerances; without a geometry or type key there is no guide.
std::optional<editor::SmartAlignmentGuide> guideToDraw(const EditorState& state,
                                                       const PageAnnotations& page,
                                                       const TextMeasurer& measurer) {
    if (state.smartAlignmentGuide) return state.smartAlignmentGuide;
    if (!state.selectedElement) return std::nullopt;
    const auto geometry = editor::getElementGeometry(page, *state.selectedElement, measurer);
    const auto key = editor::elementTypeKey(page, *state.selectedElement);
    if (!geometry || !key) return std::nullopt;
    return editor::computeSmartSnap(page, *key, state.selectedElement, geometry->cx, geometry->cy,
                                    geometry->halfW, geometry->halfH, editor::kRestingSnapTolerance,
                                    editor::kRestingGuideTolerance, measurer)
        .guide;
}

void dot(GraphicsContext& cg, double x, double y) {
    cg.fillEllipse({x - 3.5, y - 3.5, 7, 7});
}

void segment(GraphicsContext& cg, double x1, double y1, double x2, double y2) {
    cg.beginPath();
    cg.moveTo(x1, y1);
    cg.lineTo(x2, y2);
    cg.strokePath();
}

// Draws a dashed line beside the aligned elements, a solid tick from each element to it and a dot
// where they meet. The line is horizontal and below the boxes when isHorizontalLevel is set, else
// vertical and to their right.
void drawGuide(GraphicsContext& cg, const editor::SmartAlignmentGuide& guide) {
    std::vector<editor::ElementGeometry> peers = guide.alignedPeers;
    // Without peers, the guide's reference values form the only one. Its half width is at least
    // 12: centre 100 and right edge 105 give 12, not 5.
    if (peers.empty()) {
        peers.push_back({guide.refCx, guide.refCy, std::max(guide.refRightX - guide.refCx, 12.0),
                         guide.refBottomY - guide.refCy});
    }
    const Color color = guide.isSnapped ? kGuideSnappedColor : kGuideLooseColor;
    cg.save();
    cg.setStrokeColor(color);
    cg.setFillColor(color);
    cg.setLineCap(LineCap::butt);
    cg.setLineJoin(LineJoin::miter);
    cg.setMiterLimit(10);
    if (!guide.isHorizontalLevel) {
        // Gathers the extent of target and peers so that the line clears every box. A targetTopY
        // of 0 counts as not set and becomes 16 above the target's centre.
        double right = guide.targetRightX,
               top = guide.targetTopY != 0 ? guide.targetTopY : guide.targetCy - 16;
        double bottom = guide.targetBottomY;
        for (const auto& p : peers) {
            right = std::max(right, p.cx + p.halfW);
            top = std::min(top, p.cy - p.halfH);
            bottom = std::max(bottom, p.cy + p.halfH);
        }
        // With the target's right edge at 200 and a single peer's at 230, the line stands at 240;
        // the ticks start at 202 and 232 and both end at 244.
        const double lineX = right + 10;
        cg.setLineWidth(2.2);
        cg.setLineDash(kDashes, 0);
        segment(cg, lineX, top - 12, lineX, bottom + 12);
        cg.setLineDash({}, 0);
        cg.setLineWidth(1.8);
        for (const auto& p : peers) segment(cg, p.cx + p.halfW + 2, p.cy, lineX + 4, p.cy);
        segment(cg, guide.targetRightX + 2, guide.targetCy, lineX + 4, guide.targetCy);
        for (const auto& p : peers) dot(cg, lineX, p.cy);
        dot(cg, lineX, guide.targetCy);
    } else {
        double bottom = guide.targetBottomY;
        double left = guide.targetLeftX != 0 ? guide.targetLeftX : guide.targetCx - 16;
        double right = guide.targetRightX;
        for (const auto& p : peers) {
            bottom = std::max(bottom, p.cy + p.halfH);
            left = std::min(left, p.cx - p.halfW);
            right = std::max(right, p.cx + p.halfW);
        }
        const double lineY = bottom + 10;
        cg.setLineWidth(2.2);
        cg.setLineDash(kDashes, 0);
        segment(cg, left - 12, lineY, right + 12, lineY);
        cg.setLineDash({}, 0);
        cg.setLineWidth(1.8);
        for (const auto& p : peers) segment(cg, p.cx, p.cy + p.halfH + 2, p.cx, lineY + 4);
        segment(cg, guide.targetCx, guide.targetBottomY + 2, guide.targetCx, lineY + 4);
        for (const auto& p : peers) dot(cg, p.cx, lineY);
        dot(cg, guide.targetCx, lineY);
    }
    cg.restore();
}

Color selectionColor(SelectionManipMode mode) {
    switch (mode) {
        case SelectionManipMode::resize:
            return kSelectionResizeColor;
        case SelectionManipMode::rotate:
            return kSelectionRotateColor;
        case SelectionManipMode::move:
            break;
    }
    return kSelectionMoveColor;
}

// Works in a frame turned with the element, so outline, handles and knob follow its rotation. The
// indexing below relies on the early return when the reference gives no geometry.
void drawSelection(GraphicsContext& cg, const EditorState& state, const PageAnnotations& page) {
    if (!state.selectedElement) return;
    const auto& selected = *state.selectedElement;
    const auto geometry = editor::getElementGeometry(page, selected, cg);
    if (!geometry) return;
    const bool isText = selected.type == "text";
    // A text's outline hugs its box; others get 8 units on each side. Centre (100, 50) with half
    // sizes 20 and 10 gives x 72, y 32, width 56, height 36.
    const double pad = isText ? 0 : 8;
    const Rect box{geometry->cx - geometry->halfW - pad, geometry->cy - geometry->halfH - pad,
                   2 * (geometry->halfW + pad), 2 * (geometry->halfH + pad)};
    double angle = 0;
    const auto index = static_cast<std::size_t>(selected.index);
    if (selected.type == "shape") angle = page.shapes[index].rotation;
    if (isText) angle = static_cast<double>(page.texts[index].rotation) - state.rotationAngle;
    if (selected.type == "pin") angle = page.pins[index].rotation - state.rotationAngle;
    const SelectionManipMode mode = state.selectionManipMode;
    const Color color = selectionColor(mode);

    cg.save();
    turnAbout(cg, {geometry->cx, geometry->cy}, angle);
    cg.setStrokeColor(color);
    cg.setLineWidth(2.5);
    cg.setLineCap(LineCap::butt);
    cg.setLineJoin(LineJoin::miter);
    cg.setMiterLimit(10);
    // Solid only for a text in move mode, dashed otherwise.
    if (!(isText && mode == SelectionManipMode::move)) cg.setLineDash(kDashes, 0);
    cg.strokeRoundedRect(box, isText ? 6 : 2);
    cg.setLineDash({}, 0);
    const double handle = mode == SelectionManipMode::resize ? 7 : 5.5;
    for (const double x : {box.x, box.x + box.width}) {
        for (const double y : {box.y, box.y + box.height}) {
            const Rect circle{x - handle, y - handle, 2 * handle, 2 * handle};
            cg.setFillColor(Color::white());
            cg.fillEllipse(circle);
            cg.strokeEllipse(circle);
        }
    }
    // The knob is centred 26 above the outline's top edge. It comes after the handles because it
    // switches the stroke colour to white, which would otherwise colour their rings.
    if (mode == SelectionManipMode::rotate) {
        segment(cg, geometry->cx, box.y, geometry->cx, box.y - 26);
        const Rect knob{geometry->cx - 8, box.y - 26 - 8, 16, 16};
        cg.setFillColor(color);
        cg.fillEllipse(knob);
        cg.setStrokeColor(Color::white());
        cg.setLineWidth(2);
        cg.strokeEllipse(knob);
    }
    cg.restore();
}

}  // namespace

// Serves stored shapes and the preview alike. A type without a branch here, or a point list that
// is too short, paints nothing.
void drawShape(GraphicsContext& cg, const ShapeAnnotation& shape, const Color& color, double width,
               PagePoint centre) {
    cg.save();
    cg.setStrokeColor(color);
    cg.setLineWidth(width);
    cg.setLineCap(LineCap::butt);
    cg.setLineJoin(LineJoin::miter);
    const bool isPen = shape.type == "pen";
    if (!isPen) turnAbout(cg, centre, shape.rotation);
    const Rect box = cornerBox(shape);
    // Filling first keeps the translucent fill from tinting the inner half of the outline. The
    // steps are callables because a filled path is consumed and must be built again for the
    // stroke.
    const auto fillThenStroke = [&](auto fill, auto stroke) {
        if (shape.fill) {
            cg.setFillColor(color.withAlpha(kShapeFillOpacity));
            fill();
        }
        stroke();
    };
    if (isPen) {
        if (shape.points && shape.points->size() >= 2) {
            pathThrough(cg, *shape.points, false);
            cg.strokePath();
        }
    } else if (shape.type == "polygon") {
        if (shape.points && shape.points->size() >= 3) {
            if (shape.fill) {
                cg.setFillColor(color.withAlpha(kPolygonFillOpacity));
                pathThrough(cg, *shape.points, true);
                cg.fillPath();
            }
            // Tests the stored width, not `width`, which this file's callers raise to at least
            // 1.5: a stored 0 leaves no outline.
            if (shape.lineWidth > 0) {
                pathThrough(cg, *shape.points, true);
                cg.strokePath();
            }
        }
    } else if (shape.type == "line" || shape.type == "ruler" || shape.type == "arrow") {
        segment(cg, shape.x, shape.y, shape.x2, shape.y2);
        if (shape.type == "arrow") {
            // The head is two strokes running back from the tip at 30 degrees to the shaft. From
            // (0, 0) to (100, 0) at width 5 their length is 19, ending near (83.5, 9.5) and (83.5,
            // -9.5). At width 2 the minimum of 12 applies.
            const double length = std::max(width * 3.8, 12.0);
            const double theta = std::atan2(shape.y2 - shape.y, shape.x2 - shape.x);
            for (const double side : {-30.0, 30.0}) {
                segment(cg, shape.x2, shape.y2,
                        shape.x2 - length * std::cos(theta + side * kDegrees),
                        shape.y2 - length * std::sin(theta + side * kDegrees));
            }
        }
    } else if (shape.type == "rect") {
        fillThenStroke([&] { cg.fillRect(box); }, [&] { cg.strokeRect(box); });
    } else if (shape.type == "circle") {
        fillThenStroke([&] { cg.fillEllipse(box); }, [&] { cg.strokeEllipse(box); });
    } else if (shape.type == "triangle") {
        const auto corners = triangleCorners(box, shape.orientation);
        const std::vector<Point2D> points{{corners[0].x, corners[0].y},
                                          {corners[1].x, corners[1].y},
                                          {corners[2].x, corners[2].y}};
        fillThenStroke(
            [&] {
                pathThrough(cg, points, true);
                cg.fillPath();
            },
            [&] {
                pathThrough(cg, points, true);
                cg.strokePath();
            });
    }
    cg.restore();
}

// Two shapes, one text and one pin give image 0, shapes 1 and 2, preview 3, text 4 and pin 5.
// Adding or removing a shape shifts all that follows, so positions hold only for the counts they
// came from.
CanvasSequence canvasSequence(const PageAnnotations& page) {
    return {page.shapes.size(), page.texts.size(), page.pins.size()};
}

// A selected element rules the preview out. The pen also needs two recorded points, since one
// makes no stroke.
bool isPreviewDrawn(const EditorState& state) {
    if (!state.dragStartCanvasPt || !state.dragCurrentCanvasPt || state.selectedElement) {
        return false;
    }
    if (state.activeTool == DrawingTool::pen) return state.activePenPoints.size() >= 2;
    return editor::isShapeTool(state.activeTool);
}

// Returns the position of the selected element or of the preview, not both, as isPreviewDrawn
// refuses while an element is selected. An index outside its list adds nothing.
std::vector<std::size_t> liveCanvasPositions(const EditorState& state) {
    const CanvasSequence sequence = canvasSequence(editor::activePageView(state));
    std::vector<std::size_t> positions;
    if (state.selectedElement && state.selectedElement->index >= 0) {
        const auto index = static_cast<std::size_t>(state.selectedElement->index);
        const std::string& type = state.selectedElement->type;
        if (type == "shape" && index < sequence.shapes) {
            positions.push_back(sequence.shapePosition(index));
        } else if (type == "text" && index < sequence.texts) {
            positions.push_back(sequence.textPosition(index));
        } else if (type == "pin" && index < sequence.pins) {
            positions.push_back(sequence.pinPosition(index));
        }
    }
    if (isPreviewDrawn(state)) positions.push_back(sequence.previewPosition());
    std::sort(positions.begin(), positions.end());
    return positions;
}

// Paints positions from `begin` up to but not including `end`, which is cut to the sequence's
// size. Each call applies the view transform and undoes it, so adjoining stretches painted in
// order give the same picture as one call.
void drawCanvasRange(GraphicsContext& cg, const EditorState& state, editor::SizeValue canvas,
                     std::size_t begin, std::size_t end) {
    const PageAnnotations& page = editor::activePageView(state);
    const CanvasSequence sequence = canvasSequence(page);
    end = std::min(end, sequence.size());
    if (begin >= end) return;
    const editor::ViewTransform view = editor::computeViewTransform(state, canvas);
    cg.save();
    cg.translate(view.originX, view.originY);
    cg.scale(view.scale, view.scale);
    for (std::size_t position = begin; position < end; ++position) {
        if (position == 0) {
            const editor::SizeValue size = editor::pageSize(state);
            if (state.pageImage) cg.drawImage(*state.pageImage, {0, 0, size.width, size.height});
        } else if (position < sequence.previewPosition()) {
            const ShapeAnnotation& shape = page.shapes[position - 1];
            drawShape(cg, shape, parseHexColor(shape.color), std::max(shape.lineWidth, 1.5),
                      {(shape.x + shape.x2) / 2, (shape.y + shape.y2) / 2});
        } else if (position == sequence.previewPosition()) {
            drawPreview(cg, state, page.shapes);
        } else if (position < sequence.pinPosition(0)) {
            const std::size_t i = position - sequence.textPosition(0);
            // drawText omits the border for this one, so a text's look depends on the selection as
            // well as on the page.
            const bool selected =
                state.selectedElement &&
                *state.selectedElement ==
                    editor::SelectedElementRef{"text", static_cast<std::int64_t>(i)};
            drawText(cg, state, page.texts[i], selected);
        } else {
            drawPin(cg, page.pins[position - sequence.pinPosition(0)]);
        }
    }
    cg.restore();
}

// Goes after the sequence so that it lies on top, with the selection over the guide. Line widths
// are in page units: 2.5 at view scale 2 covers 5 canvas units.
void drawCanvasOverlay(GraphicsContext& cg, const EditorState& state, editor::SizeValue canvas) {
    const editor::ViewTransform view = editor::computeViewTransform(state, canvas);
    const PageAnnotations& page = editor::activePageView(state);
    cg.save();
    cg.translate(view.originX, view.originY);
    cg.scale(view.scale, view.scale);
    if (const auto guide = guideToDraw(state, page, cg)) drawGuide(cg, *guide);
    drawSelection(cg, state, page);
    cg.restore();
}

void drawCanvas(GraphicsContext& cg, const EditorState& state, editor::SizeValue canvas) {
    drawCanvasRange(cg, state, canvas, 0, canvasSequence(editor::activePageView(state)).size());
    drawCanvasOverlay(cg, state, canvas);
}

// Different counts give false even if the change lies outside the stretch, because a position
// could then mean another element. The image and the preview are not compared, nor are the
// selection and rotation angle that drawText uses, so a caller must check those separately.
bool sameCanvasRange(const PageAnnotations& a, const PageAnnotations& b, std::size_t begin,
                     std::size_t end) {
    const CanvasSequence sequence = canvasSequence(a);
    if (!(sequence == canvasSequence(b))) return false;
    end = std::min(end, sequence.size());
    for (std::size_t position = std::max<std::size_t>(begin, 1); position < end; ++position) {
        if (position < sequence.previewPosition()) {
            if (!(a.shapes[position - 1] == b.shapes[position - 1])) return false;
        } else if (position == sequence.previewPosition()) {
            continue;
        } else if (position < sequence.pinPosition(0)) {
            const std::size_t i = position - sequence.textPosition(0);
            if (!(a.texts[i] == b.texts[i])) return false;
        } else {
            const std::size_t i = position - sequence.pinPosition(0);
            if (!(a.pins[i] == b.pins[i])) return false;
        }
    }
    return true;
}

}  // namespace kestrin::render

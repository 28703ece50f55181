/*
 * Turns one drag event into a changed element on the current page. A drag needs
 * captureInitialSelectedSnapshot first: applyManipulationDrag changes an element only when the
 * snapshot of its kind exists. It then works on a copy of the page, looks the element up by index,
 * computes the result from the snapshot with the helper for that kind and mode, and stores the
 * page at the end. The helpers write to a separate output, so a result that is not finite can be
 * dropped whole. Moving also writes the alignment guide into the selection state.
 */
#include "editor/Manipulation.h"

#include <algorithm>
#include <cmath>

#include "editor/EditorDocument.h"
#include "editor/ElementAt.h"
#include "editor/ElementGeometry.h"
#include "editor/SmartSnap.h"
#include "measuring/ShapeLengths.h"
#include "render/MarkupBoxes.h"

namespace kestrin::editor {
namespace {

double distance(PagePoint a, PagePoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The angle lies between -180 and 180 and jumps where the two meet; rotatedBy takes the difference
// of two such angles and reduces it modulo 360, which removes the jump.
double directionDegrees(PagePoint from, PagePoint to) {
    return std::atan2(to.y - from.y, to.x - from.x) * 180.0 / M_PI;
}

PagePoint centreOf(const render::Rect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// Snapping works on the centre of the box, and the correction it gives is then added to the
// displacement of both corners and of the points, so the shape keeps its size. With a centre at
// 100, dx 30 and a snapped centre of 132, the raw centre is 130, ex is 2 and every x grows by 32.
void moveShape(EditorState& state, const EditorHost& host, const PageAnnotations& page,
               const SelectedElementRef& sel, const ShapeAnnotation& s, double dx, double dy,
               ShapeAnnotation& out) {
    // Shapes with points are placed by their points' box; the stored corners follow along.
    const ElementGeometry box = shapeGeometry(s, 0);
    const double rawCx = box.cx + dx;
    const double rawCy = box.cy + dy;
    const SmartSnapResult snap =
        computeSmartSnap(page, elementTypeKey(s), sel, rawCx, rawCy, box.halfW, box.halfH,
                         kMoveSnapTolerance, kMoveGuideTolerance, host.textMeasurer());
    // Replaced on every move event, so the guide belongs to the latest position and not to an
    // earlier one.
    state.selection.smartAlignmentGuide = snap.guide;
    const double ex = snap.cx - rawCx;
    const double ey = snap.cy - rawCy;
    out.x = s.x + dx + ex;
    out.y = s.y + dy + ey;
    out.x2 = s.x2 + dx + ex;
    out.y2 = s.y2 + dy + ey;
    if (s.points) {
        out.points = *s.points;
        for (auto& p : *out.points) {
            p.x += dx + ex;
            p.y += dy + ey;
        }
    }
}

void movePin(EditorState& state, const EditorHost& host, const PageAnnotations& page,
             const SelectedElementRef& sel, const PinAnnotation& s, double dx, double dy,
             PinAnnotation& out) {
    // A pin is snapped as a square around its own position. Scale 1 gives a half extent of 20; a
    // scale below 0.5 counts as 0.5 and gives 10.
    const double h = std::max(s.scale, kPinScaleMin) * kPinMoveHalfExtent;
    const SmartSnapResult snap =
        computeSmartSnap(page, elementTypeKey(s), sel, s.x + dx, s.y + dy, h, h, kMoveSnapTolerance,
                         kMoveGuideTolerance, host.textMeasurer());
    state.selection.smartAlignmentGuide = snap.guide;
    out.x = snap.cx;
    out.y = snap.cy;
}

// The stored x and y need not be the centre of the text's box, so the box is measured at the moved
// position, its centre is snapped, and the shift of the centre is carried back to x and y.
void moveText(EditorState& state, const EditorHost& host, const PageAnnotations& page,
              const SelectedElementRef& sel, const TextAnnotation& s, double dx, double dy,
              TextAnnotation& out) {
    TextAnnotation moved = s;
    moved.x = s.x + dx;
    moved.y = s.y + dy;
    const render::Rect box = render::textBox(moved, host.textMeasurer());
    const PagePoint raw = centreOf(box);
    // For snapping, a short or empty text counts as at least 24 wide and 18 high.
    const SmartSnapResult snap =
        computeSmartSnap(page, "text", sel, raw.x, raw.y, std::max(box.width / 2, 12.0),
                         std::max(box.height / 2, 9.0), kMoveSnapTolerance, kMoveGuideTolerance,
                         host.textMeasurer());
    state.selection.smartAlignmentGuide = snap.guide;
    out.x = moved.x + (snap.cx - raw.x);
    out.y = moved.y + (snap.cy - raw.y);
}

// Scales about the middle of the two corners by the ratio of the finger's distances from it. A
// drag from 50 to 100 units away gives f = 2, and a shape from x 10 to x 30 becomes 0 to 40.
void resizeShape(const ShapeAnnotation& s, PagePoint start, PagePoint current,
                 ShapeAnnotation& out) {
    const PagePoint q{(s.x + s.x2) / 2, (s.y + s.y2) / 2};
    // The lower bound keeps the divisor away from zero when the drag starts at the centre: from 0
    // to 30 units away counts as 30 / 10 = 3.
    const double d0 = std::max(distance(start, q), kResizeMinShapeDistance);
    const double d1 = std::max(distance(current, q), kResizeMinShapeDistance);
    const double f = std::clamp(d1 / d0, kShapeResizeMin, kShapeResizeMax);
    // The differences keep their sign, so a line drawn from right to left still has its start on
    // the right after resizing.
    out.x = q.x - f * (s.x2 - s.x) / 2;
    out.x2 = q.x + f * (s.x2 - s.x) / 2;
    out.y = q.y - f * (s.y2 - s.y) / 2;
    out.y2 = q.y + f * (s.y2 - s.y) / 2;
    // The length tool's line is drawn through its points: they scale with its ends.
    if (measuring::isPolyline(s)) {
        out.points = *s.points;
        for (Point2D& p : *out.points) {
            p.x = q.x + f * (p.x - q.x);
            p.y = q.y + f * (p.y - q.y);
        }
    }
}

// The position stays and the scale alone changes. Here the limits apply to the resulting scale and
// not to the factor: scale 1 dragged from 24 to 60 units away becomes 2.5.
void resizePin(const PinAnnotation& s, PagePoint start, PagePoint current, PinAnnotation& out) {
    const PagePoint anchor{s.x, s.y};
    const double d0 = std::max(distance(start, anchor), kResizeMinPinDistance);
    const double d1 = std::max(distance(current, anchor), kResizeMinPinDistance);
    out.scale = std::clamp(s.scale * d1 / d0, kPinScaleMin, kPinScaleMax);
}

void resizeText(const EditorHost& host, const TextAnnotation& s, PagePoint start, PagePoint current,
                TextAnnotation& out) {
    const PagePoint q = centreOf(render::textBox(s, host.textMeasurer()));
    const double d0 = std::max(distance(start, q), kResizeMinShapeDistance);
    const double d1 = std::max(distance(current, q), kResizeMinShapeDistance);
    const double f = std::clamp(d1 / d0, kTextResizeMin, kTextResizeMax);
    // The font size is a whole number, so the text grows in steps: size 20 with a factor of 1.37
    // gives 27.4 and becomes 27.
    const double size = std::clamp(std::round(static_cast<double>(s.fontSize) * f),
                                   kTextFontSizeMin, kTextFontSizeMax);
    // This has to come before the cast below, because converting NaN to an integer is undefined.
    if (!std::isfinite(size)) return;  // no finite factor: the text keeps its size
    TextAnnotation resized = s;
    resized.fontSize = static_cast<std::int64_t>(size);
    // The box is measured again at the new size, and the difference between the two centres is
    // added to the position, so the text grows and shrinks around its middle.
    const PagePoint centre = centreOf(render::textBox(resized, host.textMeasurer()));
    out.fontSize = resized.fontSize;
    out.x = s.x + (q.x - centre.x);
    out.y = s.y + (q.y - centre.y);
}

// Adds the angle the finger has swept around q. With rotation 10, a start direction of 170 and a
// current one of -170, the sum is -330, which becomes 30: a turn of 20 degrees across the jump.
double rotatedBy(double rotation, PagePoint q, PagePoint start, PagePoint current) {
    double r =
        std::fmod(rotation + directionDegrees(q, current) - directionDegrees(q, start), 360.0);
    // fmod keeps the sign of its first argument, so a negative remainder is brought into the range
    // snappedRotation expects.
    if (r < 0) r += 360;
    return snappedRotation(r);
}

}  // namespace

double snappedRotation(double degrees) {
    // The loop includes 360 so that angles just below a full turn snap as well: 357 matches 360
    // and returns 0. 42 becomes 45, while 40 is out of reach and stays. NaN matches nothing and is
    // returned as it came.
    for (double m = 0; m <= 360; m += kRotationSnapStep) {
        if (std::fabs(degrees - m) <= kRotationSnapReach) return std::fmod(m, 360.0);
    }
    return degrees;
}

// Writes the snapshot of the selected kind and leaves the other two as they were;
// applyManipulationDrag picks the snapshot by the kind of its `sel`, so the two kinds must agree.
void captureInitialSelectedSnapshot(EditorState& state) {
    if (!state.selection.selectedElement) return;
    const ElementKind kind = state.selection.selectedElement->kind;
    if (kind == ElementKind::shape) state.gesture.initialShapeSnapshot = selectedShapeObj(state);
    if (kind == ElementKind::pin) state.gesture.initialPinSnapshot = selectedPinObj(state);
    if (kind == ElementKind::text) state.gesture.initialTextSnapshot = selectedTextObj(state);
}

void applyManipulationDrag(EditorState& state, EditorHost& host, const SelectedElementRef& sel,
                           PagePoint startPt, PagePoint currPt) {
    PageAnnotations page = activePageAnnotations(state);
    const double dx = currPt.x - startPt.x;
    const double dy = currPt.y - startPt.y;
    const SelectionManipMode mode = state.selection.selectionManipMode;
    if (sel.kind == ElementKind::shape && state.gesture.initialShapeSnapshot) {
        if (ShapeAnnotation* shape = elementAt(page.shapes, sel.index)) {
            const ShapeAnnotation& s = *state.gesture.initialShapeSnapshot;
            // Starting from the snapshot puts the fields that the mode does not touch back to
            // their values at the start of the drag.
            ShapeAnnotation out = s;
            if (mode == SelectionManipMode::move) {
                moveShape(state, host, page, sel, s, dx, dy, out);
            } else if (mode == SelectionManipMode::resize) {
                resizeShape(s, startPt, currPt, out);
            } else {
                out.rotation =
                    rotatedBy(s.rotation, {(s.x + s.x2) / 2, (s.y + s.y2) / 2}, startPt, currPt);
            }
            // When the check fails, the page keeps the shape as the last accepted event left it.
            if (out.allFinite()) *shape = std::move(out);
        }
    } else if (sel.kind == ElementKind::pin && state.gesture.initialPinSnapshot) {
        if (PinAnnotation* pin = elementAt(page.pins, sel.index)) {
            const PinAnnotation& s = *state.gesture.initialPinSnapshot;
            PinAnnotation out = s;
            if (mode == SelectionManipMode::move) movePin(state, host, page, sel, s, dx, dy, out);
            if (mode == SelectionManipMode::resize) resizePin(s, startPt, currPt, out);
            // A pin in rotate mode stays as it began. A result that is not finite (coordinates
            // near the limits of a double) would make the document unwritable: keep the pin.
            if (out.allFinite()) *pin = std::move(out);
        }
    } else if (sel.kind == ElementKind::text && state.gesture.initialTextSnapshot) {
        if (TextAnnotation* text = elementAt(page.texts, sel.index)) {
            const TextAnnotation& s = *state.gesture.initialTextSnapshot;
            TextAnnotation out = s;
            if (mode == SelectionManipMode::move) {
                moveText(state, host, page, sel, s, dx, dy, out);
            } else if (mode == SelectionManipMode::resize) {
                resizeText(host, s, startPt, currPt, out);
            } else {
                const PagePoint q = centreOf(render::textBox(s, host.textMeasurer()));
                const double r = rotatedBy(static_cast<double>(s.rotation), q, startPt, currPt);
                // Texts store whole degrees, unlike shapes: 52.4 becomes 52. A result that is not
                // finite must not reach the cast, so the old rotation is kept.
                const double whole = std::fmod(std::round(r), 360.0);
                out.rotation = std::isfinite(whole) ? static_cast<std::int64_t>(whole) : s.rotation;
            }
            if (out.allFinite()) *text = std::move(out);
        }
    }
    // Reached even when no element was found or changed; the page is then stored with the content
    // it had.
    storePage(state, std::move(page));
}

}  // namespace kestrin::editor

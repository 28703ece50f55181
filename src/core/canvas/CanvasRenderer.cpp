/*
 * Draws the active page of an editor state as a numbered sequence of drawable things with a live
 * overlay on top. canvasSequence derives the numbering from the page's counts, drawCanvasRange
 * paints a run of it, and sameCanvasRun tells whether two runs hold equal elements.
 * liveCanvasPositions names the positions taken by the selection and a shape in progress.
 * drawCanvasOverlay belongs after the range, since its markers, guide and selection lie over the
 * markups. Both drawing calls apply the view themselves and restore the context, so neither
 * depends on the other's state.
 */
#include "canvas/CanvasRenderer.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "canvas/ScaleRegionFrames.h"
#include "editor/EditorDocument.h"
#include "editor/ElementGeometry.h"
#include "editor/GroupGestures.h"
#include "editor/Selection.h"
#include "editor/ShapeInProgress.h"
#include "editor/SmartSnap.h"
#include "render/PhotoMarkerPainter.h"

namespace kestrin::canvas {
namespace {

using editor::EditorState;
using editor::ElementKind;
using editor::PagePoint;
using render::LineCap;
using render::LineJoin;
using render::Rect;
using render::TextMeasurer;

const std::vector<double> kDashes{8, 5};

void drawPreview(GraphicsContext& cg, const EditorState& state) {
    if (const auto drawn = editor::previewShape(state)) {
        render::drawShape(cg, drawn->shape, canvasLook(state));
    }
}

// A guide already stored in the selection wins. Otherwise one is worked out for a single selected
// element at rest, from its current box and the resting tolerances; a group gets none.
std::optional<editor::SmartAlignmentGuide> guideToDraw(const EditorState& state,
                                                       const PageAnnotations& page,
                                                       const TextMeasurer& measurer) {
    if (state.selection.smartAlignmentGuide) return state.selection.smartAlignmentGuide;
    if (!state.selection.selectedElement || editor::hasGroupSelection(state)) return std::nullopt;
    const auto geometry =
        editor::getElementGeometry(page, *state.selection.selectedElement, measurer);
    const auto key = editor::elementTypeKey(page, *state.selection.selectedElement);
    if (!geometry || !key) return std::nullopt;
    return editor::computeSmartSnap(page, *key, state.selection.selectedElement, geometry->cx,
                                    geometry->cy, geometry->halfW, geometry->halfH,
                                    editor::kRestingSnapTolerance, editor::kRestingGuideTolerance,
                                    measurer)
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

// Draws a dashed line beside the aligned elements, with a solid tick from each element to the line
// and a dot where they meet. A horizontal level puts the line below them, otherwise it stands to
// their right.
void drawGuide(GraphicsContext& cg, const editor::SmartAlignmentGuide& guide) {
    std::vector<editor::ElementGeometry> peers = guide.alignedPeers;
    // Without peers the guide's reference stands in as the one peer, so the loops below need no
    // special case. Its half width is at least 12: a centre at 100 with a right edge at 105 gives
    // 12, not 5.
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
    // A target top of exactly 0 is taken as not given, and 16 above the target's centre is used
    // instead. The left edge in the other branch follows the same rule.
    if (!guide.isHorizontalLevel) {
        double right = guide.targetRightX,
               top = guide.targetTopY != 0 ? guide.targetTopY : guide.targetCy - 16;
        double bottom = guide.targetBottomY;
        for (const auto& p : peers) {
            right = std::max(right, p.cx + p.halfW);
            top = std::min(top, p.cy - p.halfH);
            bottom = std::max(bottom, p.cy + p.halfH);
        }
        // The line clears the widest element by 10: with a target ending at 200 and a peer centred
        // at 180 with half width 40, the right edge is 220, the line is at 230 and the ticks end
        // at 234.
        const double lineX = right + 10;
        cg.setLineWidth(2.2);
        cg.setLineDash(kDashes, 0);
        segment(cg, lineX, top - 12, lineX, bottom + 12);
        // The dash has to be cleared before the ticks, which are short enough to get lost in its
        // gaps.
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
        // Same layout turned by a quarter: the line lies 10 below the lowest edge and the ticks
        // run down to it from each element's bottom.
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
            // Move leaves the switch for the return below, which also serves as the fallback for a
            // value outside the listed modes.
            break;
    }
    return kSelectionMoveColor;
}

// A selection of many: a dashed box about each member, and the rubber band being drawn.
void drawGroupSelection(GraphicsContext& cg, const EditorState& state,
                        const PageAnnotations& page) {
    cg.save();
    cg.setLineCap(LineCap::butt);
    cg.setLineJoin(LineJoin::miter);
    if (editor::hasGroupSelection(state)) {
        cg.setStrokeColor(kSelectionMoveColor);
        cg.setLineWidth(2);
        cg.setLineDash(kDashes, 0);
        for (const auto& ref : editor::selectedRefs(state)) {
            // The context doubles as the text measurer. A reference without geometry is skipped
            // and the other members still get their boxes.
            const auto g = editor::getElementGeometry(page, ref, cg);
            if (!g) continue;
            const double pad = ref.kind == ElementKind::text ? 2 : 6;
            cg.strokeRect({g->cx - g->halfW - pad, g->cy - g->halfH - pad, 2 * (g->halfW + pad),
                           2 * (g->halfH + pad)});
        }
    }
    // Independent of the group above: the band is drawn even while nothing is selected yet. It
    // sets its own colours, width and dash, as the group's settings may or may not have been
    // applied.
    if (const auto band = editor::rubberBand(state)) {
        cg.setFillColor(kSelectionMoveColor.withAlpha(0.12));
        cg.fillRect(*band);
        cg.setStrokeColor(kSelectionMoveColor);
        cg.setLineWidth(1.5);
        cg.setLineDash({6, 4}, 0);
        cg.strokeRect(*band);
    }
    cg.restore();
}

void drawSelection(GraphicsContext& cg, const EditorState& state, const PageAnnotations& page) {
    drawGroupSelection(cg, state, page);
    // A group has its boxes already, so the handles and the rotation knob are for a single
    // selection.
    if (!state.selection.selectedElement || editor::hasGroupSelection(state)) return;
    const auto& selected = *state.selection.selectedElement;
    const auto geometry = editor::getElementGeometry(page, selected, cg);
    // The switch below indexes the page's lists without a bounds check of its own, so this return
    // has to stay ahead of it.
    if (!geometry) return;
    const bool isText = selected.kind == ElementKind::text;
    const double pad = isText ? 0 : 8;
    // Padding is added on both sides: a centre at 100 with half width 30 and pad 8 gives a box
    // from 62 that is 76 wide.
    const Rect box{geometry->cx - geometry->halfW - pad, geometry->cy - geometry->halfH - pad,
                   2 * (geometry->halfW + pad), 2 * (geometry->halfH + pad)};
    const auto index = static_cast<std::size_t>(selected.index);
    double angle = 0;
    switch (selected.kind) {
        case ElementKind::shape:
            angle = page.shapes[index].rotation;
            break;
        case ElementKind::text:
            angle = static_cast<double>(page.texts[index].rotation);
            break;
        case ElementKind::pin:
            angle = page.pins[index].rotation;
            break;
    }
    const SelectionManipMode mode = state.selection.selectionManipMode;
    const Color color = selectionColor(mode);

    cg.save();
    // The box is computed unturned and the context is turned about the element's centre instead,
    // so the handles, stem and knob below follow the element without any trigonometry.
    render::turnAbout(cg, {geometry->cx, geometry->cy}, angle);
    cg.setStrokeColor(color);
    cg.setLineWidth(2.5);
    cg.setLineCap(LineCap::butt);
    cg.setLineJoin(LineJoin::miter);
    cg.setMiterLimit(10);
    // A text being moved keeps a solid frame; every other combination of kind and mode is dashed.
    if (!(isText && mode == SelectionManipMode::move)) cg.setLineDash(kDashes, 0);
    cg.strokeRoundedRect(box, isText ? 6 : 2);
    // Back to solid, or the outlines of the small handles would be broken up by the dashes.
    cg.setLineDash({}, 0);
    const double handle = mode == SelectionManipMode::resize ? 7 : 5.5;
    // The four combinations of left or right with top or bottom are the corners. Handles grow from
    // radius 5.5 to 7 in resize mode.
    for (const double x : {box.x, box.x + box.width}) {
        for (const double y : {box.y, box.y + box.height}) {
            const Rect circle{x - handle, y - handle, 2 * handle, 2 * handle};
            cg.setFillColor(Color::white());
            cg.fillEllipse(circle);
            cg.strokeEllipse(circle);
        }
    }
    // The stem rises 26 from the middle of the box's top edge to the centre of a knob of radius 8.
    // This comes last because it leaves the stroke colour white.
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

// Stored markups and the shape in progress both take their look from here, so a shape does not
// change appearance when it is finished.
render::MarkupLook canvasLook(const EditorState& state) {
    // The view turns the page and every markup together: texts no longer turn back upright.
    return {state.document.scaleRatio, 0, editor::activePageView(state).scales};
}

// The order is page image, shapes, preview, texts, pins. With 2 shapes, 3 texts and 1 pin the
// image is 0, the shapes 1 and 2, the preview 3, the texts 4 to 6 and the pin 7. The preview keeps
// its slot when no shape is being drawn, so starting one does not renumber the rest. Photos are
// not counted; the overlay draws them.
CanvasSequence canvasSequence(const PageAnnotations& page) {
    return {page.shapes.size(), page.texts.size(), page.pins.size()};
}

// References whose index is past the end of their list are dropped, and so is a negative index,
// which becomes a huge value in the unsigned cast.
std::vector<std::size_t> liveCanvasPositions(const EditorState& state) {
    const CanvasSequence sequence = canvasSequence(editor::activePageView(state));
    std::vector<std::size_t> positions;
    for (const editor::SelectedElementRef& selected : editor::selectedRefs(state)) {
        const auto index = static_cast<std::size_t>(selected.index);
        switch (selected.kind) {
            case ElementKind::shape:
                if (index < sequence.shapes) positions.push_back(sequence.shapePosition(index));
                break;
            case ElementKind::text:
                if (index < sequence.texts) positions.push_back(sequence.textPosition(index));
                break;
            case ElementKind::pin:
                if (index < sequence.pins) positions.push_back(sequence.pinPosition(index));
                break;
        }
    }
    if (editor::isShapeInProgress(state)) positions.push_back(sequence.previewPosition());
    // Selection order need not be drawing order, and the preview was appended last although it
    // lies before the texts and pins.
    std::sort(positions.begin(), positions.end());
    return positions;
}

// Paints positions from begin up to but not including end, with end cut to the sequence's size.
// Adjoining ranges painted in order stack up like a single pass.
void drawCanvasRange(GraphicsContext& cg, const EditorState& state, editor::SizeValue canvas,
                     std::size_t begin, std::size_t end) {
    const PageAnnotations& page = editor::activePageView(state);
    const CanvasSequence sequence = canvasSequence(page);
    end = std::min(end, sequence.size());
    // Leaves before the context is saved, so the save below keeps exactly one matching restore.
    if (begin >= end) return;
    const editor::ViewTransform view = editor::computeViewTransform(state, canvas);
    const render::MarkupLook look = canvasLook(state);
    const render::LayerVisibility& layers = state.view.layers;
    cg.save();
    editor::applyView(cg, view);
    for (std::size_t position = begin; position < end; ++position) {
        if (position == 0) {
            const editor::SizeValue size = editor::pageSize(state);
            if (state.document.pageImage) {
                cg.drawImage(*state.document.pageImage, {0, 0, size.width, size.height});
                // Tiles go over the whole page image, each in its own rectangle. One without an
                // image is skipped, and the page image stays visible there.
                for (const editor::PageTile& tile : state.document.pageTiles) {
                    if (tile.image) cg.drawImage(*tile.image, tile.rect);
                }
            } else if (state.document.pageImagePending) {
                // A blank sheet of the page's size until its image comes.
                cg.setFillColor(Color::white());
                cg.fillRect({0, 0, size.width, size.height});
            }
        } else if (position < sequence.previewPosition()) {
            // Position 0 is the page image, so shape 0 sits at position 1.
            const ShapeAnnotation& shape = page.shapes[position - 1];
            if (layers.shows(shape)) render::drawShape(cg, shape, look);
        } else if (position == sequence.previewPosition()) {
            // The shape in progress is drawn whatever the layer settings are, unlike stored
            // markups.
            drawPreview(cg, state);
        } else if (position < sequence.pinPosition(0)) {
            const std::size_t i = position - sequence.textPosition(0);
            // A selected text is drawn without its own frame because the overlay strokes a
            // selection box about it; both together would show a double outline.
            const bool selected = state.selection.selectedElement &&
                                  *state.selection.selectedElement ==
                                      editor::SelectedElementRef{editor::ElementKind::text,
                                                                 static_cast<std::int64_t>(i)};
            if (layers.shows(page.texts[i])) {
                render::drawText(cg, page.texts[i], look,
                                 selected ? render::TextFrame::hidden : render::TextFrame::shown);
            }
        } else {
            const PinAnnotation& pin = page.pins[position - sequence.pinPosition(0)];
            if (layers.shows(pin)) render::drawPin(cg, pin, look);
        }
    }
    cg.restore();
}

// Uses the same view transform as drawCanvasRange, so it must be given the same canvas size to
// line up with the markups. Later items cover earlier ones, which puts the selection's handles on
// top.
void drawCanvasOverlay(GraphicsContext& cg, const EditorState& state, editor::SizeValue canvas) {
    const editor::ViewTransform view = editor::computeViewTransform(state, canvas);
    const PageAnnotations& page = editor::activePageView(state);
    cg.save();
    editor::applyView(cg, view);
    // Photo markers are few: drawn live over the markups, never in a cached run.
    for (const PhotoAnnotation& photo : page.photos) render::drawPhotoMarker(cg, photo);
    drawScaleRegionFrames(cg, state, view.scale);
    if (const auto guide = guideToDraw(state, page, cg)) drawGuide(cg, *guide);
    drawSelection(cg, state, page);
    cg.restore();
}

void drawCanvas(GraphicsContext& cg, const EditorState& state, editor::SizeValue canvas) {
    drawCanvasRange(cg, state, canvas, 0, canvasSequence(editor::activePageView(state)).size());
    drawCanvasOverlay(cg, state, canvas);
}

// Carries over the parts of the state that drawing needs, with the annotations of the current page
// alone. Any further field that drawing comes to read has to be added here too, or the copy draws
// with that field's default.
EditorState canvasDrawingCopy(const EditorState& state) {
    EditorState copy;
    const editor::DocumentState& document = state.document;
    copy.document.currentPage = document.currentPage;
    copy.document.totalPages = document.totalPages;
    copy.document.pageImage = document.pageImage;
    copy.document.pageSize = document.pageSize;
    copy.document.pageImagePending = document.pageImagePending;
    copy.document.pageTiles = document.pageTiles;
    copy.document.scaleRatio = document.scaleRatio;
    // Stored under the current page's number, which the copy also carries, so looking up the
    // active page in the copy finds it.
    copy.document.allPagesAnnotations.emplace(document.currentPage, editor::activePageView(state));
    copy.view = state.view;
    copy.style = state.style;
    copy.selection = state.selection;
    copy.gesture = state.gesture;
    copy.measure = state.measure;
    return copy;
}

namespace {

// The elements that positions [begin, end) of a page's sequence draw, by kind.
struct RunElements {
    // Each begin and end pair is a half-open range of indexes into that kind's own list, not of
    // sequence positions. The preview has no entry here.
    bool pageImage = false;
    std::size_t shapesBegin = 0, shapesEnd = 0;
    std::size_t textsBegin = 0, textsEnd = 0;
    std::size_t pinsBegin = 0, pinsEnd = 0;
};

// With 2 shapes, 3 texts and 1 pin, positions 2 up to 6 give shapes 1 to 2, texts 0 to 2 and an
// empty range of pins, ends excluded.
RunElements runElements(const CanvasSequence& sequence, std::size_t begin, std::size_t end) {
    end = std::min(end, sequence.size());
    begin = std::min(begin, end);
    // The part of [from, to) that [begin, end) covers, as indexes from `from`.
    const auto part = [&](std::size_t from, std::size_t to) {
        // Clamping both ends into the kind's span makes a run that misses it come out empty, and
        // keeps the unsigned subtraction from wrapping below zero.
        const std::size_t first = std::clamp(begin, from, to);
        const std::size_t last = std::clamp(end, from, to);
        return std::pair{first - from, last - from};
    };
    RunElements elements;
    // The second test keeps an empty run at 0 from claiming the page image.
    elements.pageImage = begin == 0 && end > 0;
    std::tie(elements.shapesBegin, elements.shapesEnd) =
        part(sequence.shapePosition(0), sequence.previewPosition());
    std::tie(elements.textsBegin, elements.textsEnd) =
        part(sequence.textPosition(0), sequence.pinPosition(0));
    std::tie(elements.pinsBegin, elements.pinsEnd) = part(sequence.pinPosition(0), sequence.size());
    return elements;
}

template <typename Element>
bool sameElements(const std::vector<Element>& a, std::size_t aBegin, std::size_t aEnd,
                  const std::vector<Element>& b, std::size_t bBegin, std::size_t bEnd) {
    // The lengths must be compared first: std::equal takes its count from the first range and
    // would read past the end of a shorter second one.
    return aEnd - aBegin == bEnd - bBegin &&
           std::equal(a.begin() + static_cast<std::ptrdiff_t>(aBegin),
                      a.begin() + static_cast<std::ptrdiff_t>(aEnd),
                      b.begin() + static_cast<std::ptrdiff_t>(bBegin));
}

}  // namespace

// Runs are compared by content, not position: if a has 2 shapes and b has 3, the same three texts
// at 4 to 6 in a and 5 to 7 in b are equal. For the page image it checks just that both runs
// include it or neither does. A true result says nothing of the image's pixels, the preview, the
// selection, the layers or the view.
bool sameCanvasRun(const PageAnnotations& a, std::size_t aBegin, std::size_t aEnd,
                   const PageAnnotations& b, std::size_t bBegin, std::size_t bEnd) {
    const RunElements x = runElements(canvasSequence(a), aBegin, aEnd);
    const RunElements y = runElements(canvasSequence(b), bBegin, bEnd);
    return x.pageImage == y.pageImage &&
           sameElements(a.shapes, x.shapesBegin, x.shapesEnd, b.shapes, y.shapesBegin,
                        y.shapesEnd) &&
           sameElements(a.texts, x.textsBegin, x.textsEnd, b.texts, y.textsBegin, y.textsEnd) &&
           sameElements(a.pins, x.pinsBegin, x.pinsEnd, b.pins, y.pinsBegin, y.pinsEnd);
}

}  // namespace kestrin::canvas

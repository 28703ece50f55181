// The editor's canvas: the page image, the markups (through the one markup painter), the shape
// being drawn, the alignment guide and the selection outline, all in page coordinates mapped
// by the editor's view transform. Drawing only reads the editor state.
#pragma once

#include <cstddef>
#include <vector>

#include "editor/EditorState.h"
#include "editor/ViewTransform.h"
#include "render/GraphicsContext.h"
#include "render/MarkupPainter.h"

namespace kestrin::canvas {

using render::Color;
using render::GraphicsContext;

// Fixed canvas colours.
inline constexpr Color kSelectionMoveColor{0, 0.48, 1.0, 1};
inline constexpr Color kSelectionResizeColor{0.96, 0.62, 0.04, 1};
inline constexpr Color kSelectionRotateColor{0.06, 0.73, 0.51, 1};
inline constexpr Color kGuideSnappedColor{0.02, 0.71, 0.83, 1};
inline constexpr Color kGuideLooseColor{0.96, 0.62, 0.04, 1};

// How the canvas draws markups: rulers read metres once the drawing has a scale; a turned view
// turns texts with the page like every other markup.
render::MarkupLook canvasLook(const editor::EditorState& state);

// The whole canvas for a canvas of `canvas` points: every position of the sequence below, then
// the overlay.
void drawCanvas(GraphicsContext& cg, const editor::EditorState& state, editor::SizeValue canvas);

// The canvas content of a page in drawing order, as positions: 0 is the page image, then each
// shape, the preview of the shape being drawn, each text and each pin. The alignment guide and
// the selection outline (the overlay) are drawn after all of them. A screen can keep runs of
// positions that do not change as cached pictures and redraw only the live ones.
struct CanvasSequence {
    std::size_t shapes = 0;
    std::size_t texts = 0;
    std::size_t pins = 0;

    std::size_t shapePosition(std::size_t i) const { return 1 + i; }
    std::size_t previewPosition() const { return 1 + shapes; }
    std::size_t textPosition(std::size_t i) const { return 2 + shapes + i; }
    std::size_t pinPosition(std::size_t i) const { return 2 + shapes + texts + i; }
    std::size_t size() const { return 2 + shapes + texts + pins; }

    friend bool operator==(const CanvasSequence&, const CanvasSequence&) = default;
};

CanvasSequence canvasSequence(const PageAnnotations& page);

// The positions whose look changes from frame to frame while the engineer works: the selected
// element, and the preview while a shape is being drawn. Ascending.
std::vector<std::size_t> liveCanvasPositions(const editor::EditorState& state);

// Positions [begin, end) of the current page's sequence, in order, under the view transform.
void drawCanvasRange(GraphicsContext& cg, const editor::EditorState& state,
                     editor::SizeValue canvas, std::size_t begin, std::size_t end);

// The alignment guide and the selection outline with its handles.
void drawCanvasOverlay(GraphicsContext& cg, const editor::EditorState& state,
                       editor::SizeValue canvas);

// What drawing the canvas reads of `state`, and no more: the current page's markups without
// the other pages, the undo history or the drawing's stored document. Cheap enough to hand to
// another thread at every frame that needs one.
editor::EditorState canvasDrawingCopy(const editor::EditorState& state);

// True when positions [aBegin, aEnd) of `a`'s sequence and [bBegin, bEnd) of `b`'s draw the
// same: the page image in both or in neither, and equal elements in the same order. The
// preview is not an element and is not compared. The two pages may differ elsewhere, so a
// run of a page keeps its picture when markups are added after it or around it.
bool sameCanvasRun(const PageAnnotations& a, std::size_t aBegin, std::size_t aEnd,
                   const PageAnnotations& b, std::size_t bBegin, std::size_t bEnd);

}  // namespace kestrin::canvas

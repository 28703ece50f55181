// Paints the editor's canvas while keeping the parts that did not change as cached pictures.
//
// The canvas sequence (page image, shapes, preview, texts, pins) is cut at its live positions —
// the selected element and the shape being drawn — into runs. Each run is kept as an image of
// the canvas; a frame composes the images with the live positions and the overlay drawn fresh
// between them, so the drawing order is exactly that of a full frame. A run is drawn again only
// when one of its elements, the page image, the canvas, the view or the view's rotation changed.
//
// While the view is moving (a pan or a pinch) the cached runs follow the view as pictures instead
// of being drawn again at every step; the first frame after the motion draws them sharp.
#pragma once

#include <QImage>
#include <QPainter>
#include <cstddef>
#include <memory>
#include <vector>

#include "canvas/CanvasRenderer.h"
#include "editor/EditorState.h"
#include "editor/ViewTransform.h"
#include "model/PageAnnotations.h"

namespace kestrin::app {

class LayeredCanvasPainter {
public:
    // Paints onto `painter`, whose device shows `canvas` points at `devicePixelRatio` device
    // pixels per point.
    void paint(QPainter& painter, const editor::EditorState& state, editor::SizeValue canvas,
               double devicePixelRatio, bool viewInMotion);

    // Forgets every cached run (memory is given back).
    void clear();

    // How many runs the last frame had to draw again (for benchmarks and tests).
    std::size_t runsDrawnLastFrame() const { return runsDrawnLastFrame_; }

private:
    struct Run {
        std::size_t begin = 0;
        std::size_t end = 0;
        QImage image;
    };
    struct Key {
        editor::SizeValue canvas;
        double devicePixelRatio = 1;
        double rotationAngle = 0;
        std::int64_t currentPage = 0;
        const render::DrawableImage* pageImage = nullptr;
        std::vector<const render::DrawableImage*> pageTiles;
        canvas::CanvasSequence sequence;
        render::LayerVisibility layers;

        friend bool operator==(const Key&, const Key&) = default;
    };

    bool runIsCurrent(const Run& run, const PageAnnotations& page) const;
    static std::vector<const render::DrawableImage*> tileImages(const editor::EditorState& state);
    QImage drawRun(const editor::EditorState& state, std::size_t begin, std::size_t end) const;

    Key key_;
    editor::ViewTransform view_;
    std::shared_ptr<const PageAnnotations> page_;  // the page the cached runs show
    std::vector<Run> runs_;
    std::size_t runsDrawnLastFrame_ = 0;
};

}  // namespace kestrin::app

// Paints the editor's canvas while keeping the parts that did not change as cached pictures.
//
// The canvas sequence (page image, shapes, preview, texts, pins) is cut at its live positions —
// the selected element and the shape being drawn — into runs. Each run is kept as an image of
// the canvas; a frame composes the images with the live positions and the overlay drawn fresh
// between them, so the drawing order is exactly that of a full frame. A run is drawn again only
// when one of its elements, the page image, the canvas, the view or the view's rotation changed;
// markups added or removed elsewhere on the page leave it as it is.
//
// While the view is moving (a pan or a pinch) the cached runs follow the view as pictures instead
// of being drawn again at every step; the first frame after the motion draws them sharp.
//
// With a `runsReady` callback, runs are drawn again on a worker thread whenever the pictures at
// hand still show the page's markups as they are (after a zoom, a change of selection, new
// tiles of the page): the frame shows those pictures, moved to the current view, with the live
// positions drawn fresh over them, and the next frame after `runsReady` shows the new runs. A
// change of the markups themselves (an edit, an undo, another page) is drawn at once, as a
// picture of old markups would show something that is no longer there.
#pragma once

#include <QImage>
#include <QPainter>
#include <QThreadPool>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "canvas/CanvasRenderer.h"
#include "editor/EditorState.h"
#include "editor/ViewTransform.h"
#include "model/PageAnnotations.h"

namespace kestrin::app {

class LayeredCanvasPainter {
public:
    // Without `runsReady` every frame draws what it lacks itself. `runsReady` is called on the
    // worker thread when runs drawn there can be shown: ask for a frame then.
    explicit LayeredCanvasPainter(std::function<void()> runsReady = {});
    ~LayeredCanvasPainter();
    LayeredCanvasPainter(const LayeredCanvasPainter&) = delete;
    LayeredCanvasPainter& operator=(const LayeredCanvasPainter&) = delete;

    // Paints onto `painter`, whose device shows `canvas` points at `devicePixelRatio` device
    // pixels per point.
    void paint(QPainter& painter, const editor::EditorState& state, editor::SizeValue canvas,
               double devicePixelRatio, bool viewInMotion);

    // Forgets every cached run (memory is given back).
    void clear();

    // How many runs the last frame had to draw again on the painting thread (for benchmarks
    // and tests).
    std::size_t runsDrawnLastFrame() const { return runsDrawnLastFrame_; }
    // True while runs the last frame lacked are being drawn on the worker.
    bool drawingInBackground() const;
    // Waits until the worker is done (for benchmarks and tests).
    void waitForBackground();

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
        render::LayerVisibility layers;
        std::optional<double> scaleRatio;  // rulers read metres
        PageScales pageScales;             // and the page's own scale, regions and units

        friend bool operator==(const Key&, const Key&) = default;
    };
    // What a set of runs was drawn from.
    struct Source {
        Key key;
        editor::ViewTransform view;
        std::shared_ptr<const PageAnnotations> page;
    };
    // What a frame shows.
    struct Frame {
        Key key;
        editor::ViewTransform view;
        std::size_t size = 0;  // positions of the page's sequence
        std::vector<std::pair<std::size_t, std::size_t>> runs;
        std::vector<std::size_t> live;
    };
    struct Job;

    // The cached runs the frame can show as they are; a null image where a run is lacking.
    std::vector<Run> reusableRuns(const Frame& frame, const PageAnnotations& page,
                                  bool viewInMotion) const;
    // True when each of `runs`, drawn from `source`, shows what the same positions of `page`
    // draw.
    static bool runsShow(const Source& source, const std::vector<Run>& runs,
                         const PageAnnotations& page);
    // True when `runs`, drawn from `source`, show `page` as the frame shows it, but for the
    // view, the page's pictures and where the runs are cut.
    static bool canStandIn(const Source& source, const std::vector<Run>& runs, const Key& key,
                           const PageAnnotations& page);
    void adoptFinishedJob(const Key& key, const PageAnnotations& page);
    bool jobMakes(const Frame& frame, const PageAnnotations& page) const;
    void startJob(const editor::EditorState& state, const Frame& frame, std::vector<Run> runs);
    void cancelJob();
    void compose(QPainter& painter, const editor::EditorState& state, editor::SizeValue canvas,
                 const Frame& frame) const;

    std::function<void()> runsReady_;
    Source drawn_;  // what runs_ were drawn from
    std::vector<Run> runs_;
    std::size_t runsDrawnLastFrame_ = 0;
    std::shared_ptr<Job> job_;  // the latest runs asked of the worker
    QThreadPool halves_;        // draws the later half of a long run
    QThreadPool worker_;        // draws runs while frames show pictures (goes before halves_)
};

}  // namespace kestrin::app

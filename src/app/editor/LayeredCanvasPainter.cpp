#include "app/editor/LayeredCanvasPainter.h"

#include <algorithm>
#include <cmath>

#include "editor/EditorDocument.h"
#include "services/QtGraphicsContext.h"

namespace kestrin::app {

namespace {

// The runs between the live positions of a sequence of `size` positions.
std::vector<std::pair<std::size_t, std::size_t>> runsAround(const std::vector<std::size_t>& live,
                                                            std::size_t size) {
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    std::size_t begin = 0;
    for (const std::size_t position : live) {
        if (position > begin) runs.emplace_back(begin, position);
        begin = position + 1;
    }
    if (size > begin) runs.emplace_back(begin, size);
    return runs;
}

bool sameView(const editor::ViewTransform& a, const editor::ViewTransform& b) {
    return a.scale == b.scale && a.originX == b.originX && a.originY == b.originY;
}

}  // namespace

void LayeredCanvasPainter::clear() {
    runs_.clear();
    page_.reset();
}

bool LayeredCanvasPainter::runIsCurrent(const Run& run, const PageAnnotations& page) const {
    return page_ && canvas::sameCanvasRange(*page_, page, run.begin, run.end);
}

std::vector<const render::DrawableImage*> LayeredCanvasPainter::tileImages(
    const editor::EditorState& state) {
    std::vector<const render::DrawableImage*> images;
    images.reserve(state.document.pageTiles.size());
    for (const auto& tile : state.document.pageTiles) images.push_back(tile.image.get());
    return images;
}

QImage LayeredCanvasPainter::drawRun(const editor::EditorState& state, std::size_t begin,
                                     std::size_t end) const {
    const double ratio = key_.devicePixelRatio;
    QImage image(static_cast<int>(std::ceil(key_.canvas.width * ratio)),
                 static_cast<int>(std::ceil(key_.canvas.height * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    services::QtGraphicsContext cg(painter);
    canvas::drawCanvasRange(cg, state, key_.canvas, begin, end);
    return image;
}

void LayeredCanvasPainter::paint(QPainter& painter, const editor::EditorState& state,
                                 editor::SizeValue canvas, double devicePixelRatio,
                                 bool viewInMotion) {
    const PageAnnotations& page = editor::activePageView(state);
    const editor::ViewTransform view = editor::computeViewTransform(state, canvas);
    const Key key{canvas,
                  devicePixelRatio,
                  state.view.rotationAngle,
                  state.document.currentPage,
                  state.document.pageImage.get(),
                  tileImages(state),
                  canvas::canvasSequence(page),
                  state.view.layers};
    const auto wanted = runsAround(canvas::liveCanvasPositions(state), key.sequence.size());

    // Cached runs survive only while everything they were drawn from is the same; a moving
    // view keeps them (shown moved) unless their content changed too.
    // New tiles change only the run that holds the page image.
    Key withEarlierTiles = key;
    withEarlierTiles.pageTiles = key_.pageTiles;
    const bool keep = withEarlierTiles == key_ && std::isfinite(view_.scale) && view_.scale > 0 &&
                      (sameView(view, view_) || viewInMotion);
    const bool keepPageRun = keep && key.pageTiles == key_.pageTiles;
    std::vector<Run> runs;
    runs.reserve(wanted.size());
    for (const auto& [begin, end] : wanted) {
        const auto cached = std::find_if(runs_.begin(), runs_.end(), [&](const Run& run) {
            return run.begin == begin && run.end == end;
        });
        if ((begin == 0 ? keepPageRun : keep) && cached != runs_.end() &&
            runIsCurrent(*cached, page)) {
            runs.push_back(std::move(*cached));
        } else {
            runs.push_back(Run{begin, end, QImage()});
        }
    }
    const bool anyMissing =
        std::any_of(runs.begin(), runs.end(), [](const Run& run) { return run.image.isNull(); });
    if (anyMissing && !sameView(view, view_)) {
        // One view for every cached run: redraw them all at the current one.
        for (Run& run : runs) run.image = QImage();
    }
    key_ = key;
    runsDrawnLastFrame_ = 0;
    for (Run& run : runs) {
        if (!run.image.isNull()) continue;
        run.image = drawRun(state, run.begin, run.end);
        ++runsDrawnLastFrame_;
    }
    if (runsDrawnLastFrame_ > 0) {
        view_ = view;
        page_ = std::make_shared<const PageAnnotations>(page);
    }
    runs_ = std::move(runs);

    const auto composeRun = [&](const Run& run) {
        painter.save();
        if (!sameView(view, view_)) {
            // Shown where the moving view puts the page: canvas = origin + scale * page point.
            painter.translate(view.originX, view.originY);
            painter.scale(view.scale / view_.scale, view.scale / view_.scale);
            painter.translate(-view_.originX, -view_.originY);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
        }
        painter.drawImage(QPointF(0, 0), run.image);
        painter.restore();
    };
    services::QtGraphicsContext cg(painter);
    std::size_t next = 0;
    for (const Run& run : runs_) {
        for (; next < run.begin; ++next) canvas::drawCanvasRange(cg, state, canvas, next, next + 1);
        composeRun(run);
        next = run.end;
    }
    for (; next < key.sequence.size(); ++next) {
        canvas::drawCanvasRange(cg, state, canvas, next, next + 1);
    }
    canvas::drawCanvasOverlay(cg, state, canvas);
}

}  // namespace kestrin::app

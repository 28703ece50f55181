#include "app/editor/LayeredCanvasPainter.h"

#include <algorithm>
#include <cmath>
#include <future>

#include "canvas/CanvasRunCuts.h"
#include "editor/EditorDocument.h"
#include "services/drawing/QtGraphicsContext.h"

namespace kestrin::app {

namespace {

// A worker drawing runs that are no longer wanted stops after at most this many positions.
constexpr std::size_t kPositionsBetweenCancelChecks = 64;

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

// A run this long is drawn in two halves at once, the later half over the earlier.
constexpr std::size_t kPositionsDrawnInHalves = 512;

QImage blankCanvasImage(editor::SizeValue canvas, double devicePixelRatio) {
    QImage image(static_cast<int>(std::ceil(canvas.width * devicePixelRatio)),
                 static_cast<int>(std::ceil(canvas.height * devicePixelRatio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    return image;
}

// Draws positions [begin, end) of `state`'s canvas onto `image`; false when `cancelled` was
// set meanwhile.
bool drawPositions(QImage& image, const editor::EditorState& state, editor::SizeValue canvas,
                   std::size_t begin, std::size_t end, const std::atomic<bool>* cancelled) {
    QPainter painter(&image);
    services::QtGraphicsContext cg(painter);
    for (std::size_t from = begin; from < end; from += kPositionsBetweenCancelChecks) {
        if (cancelled != nullptr && cancelled->load(std::memory_order_relaxed)) return false;
        canvas::drawCanvasRange(cg, state, canvas, from,
                                std::min(end, from + kPositionsBetweenCancelChecks));
    }
    return true;
}

// Positions [begin, end) of `state`'s canvas as a picture of the whole canvas. Null when
// `cancelled` was set meanwhile. A long run is drawn in two halves on two threads: the later
// half composed over the earlier shows what drawing them in turn shows.
QImage drawRunImage(QThreadPool& halves, const editor::EditorState& state, editor::SizeValue canvas,
                    double devicePixelRatio, std::size_t begin, std::size_t end,
                    const std::atomic<bool>* cancelled = nullptr) {
    QImage image = blankCanvasImage(canvas, devicePixelRatio);
    if (end - begin < kPositionsDrawnInHalves) {
        return drawPositions(image, state, canvas, begin, end, cancelled) ? image : QImage();
    }
    const std::size_t middle = begin + (end - begin) / 2;
    std::promise<QImage> laterHalf;
    std::future<QImage> later = laterHalf.get_future();
    halves.start([&] {
        QImage half = blankCanvasImage(canvas, devicePixelRatio);
        laterHalf.set_value(drawPositions(half, state, canvas, middle, end, cancelled) ? half
                                                                                       : QImage());
    });
    const bool earlierDrawn = drawPositions(image, state, canvas, begin, middle, cancelled);
    const QImage half = later.get();
    if (!earlierDrawn || half.isNull()) return {};
    QPainter painter(&image);
    painter.drawImage(QPointF(0, 0), half);
    return image;
}

// Draws the runs of `runs` that lack a picture and returns how many; a null picture where
// `cancelled` was set meanwhile. One long run is drawn in halves; several are shared out, in
// order and by positions, between this thread and the one of `halves`.
template <typename Runs>
std::size_t drawLackingRuns(QThreadPool& halves, const editor::EditorState& state,
                            editor::SizeValue canvas, double devicePixelRatio, Runs& runs,
                            const std::atomic<bool>* cancelled) {
    std::vector<decltype(&runs.front())> lacking;
    std::size_t positions = 0;
    for (auto& run : runs) {
        if (!run.image.isNull()) continue;
        lacking.push_back(&run);
        positions += run.end - run.begin;
    }
    if (lacking.size() == 1) {
        auto& run = *lacking.front();
        run.image =
            drawRunImage(halves, state, canvas, devicePixelRatio, run.begin, run.end, cancelled);
        return 1;
    }
    const auto drawAlone = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            auto& run = *lacking[i];
            QImage image = blankCanvasImage(canvas, devicePixelRatio);
            if (drawPositions(image, state, canvas, run.begin, run.end, cancelled)) {
                run.image = std::move(image);
            }
        }
    };
    std::size_t split = 0;
    for (std::size_t drawn = 0; split < lacking.size() && 2 * drawn < positions; ++split) {
        drawn += lacking[split]->end - lacking[split]->begin;
    }
    std::promise<void> laterDone;
    std::future<void> later = laterDone.get_future();
    halves.start([&] {
        drawAlone(split, lacking.size());
        laterDone.set_value();
    });
    drawAlone(0, split);
    later.wait();
    return lacking.size();
}

}  // namespace

// Runs asked of the worker: `runs` holds the pictures that could be kept and, once `finished`,
// the ones it drew.
struct LayeredCanvasPainter::Job {
    Source source;
    std::vector<Run> runs;
    std::shared_ptr<const editor::EditorState> state;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};
};

LayeredCanvasPainter::LayeredCanvasPainter(std::function<void()> runsReady)
    : runsReady_(std::move(runsReady)) {
    worker_.setMaxThreadCount(1);
    // One lasting thread for the later halves, so that it keeps the text it has shaped.
    halves_.setMaxThreadCount(1);
    halves_.setExpiryTimeout(-1);
}

LayeredCanvasPainter::~LayeredCanvasPainter() {
    cancelJob();
    worker_.waitForDone();
}

void LayeredCanvasPainter::clear() {
    cancelJob();
    runs_.clear();
    groups_.clear();
    drawn_ = Source{};
}

bool LayeredCanvasPainter::drawingInBackground() const {
    return job_ && !job_->finished.load(std::memory_order_acquire);
}

void LayeredCanvasPainter::waitForBackground() {
    worker_.waitForDone();
}

void LayeredCanvasPainter::cancelJob() {
    if (job_) job_->cancelled = true;
    job_.reset();
}

std::vector<LayeredCanvasPainter::Run> LayeredCanvasPainter::reusableRuns(
    const Frame& frame, const PageAnnotations& page, bool viewInMotion) const {
    // Cached runs survive only while everything they were drawn from is the same; a moving
    // view keeps them (shown moved) unless their content changed too.
    // New tiles change only the run that holds the page image.
    Key withEarlierTiles = frame.key;
    withEarlierTiles.pageTiles = drawn_.key.pageTiles;
    const bool keep = drawn_.page && withEarlierTiles == drawn_.key &&
                      (sameView(frame.view, drawn_.view) || viewInMotion);
    const bool keepPageRun = keep && frame.key.pageTiles == drawn_.key.pageTiles;
    std::vector<Run> runs;
    runs.reserve(frame.runs.size());
    for (const auto& span : frame.runs) {
        const std::size_t begin = span.first;
        const std::size_t end = span.second;
        // A cached run that draws the same elements, wherever they now are in the sequence.
        const auto cached = std::find_if(runs_.begin(), runs_.end(), [&](const Run& run) {
            return canvas::sameCanvasRun(*drawn_.page, run.begin, run.end, page, begin, end);
        });
        const bool kept = (begin == 0 ? keepPageRun : keep) && cached != runs_.end();
        runs.push_back(Run{begin, end, kept ? cached->image : QImage()});
    }
    const bool anyMissing =
        std::any_of(runs.begin(), runs.end(), [](const Run& run) { return run.image.isNull(); });
    if (anyMissing && !sameView(frame.view, drawn_.view)) {
        // One view for every cached run: draw them all again at the current one.
        for (Run& run : runs) run.image = QImage();
    }
    return runs;
}

bool LayeredCanvasPainter::runsShow(const Source& source, const std::vector<Run>& runs,
                                    const PageAnnotations& page) {
    return std::all_of(runs.begin(), runs.end(), [&](const Run& run) {
        return canvas::sameCanvasRun(*source.page, run.begin, run.end, page, run.begin, run.end);
    });
}

bool LayeredCanvasPainter::canStandIn(const Source& source, const std::vector<Run>& runs,
                                      const Key& key, const PageAnnotations& page) {
    if (!source.page || runs.empty()) return false;
    // Everything but the view and the page's pictures as the frame has it, and each run where
    // the frame's sequence has it.
    Key drawn = source.key;
    drawn.pageImage = key.pageImage;
    drawn.pageTiles = key.pageTiles;
    const bool drawnAll =
        std::none_of(runs.begin(), runs.end(), [](const Run& run) { return run.image.isNull(); });
    return drawn == key && std::isfinite(source.view.scale) && source.view.scale > 0 &&
           canvas::canvasSequence(*source.page) == canvas::canvasSequence(page) && drawnAll &&
           runsShow(source, runs, page);
}

void LayeredCanvasPainter::adoptFinishedJob(const Key& key, const PageAnnotations& page) {
    if (!job_ || !job_->finished.load(std::memory_order_acquire)) return;
    const std::shared_ptr<Job> job = std::move(job_);
    // A finished job stands in better than the runs before it, even when the frame has moved
    // on from what it was asked for.
    if (job->cancelled || !canStandIn(job->source, job->runs, key, page)) return;
    runs_ = job->runs;
    drawn_ = job->source;
}

bool LayeredCanvasPainter::jobMakes(const Frame& frame, const PageAnnotations& page) const {
    if (!job_ || job_->cancelled) return false;
    const Source& source = job_->source;
    const auto cutAsFrame = [&] {
        return std::equal(job_->runs.begin(), job_->runs.end(), frame.runs.begin(),
                          frame.runs.end(), [](const Run& run, const auto& range) {
                              return run.begin == range.first && run.end == range.second;
                          });
    };
    return source.key == frame.key && sameView(source.view, frame.view) && cutAsFrame() &&
           runsShow(source, job_->runs, page);
}

void LayeredCanvasPainter::startJob(const editor::EditorState& state, const Frame& frame,
                                    std::vector<Run> runs) {
    cancelJob();
    auto job = std::make_shared<Job>();
    auto copy = std::make_shared<const editor::EditorState>(canvas::canvasDrawingCopy(state));
    // The page the runs show is the one inside the copy.
    job->source =
        Source{frame.key, frame.view,
               std::shared_ptr<const PageAnnotations>(copy, &editor::activePageView(*copy))};
    job->runs = std::move(runs);
    job->state = std::move(copy);
    job_ = job;
    worker_.start([job, ready = runsReady_, halves = &halves_] {
        drawLackingRuns(*halves, *job->state, job->source.key.canvas,
                        job->source.key.devicePixelRatio, job->runs, &job->cancelled);
        job->finished.store(true, std::memory_order_release);
        if (!job->cancelled && ready) ready();
    });
}

void LayeredCanvasPainter::paint(QPainter& painter, const editor::EditorState& state,
                                 editor::SizeValue canvas, double devicePixelRatio,
                                 bool viewInMotion) {
    const PageAnnotations& page = editor::activePageView(state);
    Frame frame{Key{canvas, devicePixelRatio, state.view.rotationAngle, state.document.currentPage,
                    state.document.pageImage.get(), std::vector<const render::DrawableImage*>(),
                    state.view.layers, state.document.scaleRatio, page.scales},
                editor::computeViewTransform(state, canvas),
                canvas::canvasSequence(page).size(),
                {},
                canvas::liveCanvasPositions(state)};
    for (const auto& tile : state.document.pageTiles)
        frame.key.pageTiles.push_back(tile.image.get());
    // Long runs are cut where the page's markups say, so an edit draws again only its own.
    frame.runs = canvas::cutRuns(runsAround(frame.live, frame.size), canvas::canvasRunCuts(page));
    runsDrawnLastFrame_ = 0;

    adoptFinishedJob(frame.key, page);
    std::vector<Run> runs = reusableRuns(frame, page, viewInMotion);
    const auto lacking = [](const std::vector<Run>& set) {
        return std::any_of(set.begin(), set.end(),
                           [](const Run& run) { return run.image.isNull(); });
    };
    if (lacking(runs) && runsReady_) {
        if (canStandIn(drawn_, runs_, frame.key, page)) {
            if (!jobMakes(frame, page)) startJob(state, frame, std::move(runs));
            compose(painter, state, canvas, frame);
            return;
        }
        if (jobMakes(frame, page)) {
            // What the worker is drawing is what this frame needs: wait for it rather than
            // draw it twice.
            worker_.waitForDone();
            adoptFinishedJob(frame.key, page);
            runs = reusableRuns(frame, page, viewInMotion);
        }
    }
    if (lacking(runs)) {
        cancelJob();
        runsDrawnLastFrame_ =
            drawLackingRuns(halves_, state, canvas, devicePixelRatio, runs, nullptr);
        drawn_ = Source{frame.key, frame.view, std::make_shared<const PageAnnotations>(page)};
    } else if (!(canvas::canvasSequence(*drawn_.page) == canvas::canvasSequence(page))) {
        // The same pictures at new positions: markups were added or removed around them.
        drawn_.page = std::make_shared<const PageAnnotations>(page);
    }
    drawn_.key = frame.key;
    runs_ = std::move(runs);
    compose(painter, state, canvas, frame);
}

void LayeredCanvasPainter::compose(QPainter& painter, const editor::EditorState& state,
                                   editor::SizeValue canvas, const Frame& frame) {
    const editor::ViewTransform& view = frame.view;
    const auto composeImage = [&](const QImage& image) {
        painter.save();
        if (!sameView(view, drawn_.view)) {
            // Shown where the current view puts the page: canvas = origin + scale * page point.
            const double ratio = view.scale / drawn_.view.scale;
            painter.translate(view.originX, view.originY);
            painter.scale(ratio, ratio);
            painter.translate(-drawn_.view.originX, -drawn_.view.originY);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
        }
        painter.drawImage(QPointF(0, 0), image);
        painter.restore();
    };
    services::QtGraphicsContext cg(painter);
    const auto drawFresh = [&](std::size_t position) {
        canvas::drawCanvasRange(cg, state, canvas, position, position + 1);
    };
    const auto holdsLive = [&](const Run& run) {
        return std::any_of(frame.live.begin(), frame.live.end(), [&](std::size_t position) {
            return position >= run.begin && position < run.end;
        });
    };
    // Runs that follow one another with nothing drawn between them are shown as one picture,
    // kept while the runs' pictures stay the same. Positions between the groups are drawn
    // fresh; so is a live position that a standing-in run still shows, over its picture.
    std::vector<Group> groups;
    std::size_t next = 0;
    for (std::size_t first = 0; first < runs_.size();) {
        std::size_t last = first;
        while (last + 1 < runs_.size() && runs_[last + 1].begin == runs_[last].end &&
               !holdsLive(runs_[last])) {
            ++last;
        }
        for (; next < runs_[first].begin; ++next) drawFresh(next);
        if (first == last) {
            composeImage(runs_[first].image);
        } else {
            std::vector<qint64> pictures;
            for (std::size_t i = first; i <= last; ++i)
                pictures.push_back(runs_[i].image.cacheKey());
            const auto kept = std::find_if(groups_.begin(), groups_.end(), [&](const Group& group) {
                return group.pictures == pictures;
            });
            Group group{std::move(pictures), kept != groups_.end() ? kept->image : QImage()};
            if (group.image.isNull()) group.image = groupImage(first, last);
            composeImage(group.image);
            groups.push_back(std::move(group));
        }
        for (const std::size_t position : frame.live) {
            if (position >= runs_[last].begin && position < runs_[last].end) drawFresh(position);
        }
        next = runs_[last].end;
        first = last + 1;
    }
    for (; next < frame.size; ++next) drawFresh(next);
    canvas::drawCanvasOverlay(cg, state, canvas);
    groups_ = std::move(groups);
}

QImage LayeredCanvasPainter::groupImage(std::size_t first, std::size_t last) const {
    QImage image = runs_[first].image.copy();
    QPainter painter(&image);
    for (std::size_t i = first + 1; i <= last; ++i)
        painter.drawImage(QPointF(0, 0), runs_[i].image);
    return image;
}

}  // namespace kestrin::app

/*
 * Works out which tiles a view needs, returns those already kept and queues one render for the
 * rest. Workers cut the rendered box into tiles and post them back to the cache's thread, where
 * they are stored and announced, so that the caller asks again. The maps and the use list are
 * touched on that thread alone and need no lock; the workers share just the atomic flags of a
 * batch.
 */
#include "app/editor/PageTileCache.h"

#include <QFileInfo>
#include <QMetaObject>
#include <set>

#include "services/drawing/PageImage.h"
#include "services/drawing/PageSource.h"

namespace kestrin::app {
namespace {

// The document a worker thread renders from, opened once per file and thread.
const services::PageSource& sourceFor(const QString& filePath) {
    // Per-thread storage means the two workers never share an open document. The returned
    // reference holds until the same thread asks for another path.
    thread_local QString openPath;
    thread_local std::unique_ptr<services::PageSource> source;
    if (!source || openPath != filePath) {
        source = std::make_unique<services::PageSource>(filePath);
        openPath = filePath;
    }
    return *source;
}

std::int64_t imageBytes(const services::PageImage& image) {
    return static_cast<std::int64_t>(image.image().sizeInBytes());
}

}  // namespace

PageTileCache::PageTileCache(QObject* parent) : QObject(parent) {
    pool_.setMaxThreadCount(2);
}

PageTileCache::~PageTileCache() {
    // Queued renders hold a bare pointer to this cache, so they are dropped and running ones
    // waited for before any member goes away.
    for (auto& [key, batch] : pending_) batch->cancelled = true;
    pool_.clear();
    pool_.waitForDone();
}

std::vector<editor::PageTile> PageTileCache::tilesFor(
    const QString& filePath, std::int64_t page, editor::SizeValue pageSize, double imageDensity,
    const editor::ViewTransform& view, editor::SizeValue canvas, double devicePixelRatio) {
    const int level = editor::tileLevel(view.scale * devicePixelRatio, imageDensity);
    const std::vector<editor::PageTileKey> wanted =
        editor::visibleTiles(view, canvas, pageSize, level, imageDensity);
    std::set<Key> inView;
    if (!wanted.empty()) {
        // A changed file is another file: its tiles are made anew.
        const std::int64_t version = QFileInfo(filePath).lastModified().toMSecsSinceEpoch();
        for (const auto& tile : wanted) {
            inView.insert({filePath.toStdString(), version, page, tile});
        }
    }
    // Requests out of view that have not started are given up, with the rest of their batch.
    std::set<std::shared_ptr<Batch>> givenUp;
    for (const auto& [key, batch] : pending_) {
        // One key out of view is enough to give up a waiting batch. Its keys still in view leave
        // the pending map too, so the loop below finds them missing and asks for them again in a
        // new batch.
        if (!inView.contains(key) && !batch->started) givenUp.insert(batch);
    }
    for (const auto& batch : givenUp) batch->cancelled = true;
    std::erase_if(pending_, [&](const auto& entry) { return givenUp.contains(entry.second); });

    std::vector<editor::PageTile> tiles;
    tiles.reserve(wanted.size());
    std::vector<Key> missing;
    for (const Key& key : inView) {
        if (const auto found = kept_.find(key); found != kept_.end()) {
            // Moves the entry to the most recently used end; splicing keeps the stored list
            // iterator valid.
            uses_.splice(uses_.end(), uses_, found->second.use);
            tiles.push_back({found->second.rect, found->second.image});
        } else if (!pending_.contains(key)) {
            missing.push_back(key);
        }
    }
    if (!missing.empty()) requestBatch(missing, pageSize, level, imageDensity);
    return tiles;
}

void PageTileCache::requestBatch(const std::vector<Key>& keys, editor::SizeValue pageSize,
                                 int level, double imageDensity) {
    // One render of the box around the missing tiles: the PDF engine works through the whole
    // page for every render, whatever its clip, so one large render beats many small ones.
    auto batch = std::make_shared<Batch>();
    std::vector<std::pair<Key, editor::PixelRect>> pieces;
    QRect box;
    for (const Key& key : keys) {
        const editor::PixelRect pixels =
            editor::bledTilePixels(key.tile, pageSize, imageDensity, kBleedPixels);
        pieces.emplace_back(key, pixels);
        // The box grows to the union of the pieces: two pieces 204 wide at x 100 and x 300 give a
        // box from 100 to 504, and the second is later cut out at x 200 within it.
        box |= QRect(static_cast<int>(pixels.x), static_cast<int>(pixels.y),
                     static_cast<int>(pixels.width), static_cast<int>(pixels.height));
        pending_.emplace(key, batch);
    }
    const editor::PixelSize whole = editor::levelPixels(pageSize, level, imageDensity);
    const QSize wholeSize(static_cast<int>(whole.width), static_cast<int>(whole.height));
    // The cache outlives every render: its destructor waits for them.
    pool_.start([this, batch, pieces = std::move(pieces), box, wholeSize, level, imageDensity] {
        if (batch->cancelled) return;
        batch->started = true;
        // All keys of a batch come from one call, so the first one's file and page hold for the
        // rest.
        const Key& first = pieces.front().first;
        const std::optional<QImage> rendered = sourceFor(QString::fromStdString(first.filePath))
                                                   .renderTile(first.page, wholeSize, box);
        std::vector<Arrived> arrived;
        if (rendered) {
            arrived.reserve(pieces.size());
            for (const auto& [key, pixels] : pieces) {
                const QRect piece(static_cast<int>(pixels.x) - box.x(),
                                  static_cast<int>(pixels.y) - box.y(),
                                  static_cast<int>(pixels.width), static_cast<int>(pixels.height));
                const render::Rect rect = editor::pixelsOnPage(pixels, level, imageDensity);
                arrived.push_back({key, rect,
                                   std::make_shared<const services::PageImage>(
                                       rendered->copy(piece), QSizeF(rect.width, rect.height))});
            }
        }
        QMetaObject::invokeMethod(this, [this, batch, arrived = std::move(arrived)] {
            // Done even when the render gave nothing, so that its tiles can be asked for again.
            std::erase_if(pending_, [&](const auto& entry) { return entry.second == batch; });
            for (const Arrived& tile : arrived) {
                // A batch given up just as it started still delivers, perhaps after its tiles were
                // requested anew. Storing a key twice would count its bytes twice and leave a
                // stray entry in the use list.
                if (!kept_.contains(tile.key)) store(tile.key, tile.rect, tile.image);
            }
            if (!arrived.empty()) emit tileArrived();
        });
    });
}

void PageTileCache::store(const Key& key, render::Rect rect,
                          std::shared_ptr<const services::PageImage> image) {
    // The key must not be kept yet. Each kept tile has exactly one entry in the use list, which
    // lets the loop below look up the front entry without a check.
    bytes_ += imageBytes(*image);
    uses_.push_back(key);
    kept_[key] = {rect, std::move(image), std::prev(uses_.end())};
    // The newest tile stays even if it alone exceeds the budget. With pictures of 1 MiB each, 256
    // fit and storing the 257th drops the one at the front.
    while (bytes_ > kBudgetBytes && uses_.size() > 1) {
        const auto oldest = kept_.find(uses_.front());
        bytes_ -= imageBytes(*oldest->second.image);
        kept_.erase(oldest);
        uses_.pop_front();
    }
}

}  // namespace kestrin::app

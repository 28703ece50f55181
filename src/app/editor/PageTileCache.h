// The tiles that keep a magnified page sharp (editor/PageTiles): rendered from the blueprint on
// worker threads, kept within a memory budget and dropped least recently used, so that panning
// over a zoomed page reuses what it has and asks only for what comes into view.
#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/PageTiles.h"

namespace kestrin::services {
class PageImage;
}  // namespace kestrin::services

namespace kestrin::app {

class PageTileCache : public QObject {
    Q_OBJECT

public:
    static constexpr std::int64_t kBudgetBytes = std::int64_t{256} << 20;
    // Tiles overlap their neighbours by this many pixels on each side.
    static constexpr std::int64_t kBleedPixels = 2;

    explicit PageTileCache(QObject* parent = nullptr);
    ~PageTileCache() override;

    // The tiles to draw over `page` of the PDF at `filePath` for this view: those of the level
    // it needs that are ready. The missing ones are asked for, and requests no longer in view
    // are given up. None when the page image is fine enough.
    std::vector<editor::PageTile> tilesFor(const QString& filePath, std::int64_t page,
                                           editor::SizeValue pageSize, double imageDensity,
                                           const editor::ViewTransform& view,
                                           editor::SizeValue canvas, double devicePixelRatio);

    std::int64_t bytes() const { return bytes_; }
    // Blocks until the renders under way end (tests and benchmarks).
    void waitForRenders() { pool_.waitForDone(); }

signals:
    // A tile has been rendered; asking again gives it.
    void tileArrived();

private:
    struct Key {
        std::string filePath;
        std::int64_t version = 0;  // the file's modification time
        std::int64_t page = 0;
        editor::PageTileKey tile;
        friend auto operator<=>(const Key&, const Key&) = default;
    };
    struct Kept {
        render::Rect rect;  // page units, the tile and its bleed
        std::shared_ptr<const services::PageImage> image;
        std::list<Key>::iterator use;
    };
    // One render for several tiles; `cancelled` gives it up before it starts.
    struct Batch {
        std::atomic<bool> cancelled = false;
        std::atomic<bool> started = false;
    };
    struct Arrived {
        Key key;
        render::Rect rect;
        std::shared_ptr<const services::PageImage> image;
    };
    void requestBatch(const std::vector<Key>& keys, editor::SizeValue pageSize, int level,
                      double imageDensity);
    void store(const Key& key, render::Rect rect, std::shared_ptr<const services::PageImage> image);

    QThreadPool pool_;
    std::map<Key, Kept> kept_;
    std::list<Key> uses_;  // least recently used first
    std::int64_t bytes_ = 0;
    // Tiles asked for and not yet rendered, by the render that makes them.
    std::map<Key, std::shared_ptr<Batch>> pending_;
};

}  // namespace kestrin::app

// Page images rendered on a thread of their own, waited for with a deadline. A damaged PDF can
// keep the PDF engine busy indefinitely; the caller then gives up on the page instead of
// hanging, and the abandoned thread finishes (or not) on its own.
#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <optional>

#include "services/PageImage.h"

namespace kestrin::services {

struct TimedPageImage {
    std::optional<PageImage> image;
    bool timedOut = false;  // or given up because the caller no longer wanted it
};

class BackgroundPageRender {
public:
    // Starts rendering at once; the file is opened on the rendering thread.
    BackgroundPageRender(const QString& filePath, std::int64_t pageNumber1Based, double density);
    // Starts `render` at once on a thread of its own.
    explicit BackgroundPageRender(std::function<std::optional<PageImage>()> render);

    TimedPageImage waitUntil(std::chrono::steady_clock::time_point deadline);
    // The same, also given up (as timed out) within a few milliseconds of `cancelled` being
    // set.
    TimedPageImage waitUntil(std::chrono::steady_clock::time_point deadline,
                             const std::atomic<bool>& cancelled);

    // Whether the render has ended, with or without an image.
    bool finished() const;

private:
    std::shared_future<std::optional<PageImage>> result_;
};

// True once any render was abandoned in this process: its thread may still be inside the PDF
// engine, so a command-line process should leave with _exit rather than run destructors.
bool anyPageRenderAbandoned();

}  // namespace kestrin::services

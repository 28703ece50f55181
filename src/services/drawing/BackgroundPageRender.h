// Page images rendered on a thread of their own, waited for with a deadline. A damaged PDF can
// keep the PDF engine busy indefinitely; the caller then gives up on the page instead of
// hanging, and the abandoned thread finishes (or not) on its own.
#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "services/drawing/PageImage.h"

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

// The pages of one blueprint file rendered in order on a thread of their own, for a reader
// that takes them one after another (the flattened export). The file is opened once, on that
// thread, and each page renders while the reader handles the one before it; at most one page
// waits ahead. Every wait has a deadline. A page that misses it ends the sequence: the PDF
// engine draws one page at a time in a process and stays busy with the late one, so the pages
// after it would only wait for it.
class PageRenderSequence {
public:
    PageRenderSequence(const QString& filePath, double density);
    // Stops the thread after the page it is rendering, and waits for that page unless a wait
    // already missed its deadline (then, or after 30 s, the thread is left as abandoned).
    ~PageRenderSequence();
    PageRenderSequence(const PageRenderSequence&) = delete;
    PageRenderSequence& operator=(const PageRenderSequence&) = delete;

    // The file's page count (PageSource::pageCount) once it is open; nothing when opening it
    // took past `deadline`.
    std::optional<int> pageCount(std::chrono::steady_clock::time_point deadline);
    // Page `pageNumber1Based`; pages are asked for in order, from 1, each once.
    TimedPageImage page(int pageNumber1Based, std::chrono::steady_clock::time_point deadline);

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

// True once any render was abandoned in this process: its thread may still be inside the PDF
// engine, so a command-line process should leave with _exit rather than run destructors.
bool anyPageRenderAbandoned();
// Records that a render was given up while its thread may still run (anyPageRenderAbandoned).
void notePageRenderAbandoned();

// `work` on a thread of its own, waited for until `deadline`; nothing when it has not ended
// by then, and the thread is abandoned as a late render is.
template <class Result>
std::optional<Result> runUntil(std::function<Result()> work,
                               std::chrono::steady_clock::time_point deadline) {
    std::packaged_task<Result()> task(std::move(work));
    std::future<Result> result = task.get_future();
    std::thread(std::move(task)).detach();
    if (result.wait_until(deadline) != std::future_status::ready) {
        notePageRenderAbandoned();
        // The future's state is shared with the task, which outlives this wait.
        return std::nullopt;
    }
    return result.get();
}

}  // namespace kestrin::services

/*
 * Renders a page on a thread of its own, so a caller can stop waiting without stopping the render.
 * The constructor starts the work, and the result arrives through a shared future that waitUntil
 * and finished both read. A wait that gives up sets a process-wide flag, which is never reset.
 */
#include "services/BackgroundPageRender.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "services/PageSource.h"

namespace kestrin::services {
namespace {

std::atomic<bool> abandoned{false};

// How often a wait looks at its caller's cancel flag.
constexpr std::chrono::milliseconds kCancelCheck{20};

const std::atomic<bool> neverCancelled{false};

}  // namespace

BackgroundPageRender::BackgroundPageRender(const QString& filePath, std::int64_t pageNumber1Based,
                                           double density)
    : BackgroundPageRender([filePath, pageNumber1Based, density] {
          return PageSource(filePath).render(pageNumber1Based, density);
      }) {}

BackgroundPageRender::BackgroundPageRender(std::function<std::optional<PageImage>()> render) {
    std::packaged_task<std::optional<PageImage>()> task(std::move(render));
    result_ = task.get_future().share();
    std::thread(std::move(task)).detach();
}

TimedPageImage BackgroundPageRender::waitUntil(std::chrono::steady_clock::time_point deadline) {
    return waitUntil(deadline, neverCancelled);
}

TimedPageImage BackgroundPageRender::waitUntil(std::chrono::steady_clock::time_point deadline,
                                               const std::atomic<bool>& cancelled) {
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        // Sleeps in slices of at most 20 ms, so a cancel is noticed soon even when the deadline is
        // far off.
        if (result_.wait_until(std::min(deadline, now + kCancelCheck)) ==
            std::future_status::ready) {
            return {result_.get(), false};
        }
        // Tested after the result, so a page that is ready is returned even if the wait was
        // cancelled or the deadline has passed.
        if (cancelled || std::chrono::steady_clock::now() >= deadline) break;
    }
    abandoned = true;
    return {std::nullopt, true};
}

bool BackgroundPageRender::finished() const {
    return result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

bool anyPageRenderAbandoned() {
    return abandoned;
}

}  // namespace kestrin::services

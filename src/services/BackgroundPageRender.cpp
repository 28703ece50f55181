#include "services/BackgroundPageRender.h"

#include <atomic>
#include <thread>

#include "services/PageSource.h"

namespace kestrin::services {
namespace {

std::atomic<bool> abandoned{false};

}  // namespace

BackgroundPageRender::BackgroundPageRender(const QString& filePath, std::int64_t pageNumber1Based,
                                           double density) {
    std::packaged_task<std::optional<PageImage>()> task([filePath, pageNumber1Based, density] {
        return PageSource(filePath).render(pageNumber1Based, density);
    });
    result_ = task.get_future().share();
    std::thread(std::move(task)).detach();
}

TimedPageImage BackgroundPageRender::waitUntil(std::chrono::steady_clock::time_point deadline) {
    if (result_.wait_until(deadline) != std::future_status::ready) {
        abandoned = true;
        return {std::nullopt, true};
    }
    return {result_.get(), false};
}

bool anyPageRenderAbandoned() {
    return abandoned;
}

}  // namespace kestrin::services

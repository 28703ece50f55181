#include "ReplayHost.h"

#include <QString>
#include <algorithm>

#include "services/BlueprintPdfEngine.h"

namespace kestrin::cli {

int ReplayHost::pdfPageCount(const std::string& filePath) {
    return services::BlueprintPdfEngine::pageCount(QString::fromStdString(filePath));
}

std::shared_ptr<const render::DrawableImage> ReplayHost::renderPage(const std::string& filePath,
                                                                    std::int64_t pageNumber) {
    const services::TimedPageImage page = services::BlueprintPdfEngine::renderPageImageWithin(
        QString::fromStdString(filePath), pageNumber, 1.0, services::kPageRenderTimeout);
    if (!page.image) return nullptr;
    return std::make_shared<services::PageImage>(*page.image);
}

std::uint64_t ReplayHost::scheduleDelayed(double delaySeconds, std::function<void()> action) {
    const std::uint64_t token = nextToken_++;
    scheduled_[token] = {now_ + delaySeconds, std::move(action)};
    return token;
}

void ReplayHost::cancelDelayed(std::uint64_t token) {
    scheduled_.erase(token);
}

void ReplayHost::advanceClock(double seconds) {
    const double until = now_ + seconds;
    for (;;) {
        const auto next = std::min_element(
            scheduled_.begin(), scheduled_.end(),
            [](const auto& a, const auto& b) { return a.second.due < b.second.due; });
        if (next == scheduled_.end() || next->second.due > until) break;
        now_ = next->second.due;
        auto action = std::move(next->second.action);
        scheduled_.erase(next);
        action();
    }
    now_ = until;
}

}  // namespace kestrin::cli

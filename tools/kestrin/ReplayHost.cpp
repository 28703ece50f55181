/*
 * Answers the editor's page requests by calling the PDF engine directly, and hands its delayed
 * actions to the virtual clock, which advanceClock moves, so delays do not follow real time.
 */
#include "ReplayHost.h"

#include <QString>

#include "services/pdf/BlueprintPdfEngine.h"

namespace kestrin::cli {

int ReplayHost::pdfPageCount(const std::string& filePath) {
    return services::BlueprintPdfEngine::pageCount(QString::fromStdString(filePath));
}

editor::PageImageOffer ReplayHost::requestPageImage(const std::string& filePath,
                                                    std::int64_t pageNumber) {
    const services::TimedPageImage page = services::BlueprintPdfEngine::renderPageImageWithin(
        QString::fromStdString(filePath), pageNumber, 1.0, services::kPageRenderTimeout);
    // A page that ran out of time and one that could not be rendered both end as an empty offer.
    if (!page.image) return {};
    return {std::make_shared<services::PageImage>(*page.image), std::nullopt, true};
}

std::uint64_t ReplayHost::scheduleDelayed(double delaySeconds, std::function<void()> action) {
    return clock_.schedule(delaySeconds, std::move(action));
}

void ReplayHost::cancelDelayed(std::uint64_t token) {
    clock_.cancel(token);
}

void ReplayHost::advanceClock(double seconds) {
    clock_.advance(seconds);
}

}  // namespace kestrin::cli

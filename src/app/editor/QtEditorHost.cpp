#include "app/editor/QtEditorHost.h"

#include <algorithm>
#include <cmath>

#include "services/BlueprintPdfEngine.h"

namespace kestrin::app {

QtEditorHost::QtEditorHost(QObject* parent) : QObject(parent) {}

QtEditorHost::~QtEditorHost() {
    cancelAllDelayed();
}

int QtEditorHost::pdfPageCount(const std::string& filePath) {
    return services::BlueprintPdfEngine::pageCount(QString::fromStdString(filePath));
}

std::shared_ptr<const render::DrawableImage> QtEditorHost::renderPage(const std::string& filePath,
                                                                      std::int64_t pageNumber) {
    // A damaged PDF may keep the engine busy forever; the page then shows no image.
    services::TimedPageImage page = services::BlueprintPdfEngine::renderPageImageWithin(
        QString::fromStdString(filePath), pageNumber, kPageDensity, services::kPageRenderTimeout);
    if (!page.image) return nullptr;
    return std::make_shared<services::PageImage>(std::move(*page.image));
}

void QtEditorHost::setStatusMessage(const std::string& message) {
    emit statusMessagePosted(QString::fromStdString(message));
}

std::uint64_t QtEditorHost::scheduleDelayed(double delaySeconds, std::function<void()> action) {
    const std::uint64_t token = nextToken_++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    const double ms = std::isfinite(delaySeconds) ? std::clamp(delaySeconds * 1000, 0.0, 1e9) : 0;
    timer->setInterval(static_cast<int>(std::lround(ms)));
    connect(timer, &QTimer::timeout, this, [this, token, action = std::move(action)] {
        const auto it = timers_.find(token);
        if (it == timers_.end()) return;
        it->second->deleteLater();
        timers_.erase(it);
        action();
        emit delayedActionRan();
    });
    timers_.emplace(token, timer);
    timer->start();
    return token;
}

void QtEditorHost::cancelDelayed(std::uint64_t token) {
    const auto it = timers_.find(token);
    if (it == timers_.end()) return;
    it->second->stop();
    it->second->deleteLater();
    timers_.erase(it);
}

void QtEditorHost::cancelAllDelayed() {
    for (auto& [token, timer] : timers_) {
        timer->stop();
        timer->deleteLater();
    }
    timers_.clear();
}

}  // namespace kestrin::app

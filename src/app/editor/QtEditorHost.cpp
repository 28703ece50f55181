/*
 * Adapts the editor's host interface to Qt: page requests pass to the page image object, whose
 * arrivals are forwarded as this object's signal, and delayed actions become timers found by
 * token. A token leaves the map when its action runs or is cancelled, so cancelling it later does
 * nothing.
 */
#include "app/editor/QtEditorHost.h"

#include <algorithm>
#include <cmath>

#include "services/storage/AppPaths.h"

namespace kestrin::app {

QtEditorHost::QtEditorHost(QObject* parent)
    : QObject(parent),
      pages_(kPageDensity, services::AppPaths::fromEnvironment().thumbnailsDirectory()) {
    connect(&pages_, &PageImageRequests::arrived, this, &QtEditorHost::pageImageArrived);
}

QtEditorHost::~QtEditorHost() {
    cancelAllDelayed();
}

int QtEditorHost::pdfPageCount(const std::string& filePath) {
    return pages_.pageCount(QString::fromStdString(filePath));
}

editor::PageImageOffer QtEditorHost::requestPageImage(const std::string& filePath,
                                                      std::int64_t pageNumber) {
    return pages_.request(QString::fromStdString(filePath), pageNumber);
}

void QtEditorHost::setStatusMessage(const std::string& message) {
    emit statusMessagePosted(QString::fromStdString(message));
}

std::uint64_t QtEditorHost::scheduleDelayed(double delaySeconds, std::function<void()> action) {
    const std::uint64_t token = nextToken_++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    // A delay of 0.5 becomes 500 ms; negative, infinite and NaN delays become 0. The cap of 1e9 ms
    // keeps the value within an int.
    const double ms = std::isfinite(delaySeconds) ? std::clamp(delaySeconds * 1000, 0.0, 1e9) : 0;
    timer->setInterval(static_cast<int>(std::lround(ms)));
    connect(timer, &QTimer::timeout, this, [this, token, action = std::move(action)] {
        const auto it = timers_.find(token);
        if (it == timers_.end()) return;
        // The entry goes before the action runs, so the action may schedule or cancel freely.
        // Deletion is deferred because the timer is still emitting and its connection owns this
        // lambda.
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

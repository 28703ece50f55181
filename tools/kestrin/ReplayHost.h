// The editor's host for `kestrin replay`: real text metrics and page rendering through Qt,
// the signed-in user of the session, and a virtual clock for the long press.
#pragma once

#include "editor/EditorHost.h"
#include "editor/VirtualClock.h"
#include "services/drawing/QtTextMetrics.h"

namespace kestrin::cli {

class ReplayHost : public editor::EditorHost {
public:
    const render::TextMeasurer& textMeasurer() const override { return metrics_; }
    int pdfPageCount(const std::string& filePath) override;
    // Renders at once: the replay waits for every page.
    editor::PageImageOffer requestPageImage(const std::string& filePath,
                                            std::int64_t pageNumber) override;
    std::optional<std::int64_t> currentUserId() const override { return userId; }
    void setStatusMessage(const std::string& message) override { statusMessage = message; }
    std::uint64_t scheduleDelayed(double delaySeconds, std::function<void()> action) override;
    void cancelDelayed(std::uint64_t token) override;

    // Moves the virtual clock on, running every action that falls due, in order.
    void advanceClock(double seconds);

    std::optional<std::int64_t> userId;
    std::optional<std::string> statusMessage;

private:
    services::QtTextMetrics metrics_;
    editor::VirtualClock clock_;
};

}  // namespace kestrin::cli

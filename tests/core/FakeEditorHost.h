// An editor host for tests: fixed text metrics, pages of chosen sizes, a manual clock for the
// long press, and a record of status messages.
#pragma once

#include <map>
#include <vector>

#include "editor/EditorHost.h"
#include "editor/VirtualClock.h"

namespace kestrin::testing {

// Width 0.6 x size per code point of the longest line, 1.2 x size per line.
class FixedTextMeasurer : public render::TextMeasurer {
public:
    render::Size measureText(std::string_view text, const render::Font& font) const override;
};

class FakePageImage : public render::DrawableImage {
public:
    explicit FakePageImage(render::Size size) : size_(size) {}
    render::Size sizeInPoints() const override { return size_; }

private:
    render::Size size_;
};

class FakeEditorHost : public editor::EditorHost {
public:
    const render::TextMeasurer& textMeasurer() const override { return measurer; }
    int pdfPageCount(const std::string& filePath) override;
    // The page's image at once, or with `deferImages` only its size: the image is then the
    // test's to deliver (command::PageImageArrived).
    editor::PageImageOffer requestPageImage(const std::string& filePath,
                                            std::int64_t pageNumber) override;
    std::optional<std::int64_t> currentUserId() const override { return userId; }
    void setStatusMessage(const std::string& message) override {
        statusMessages.push_back(message);
    }
    std::uint64_t scheduleDelayed(double delaySeconds, std::function<void()> action) override;
    void cancelDelayed(std::uint64_t token) override;

    // Runs every scheduled action that is due within `seconds` from now.
    void advanceClock(double seconds);

    FixedTextMeasurer measurer;
    std::map<std::string, int> pdfPages;             // page count per file; others unreadable
    std::map<std::int64_t, render::Size> pageSizes;  // per page; others get no image
    bool deferImages = false;
    std::optional<std::int64_t> userId;
    std::vector<std::string> statusMessages;
    std::vector<std::int64_t> renderedPages;

private:
    editor::VirtualClock clock_;
};

}  // namespace kestrin::testing

// What the editor needs from the world around it: text metrics in the bold system font, the
// blueprint's pages, the signed-in user, the status line and a cancellable delayed action for
// the long press. The app implements it with Qt; tests with fixed metrics and a manual clock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "render/GraphicsContext.h"

namespace kestrin::editor {

// A page's image as far as the host has it: the page's size, which is the page coordinate
// space, and an image to show, which may be a coarse stand-in while the full one is made.
struct PageImageOffer {
    std::shared_ptr<const render::DrawableImage> image;  // null: nothing to show yet
    std::optional<render::Size> size;  // absent: the image's own size, if there is an image
    bool complete = true;              // false: the full image arrives later
};

class EditorHost {
public:
    virtual ~EditorHost() = default;

    virtual const render::TextMeasurer& textMeasurer() const = 0;
    // Pages of the PDF at `filePath`: 0 when it cannot be opened.
    virtual int pdfPageCount(const std::string& filePath) = 0;
    // Asks for a page's image, its size in points being the page coordinate space. A host that
    // has the image gives it complete at once. Otherwise it gives the page's size and what
    // stand-in it has, makes the image off the main thread and hands it to the editor later
    // (command::PageImageArrived); a new request makes the one before it moot.
    virtual PageImageOffer requestPageImage(const std::string& filePath,
                                            std::int64_t pageNumber) = 0;
    // The id of the signed-in user, absent when nobody is signed in.
    virtual std::optional<std::int64_t> currentUserId() const = 0;
    virtual void setStatusMessage(const std::string& message) = 0;
    // Runs `action` on the main thread after `delaySeconds` unless cancelled; returns a token.
    virtual std::uint64_t scheduleDelayed(double delaySeconds, std::function<void()> action) = 0;
    virtual void cancelDelayed(std::uint64_t token) = 0;
};

}  // namespace kestrin::editor

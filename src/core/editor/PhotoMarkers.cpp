/*
 * Adds, finds and removes the photo markers of the current page. placePhoto takes its position
 * from photoSpot, which moves a photo dropped on a pin to that pin's side, and erasePhotoAt takes
 * its target from photoAt. Both changes go the same way: an undo snapshot first, then an edit of a
 * local page value, then storePage.
 */
#include "editor/PhotoMarkers.h"

#include <array>
#include <cmath>

#include "editor/EditorDocument.h"
#include "editor/ElementGeometry.h"
#include "render/PhotoMarkerPainter.h"

namespace kestrin::editor {
namespace {

constexpr double kBesidePin = 28;
constexpr double kBesideStep = 22;
// Smaller than kBesideStep, so a photo on one place beside a pin does not block the next one 22
// units away.
constexpr double kTakenDistance = 6;

bool taken(const PageAnnotations& page, PagePoint spot) {
    for (const PhotoAnnotation& photo : page.photos) {
        if (std::hypot(photo.x - spot.x, photo.y - spot.y) < kTakenDistance) return true;
    }
    return false;
}

}  // namespace

PagePoint photoSpot(const EditorState& state, const EditorHost& host, PagePoint at) {
    const PageAnnotations& page = activePageView(state);
    const auto hit = findElementAt(page, at, host.textMeasurer(), state.view.layers);
    // Only a pin moves the photo; on any other element, or on bare page, it stays where it was
    // dropped.
    if (!hit || hit->kind != ElementKind::pin) return at;
    const PinAnnotation& pin = page.pins[static_cast<std::size_t>(hit->index)];
    // The order is the preference: for a pin at (100, 100) the places tried are (128, 100), (128,
    // 78), (128, 122), then the same three heights at x 72.
    const std::array<PagePoint, 6> besides{{{kBesidePin, 0},
                                            {kBesidePin, -kBesideStep},
                                            {kBesidePin, kBesideStep},
                                            {-kBesidePin, 0},
                                            {-kBesidePin, -kBesideStep},
                                            {-kBesidePin, kBesideStep}}};
    for (const PagePoint& offset : besides) {
        const PagePoint spot{pin.x + offset.x, pin.y + offset.y};
        if (!taken(page, spot)) return spot;
    }
    // With all six places taken, the photo goes on the first one, over the photo already there.
    return {pin.x + besides[0].x, pin.y + besides[0].y};
}

void placePhoto(EditorState& state, EditorHost& host, PagePoint at, std::string localPath,
                std::string caption) {
    // Refused before the snapshot, so a bad point leaves no empty undo step.
    if (!std::isfinite(at.x) || !std::isfinite(at.y)) return;
    const PagePoint spot = photoSpot(state, host, at);
    pushUndoSnapshot(state);
    PageAnnotations page = activePageAnnotations(state);
    PhotoAnnotation photo;
    photo.x = spot.x;
    photo.y = spot.y;
    photo.localPath = std::move(localPath);
    photo.caption = std::move(caption);
    photo.userId = host.currentUserId();
    page.photos.push_back(std::move(photo));
    storePage(state, std::move(page));
}

std::optional<std::size_t> photoAt(const EditorState& state, PagePoint p) {
    const auto& photos = activePageView(state).photos;
    // Runs from the last photo to the first, so the later of two overlapping markers wins. The
    // decrement inside the test lets the unsigned index stop at 0 and makes an empty list run no
    // round.
    for (std::size_t i = photos.size(); i-- > 0;) {
        if (render::photoMarkerHit(photos[i], {p.x, p.y})) return i;
    }
    return std::nullopt;
}

bool erasePhotoAt(EditorState& state, PagePoint p) {
    const auto index = photoAt(state, p);
    if (!index) return false;
    pushUndoSnapshot(state);
    PageAnnotations page = activePageAnnotations(state);
    // The index was found through activePageView, so this relies on both views of the page listing
    // the photos in the same order.
    page.photos.erase(page.photos.begin() + static_cast<std::ptrdiff_t>(*index));
    storePage(state, std::move(page));
    return true;
}

std::string photoCaption(std::string_view fileName) {
    if (const auto slash = fileName.find_last_of("/\\"); slash != std::string_view::npos) {
        fileName.remove_prefix(slash + 1);
    }
    // Only the last extension goes, so "room.2.jpg" becomes "room.2"; a name whose only dot comes
    // first, such as ".jpg", is kept whole.
    if (const auto dot = fileName.rfind('.'); dot != std::string_view::npos && dot > 0) {
        fileName = fileName.substr(0, dot);
    }
    return std::string(fileName);
}

}  // namespace kestrin::editor

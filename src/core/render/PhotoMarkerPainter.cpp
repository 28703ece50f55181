/*
 * Draws a photo's camera symbol and caption about its position and tests hits on the symbol. Both
 * go through markerScale, so the clickable circle grows and shrinks with the drawn marker.
 */
#include "render/PhotoMarkerPainter.h"

#include <algorithm>
#include <cmath>

#include "render/MarkupPainter.h"

namespace kestrin::render {
namespace {

constexpr const char* kCamera = "\U0001F4F7";
constexpr Color kCaptionPlate{0.1, 0.12, 0.18, 0.85};

// A scale that is not finite counts as 1, and small ones are raised to the minimum: 0.1 gives 0.5,
// hence a hit radius of 8.
double markerScale(const PhotoAnnotation& photo) {
    return std::max(std::isfinite(photo.scale) ? photo.scale : 1.0, kPhotoMinScale);
}

}  // namespace

void drawPhotoMarker(GraphicsContext& cg, const PhotoAnnotation& photo) {
    // Must come before save(), as this return has no matching restore().
    if (!std::isfinite(photo.x) || !std::isfinite(photo.y)) return;
    cg.save();
    turnAbout(cg, {photo.x, photo.y}, photo.rotation);
    const double k = markerScale(photo);
    const Font symbolFont{kPhotoSymbolSize * k, FontWeight::regular};
    const Size symbol = cg.measureText(kCamera, symbolFont);
    cg.drawText(kCamera, {photo.x - symbol.width / 2, photo.y - symbol.height / 2}, symbolFont,
                Color::black(), std::nullopt);
    if (!photo.caption.empty()) {
        const Font captionFont{kPhotoCaptionSize * k, FontWeight::bold};
        const Size caption = cg.measureText(photo.caption, captionFont);
        cg.drawText(
            photo.caption,
            {photo.x - caption.width / 2, photo.y + kPhotoCaptionDrop * k - caption.height / 2},
            captionFont, Color::white(), kCaptionPlate);
    }
    cg.restore();
}

// Rotation can be ignored, since the circle is centred on the point the marker turns about. The
// edge itself counts as a hit.
bool photoMarkerHit(const PhotoAnnotation& photo, Point p) {
    const double radius = kPhotoHitRadius * markerScale(photo);
    if (!std::isfinite(photo.x) || !std::isfinite(photo.y)) return false;
    return std::hypot(p.x - photo.x, p.y - photo.y) <= radius;
}

}  // namespace kestrin::render

// A photo marker on the page: a camera symbol centred on its position and its caption under
// it on a dark plate, both sized by the marker's scale. The canvas draws markers over the
// other markups; the editor hits the symbol's circle.
#pragma once

#include "model/PhotoAnnotation.h"
#include "render/GraphicsContext.h"

namespace kestrin::render {

inline constexpr double kPhotoSymbolSize = 20;  // page units, times the scale
inline constexpr double kPhotoHitRadius = 16;   // page units, times the scale
inline constexpr double kPhotoCaptionSize = 9;
inline constexpr double kPhotoCaptionDrop = 19;  // the caption's centre below the position
inline constexpr double kPhotoMinScale = 0.5;

void drawPhotoMarker(GraphicsContext& cg, const PhotoAnnotation& photo);

// Whether `p` lands on the marker's symbol.
bool photoMarkerHit(const PhotoAnnotation& photo, Point p);

}  // namespace kestrin::render

// A revision cloud: the scalloped outline drawn around a changed region, as drafters mark
// what changed on a sheet. Drawn by the one painter for the canvas and the compare overlay.
#pragma once

#include <vector>

#include "render/GraphicsContext.h"

namespace kestrin::revision {

// The cloud's colour on the canvas and in `kestrin compare --output`.
render::Color revisionCloudColor();

// The outline around `box` (page units): semicircular scallops bulging outwards, about
// `scallop` units across, a whole number of them along each side, corner to corner.
std::vector<render::Point> revisionCloudOutline(render::Rect box, double scallop = 24);

// Strokes each box's cloud with `lineWidth` in the cloud colour.
void drawRevisionClouds(render::GraphicsContext& cg, const std::vector<render::Rect>& boxes,
                        double lineWidth = 3);

}  // namespace kestrin::revision

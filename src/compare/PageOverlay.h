// The two revisions of a page over each other, each in its own colour: what only the new page
// has in blue, what only the old page had in red, what both have in black, on white.
#pragma once

#include <opencv2/core.hpp>

#include "compare/PageRaster.h"
#include "revision/PageTransform.h"

namespace kestrin::compare {

// An 8-bit RGB image (R, G, B order) of the new page's size at `pixelsPerUnit`, the old page
// moved by `oldToNew`.
cv::Mat overlayPixels(const PageRaster& oldPage, const PageRaster& newPage,
                      const revision::PageTransform& oldToNew, double pixelsPerUnit);

}  // namespace kestrin::compare

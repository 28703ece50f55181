// One page of a revision as the comparison sees it: its grey pixels and how they lie on the
// page's coordinate space (page units, y down from the top-left corner).
#pragma once

#include <opencv2/core.hpp>

#include "render/GraphicsContext.h"

namespace kestrin::compare {

struct PageRaster {
    cv::Mat gray;  // CV_8UC1, white paper, dark ink
    render::Size sizeInUnits;

    // Pixels per page unit (horizontal).
    double pixelsPerUnit() const;
};

// The page's ink (dark grey as bright values, as float) resampled to `pixelsPerUnit`, placed at
// the top-left of a `canvas` pixels big image that is empty elsewhere.
cv::Mat inkAt(const PageRaster& page, double pixelsPerUnit, cv::Size canvas);

// The page's grey pixels resampled to `pixelsPerUnit`.
cv::Mat grayAt(const PageRaster& page, double pixelsPerUnit);

}  // namespace kestrin::compare

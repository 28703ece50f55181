// Where the previous revision's page lies on the new one: phase correlation for the shift at a
// coarse scale, then ECC (enhanced correlation coefficient) from coarse to fine for the shift,
// scale and turn. Both are OpenCV's; this file only chooses scales and hands results on.
#pragma once

#include <opencv2/core.hpp>

#include "compare/PageRaster.h"
#include "revision/PageTransform.h"

namespace kestrin::compare {

struct Registration {
    revision::PageTransform transform;  // old page to new page, page units
    bool refined = false;               // ECC converged at the finest scale
    double correlation = 0;             // ECC's correlation there, over the agreeing area
};

Registration registerPages(const PageRaster& oldPage, const PageRaster& newPage);

// The affine matrix of `transform` for images of `pixelsPerUnit`, in OpenCV's pixel indices
// (a pixel's centre at whole numbers), for cv::warpAffine and ECC.
cv::Matx23d pixelMatrix(const revision::PageTransform& transform, double pixelsPerUnit);

// The transform nearest to an affine matrix in pixel indices of `pixelsPerUnit` images.
revision::PageTransform transformOfPixelMatrix(const cv::Matx23d& matrix, double pixelsPerUnit);

}  // namespace kestrin::compare

/*
 * Brings both pages to one scale, warps the old one into the new one's pixels with white where it
 * has none, and uses the greys as colour channels.
 */
#include "compare/PageOverlay.h"

#include <opencv2/imgproc.hpp>
#include <vector>

#include "compare/PageRegistration.h"

namespace kestrin::compare {

cv::Mat overlayPixels(const PageRaster& oldPage, const PageRaster& newPage,
                      const revision::PageTransform& oldToNew, double pixelsPerUnit) {
    const cv::Mat newGray = grayAt(newPage, pixelsPerUnit);
    cv::Mat oldMoved;
    cv::warpAffine(grayAt(oldPage, pixelsPerUnit), oldMoved, pixelMatrix(oldToNew, pixelsPerUnit),
                   newGray.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(255));
    cv::Mat both;
    cv::min(newGray, oldMoved, both);
    cv::Mat rgb;
    // Ink on the new page alone gives 0, 0, 255.
    cv::merge(std::vector<cv::Mat>{newGray, both, oldMoved}, rgb);
    return rgb;
}

}  // namespace kestrin::compare

/*
 * Resamples a page's grey pixels to a wanted density and turns them into float ink on a shared
 * canvas size.
 */
#include "compare/PageRaster.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace kestrin::compare {

double PageRaster::pixelsPerUnit() const {
    return sizeInUnits.width > 0 ? gray.cols / sizeInUnits.width : 1.0;
}

cv::Mat grayAt(const PageRaster& page, double pixelsPerUnit) {
    // At least one pixel each way, as cv::resize rejects an empty size.
    const cv::Size size(
        std::max(1, static_cast<int>(std::lround(page.sizeInUnits.width * pixelsPerUnit))),
        std::max(1, static_cast<int>(std::lround(page.sizeInUnits.height * pixelsPerUnit))));
    // The returned image shares the page's pixels here, so callers must not write into it.
    if (size == page.gray.size()) return page.gray;
    cv::Mat resized;
    const bool smaller = size.width < page.gray.cols;
    cv::resize(page.gray, resized, size, 0, 0, smaller ? cv::INTER_AREA : cv::INTER_LINEAR);
    return resized;
}

cv::Mat inkAt(const PageRaster& page, double pixelsPerUnit, cv::Size canvas) {
    const cv::Mat gray = grayAt(page, pixelsPerUnit);
    cv::Mat ink(canvas, CV_32F, cv::Scalar(0));
    const cv::Rect placed(0, 0, std::min(canvas.width, gray.cols),
                          std::min(canvas.height, gray.rows));
    // Grey 255 becomes 0, 51 becomes 0.8 and 0 becomes 1.
    gray(placed).convertTo(ink(placed), CV_32F, -1.0 / 255.0, 1.0);
    return ink;
}

}  // namespace kestrin::compare

#include "compare/PageDifference.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

#include "compare/PageRegistration.h"

namespace kestrin::compare {
namespace {

// Compared at one pixel a page unit at most: the units markups and boxes are given in.
constexpr double kMaxPixelsPerUnit = 1.0;
// Grey below this is ink. A pixel of ink is matched when the other page has grey nearby at
// most this much lighter: a line drawn lighter at another sub-pixel offset still matches,
// a line drawn over a light fill does not.
constexpr double kInkLevel = 140;
constexpr double kMatchContrast = 90;
// How far (pixels) ink may move and still be the same ink.
constexpr int kMatchReach = 3;
// Differing ink this near (pixels) is one region before the rules merge boxes.
constexpr int kGroupReach = 4;
// The moved old page's edge is left out by this much (pixels): resampling blurs it.
constexpr int kEdgeMargin = 3;

cv::Mat below(const cv::Mat& gray, double level) {
    cv::Mat mask;
    cv::threshold(gray, mask, level - 0.5, 255, cv::THRESH_BINARY_INV);
    return mask;
}

cv::Mat disc(int radius) {
    return cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * radius + 1, 2 * radius + 1));
}

// Where `other`'s darkest grey within the match reach is much lighter than `page`'s grey.
cv::Mat unmatched(const cv::Mat& page, const cv::Mat& other) {
    cv::Mat darkestNearby;
    cv::erode(other, darkestNearby, disc(kMatchReach));
    cv::Mat lighter;
    cv::subtract(darkestNearby, page, lighter);  // saturates at 0
    cv::Mat mask;
    cv::threshold(lighter, mask, kMatchContrast, 255, cv::THRESH_BINARY);
    return mask;
}

}  // namespace

PageDifference differenceOf(const PageRaster& oldPage, const PageRaster& newPage,
                            const revision::PageTransform& oldToNew) {
    const double f =
        std::min({kMaxPixelsPerUnit, newPage.pixelsPerUnit(), oldPage.pixelsPerUnit()});
    const cv::Mat newGray = grayAt(newPage, f);
    const cv::Mat oldGray = grayAt(oldPage, f);
    const cv::Matx23d matrix = pixelMatrix(oldToNew, f);

    cv::Mat oldMoved;
    cv::warpAffine(oldGray, oldMoved, matrix, newGray.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                   cv::Scalar(255));
    cv::Mat covered;
    cv::warpAffine(cv::Mat(oldGray.size(), CV_8U, cv::Scalar(255)), covered, matrix, newGray.size(),
                   cv::INTER_NEAREST, cv::BORDER_CONSTANT, cv::Scalar(0));
    cv::erode(covered, covered, disc(kEdgeMargin));

    const cv::Mat newInk = below(newGray, kInkLevel);
    const cv::Mat oldInk = below(oldMoved, kInkLevel);
    cv::Mat added = newInk & unmatched(newGray, oldMoved) & covered;
    cv::Mat removed = oldInk & unmatched(oldMoved, newGray) & covered;
    PageDifference result;
    const cv::Rect area = cv::boundingRect(covered);
    result.commonArea = {area.x / f, area.y / f, area.width / f, area.height / f};

    cv::Mat differs = added | removed;
    cv::Mat grouped;
    cv::dilate(differs, grouped,
               cv::getStructuringElement(cv::MORPH_RECT,
                                         cv::Size(2 * kGroupReach + 1, 2 * kGroupReach + 1)));
    cv::Mat labels;
    cv::Mat stats;
    cv::Mat centroids;
    const int count =
        cv::connectedComponentsWithStats(grouped, labels, stats, centroids, 8, CV_32S);
    std::vector<double> ink(static_cast<std::size_t>(count), 0.0);
    for (int y = 0; y < differs.rows; ++y) {
        const auto* differRow = differs.ptr<std::uint8_t>(y);
        const auto* labelRow = labels.ptr<std::int32_t>(y);
        for (int x = 0; x < differs.cols; ++x) {
            if (differRow[x]) ink[static_cast<std::size_t>(labelRow[x])] += 1;
        }
    }
    const double unitArea = 1 / (f * f);
    for (int label = 1; label < count; ++label) {
        // The grouping widened each region by its reach; the box is the ink's.
        const double left = stats.at<int>(label, cv::CC_STAT_LEFT) + kGroupReach;
        const double top = stats.at<int>(label, cv::CC_STAT_TOP) + kGroupReach;
        const double width = stats.at<int>(label, cv::CC_STAT_WIDTH) - 2 * kGroupReach;
        const double height = stats.at<int>(label, cv::CC_STAT_HEIGHT) - 2 * kGroupReach;
        result.regions.push_back(
            {{left / f, top / f, std::max(1.0, width) / f, std::max(1.0, height) / f},
             ink[static_cast<std::size_t>(label)] * unitArea});
    }
    return result;
}

}  // namespace kestrin::compare

#include "compare/PageRegistration.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>
#include <vector>

namespace kestrin::compare {
namespace {

// The first estimate: phase correlation of tiles of the pages at this scale (the longer side
// of the larger page in pixels), each tile's shift a pair of points, and the similarity that
// most pairs agree on (RANSAC), so edits that move a tile's content do not pull the sheet.
constexpr double kTileLevel = 1024;
constexpr int kTilesAcross = 6;
constexpr double kRansacReach = 2.0;  // pixels of the tile level
// Phase correlation's response below this says the tile had nothing to match.
constexpr double kMinTileResponse = 0.05;

// Then ECC from coarse to fine, each scale with its iterations.
struct Level {
    double longSide;
    int iterations;
};
constexpr std::array kLevels{Level{1024, 30}, Level{2048, 15}};
// Line drawings are thin: each scale is blurred this much (pixels) so ECC sees slopes.
constexpr double kBlurSigma = 1.5;
// Last, the pages at their own density (one pixel a page unit at most): tiles of the old page
// moved by the estimate, phase correlated with the new page's, and the similarity fitted to
// their remaining shifts, which is finer than ECC at the coarser scales and far cheaper than
// ECC at this one.
constexpr int kFineTilesAcross = 4;
constexpr int kFineTileSide = 384;
constexpr double kFineRansacReach = 1.0;  // pixels

// Where the pages still differ by more than this (ink, 0 to 1) once aligned, ECC looks away.
constexpr float kOutlierResidual = 0.25f;

cv::Mat blurredInk(const PageRaster& page, double pixelsPerUnit, cv::Size canvas) {
    cv::Mat ink = inkAt(page, pixelsPerUnit, canvas);
    cv::GaussianBlur(ink, ink, cv::Size(), kBlurSigma);
    return ink;
}

// The similarity (pixel indices of the tile level) from each tile's shift.
std::optional<cv::Matx23d> tileEstimate(const cv::Mat& oldInk, const cv::Mat& newInk) {
    const int tileW = oldInk.cols / kTilesAcross * 2;
    const int tileH = oldInk.rows / kTilesAcross * 2;
    std::vector<cv::Point2f> from;
    std::vector<cv::Point2f> to;
    cv::Mat window;
    cv::createHanningWindow(window, cv::Size(tileW, tileH), CV_32F);
    for (int row = 0; row + 2 <= kTilesAcross; ++row) {
        for (int column = 0; column + 2 <= kTilesAcross; ++column) {
            const cv::Rect tile(column * tileW / 2, row * tileH / 2, tileW, tileH);
            if (tile.br().x > oldInk.cols || tile.br().y > oldInk.rows) continue;
            double response = 0;
            const cv::Point2d shift =
                cv::phaseCorrelate(oldInk(tile), newInk(tile), window, &response);
            if (!(response >= kMinTileResponse)) continue;
            const cv::Point2f centre(tile.x + tileW / 2.0f, tile.y + tileH / 2.0f);
            from.push_back(centre);
            to.push_back(centre +
                         cv::Point2f(static_cast<float>(shift.x), static_cast<float>(shift.y)));
        }
    }
    if (from.size() < 3) return std::nullopt;
    const cv::Mat found =
        cv::estimateAffinePartial2D(from, to, cv::noArray(), cv::RANSAC, kRansacReach);
    if (found.empty()) return std::nullopt;
    cv::Matx23d matrix;
    found.convertTo(cv::Mat(2, 3, CV_64F, matrix.val), CV_64F);
    return matrix;
}

// Where the moved old page agrees with the new one well enough to steer ECC (new page's
// pixels).
cv::Mat agreeingArea(const cv::Mat& oldInk, const cv::Mat& newInk, const cv::Matx23d& warp) {
    cv::Mat moved;
    cv::warpAffine(oldInk, moved, warp, newInk.size(), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP);
    cv::Mat residual;
    cv::absdiff(moved, newInk, residual);
    cv::Mat outliers;
    cv::threshold(residual, outliers, kOutlierResidual, 255, cv::THRESH_BINARY);
    outliers.convertTo(outliers, CV_8U);
    cv::dilate(outliers, outliers, cv::Mat(), cv::Point(-1, -1), 3);
    return outliers == 0;
}

// The matrix of a tile's own pixels: `matrix` followed by the move of the tile's origin to 0.
cv::Matx23d intoTile(const cv::Matx23d& matrix, cv::Point origin) {
    cv::Matx23d moved = matrix;
    moved(0, 2) -= origin.x;
    moved(1, 2) -= origin.y;
    return moved;
}

std::optional<cv::Matx23d> fineTileEstimate(const cv::Mat& oldInk, const cv::Mat& newInk,
                                            const cv::Matx23d& estimate) {
    const int side =
        std::min({kFineTileSide, newInk.cols / kFineTilesAcross, newInk.rows / kFineTilesAcross});
    if (side < 32) return std::nullopt;
    cv::Matx23d back;
    cv::invertAffineTransform(estimate, back);
    cv::Mat window;
    cv::createHanningWindow(window, cv::Size(side, side), CV_32F);
    std::vector<cv::Point2f> from;
    std::vector<cv::Point2f> to;
    for (int row = 0; row < kFineTilesAcross; ++row) {
        for (int column = 0; column < kFineTilesAcross; ++column) {
            const cv::Point origin((newInk.cols - side) * column / (kFineTilesAcross - 1),
                                   (newInk.rows - side) * row / (kFineTilesAcross - 1));
            const cv::Rect tile(origin, cv::Size(side, side));
            cv::Mat moved;
            cv::warpAffine(oldInk, moved, intoTile(estimate, origin), tile.size(), cv::INTER_LINEAR,
                           cv::BORDER_CONSTANT, 0);
            double response = 0;
            const cv::Point2d shift = cv::phaseCorrelate(moved, newInk(tile), window, &response);
            if (!(response >= kMinTileResponse)) continue;
            const cv::Point2d centre(origin.x + side / 2.0, origin.y + side / 2.0);
            from.emplace_back(back * cv::Vec3d(centre.x, centre.y, 1));
            to.emplace_back(centre + shift);
        }
    }
    if (from.size() < 3) return std::nullopt;
    const cv::Mat found =
        cv::estimateAffinePartial2D(from, to, cv::noArray(), cv::RANSAC, kFineRansacReach);
    if (found.empty()) return std::nullopt;
    cv::Matx23d matrix;
    found.convertTo(cv::Mat(2, 3, CV_64F, matrix.val), CV_64F);
    return matrix;
}

}  // namespace

cv::Matx23d pixelMatrix(const revision::PageTransform& transform, double pixelsPerUnit) {
    const double r = transform.rotationDegrees * CV_PI / 180.0;
    const double a = transform.scale * std::cos(r);
    const double c = transform.scale * std::sin(r);
    // Continuous pixel coordinates are indices + 0.5.
    const double h = 0.5;
    const double tx = transform.dx * pixelsPerUnit + (a * h - c * h) - h;
    const double ty = transform.dy * pixelsPerUnit + (c * h + a * h) - h;
    return {a, -c, tx, c, a, ty};
}

revision::PageTransform transformOfPixelMatrix(const cv::Matx23d& m, double pixelsPerUnit) {
    const double h = 0.5;
    const double tx = m(0, 2) - (m(0, 0) * h + m(0, 1) * h) + h;
    const double ty = m(1, 2) - (m(1, 0) * h + m(1, 1) * h) + h;
    return revision::similarityNearest(m(0, 0), m(0, 1), m(1, 0), m(1, 1), tx / pixelsPerUnit,
                                       ty / pixelsPerUnit);
}

Registration registerPages(const PageRaster& oldPage, const PageRaster& newPage) {
    const double longest = std::max({oldPage.sizeInUnits.width, oldPage.sizeInUnits.height,
                                     newPage.sizeInUnits.width, newPage.sizeInUnits.height});
    const double width = std::max(oldPage.sizeInUnits.width, newPage.sizeInUnits.width);
    const double height = std::max(oldPage.sizeInUnits.height, newPage.sizeInUnits.height);
    // Never finer than the pages themselves.
    const auto scaleFor = [&](double longSide) {
        return std::min({longSide / longest, oldPage.pixelsPerUnit(), newPage.pixelsPerUnit()});
    };
    const auto canvasFor = [&](double f) {
        return cv::Size(static_cast<int>(std::ceil(width * f)),
                        static_cast<int>(std::ceil(height * f)));
    };

    Registration result;
    {
        const double f = scaleFor(kTileLevel);
        const cv::Size canvas = canvasFor(f);
        const auto estimate =
            tileEstimate(blurredInk(oldPage, f, canvas), blurredInk(newPage, f, canvas));
        if (estimate) result.transform = transformOfPixelMatrix(*estimate, f);
    }
    for (const Level& level : kLevels) {
        const double f = scaleFor(level.longSide);
        const cv::Size canvas = canvasFor(f);
        const cv::Mat oldInk = blurredInk(oldPage, f, canvas);
        const cv::Mat newInk = blurredInk(newPage, f, canvas);
        const cv::Matx23d start = pixelMatrix(result.transform, f);
        cv::Mat warp(start);
        warp.convertTo(warp, CV_32F);
        try {
            const double rho = cv::findTransformECC(
                oldInk, newInk, warp, cv::MOTION_AFFINE,
                cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, level.iterations,
                                 1e-6),
                agreeingArea(oldInk, newInk, start), 5);
            cv::Matx23d found;
            warp.convertTo(cv::Mat(2, 3, CV_64F, found.val), CV_64F);
            result.transform = transformOfPixelMatrix(found, f);
            result.refined = true;
            result.correlation = rho;
        } catch (const cv::Exception&) {
            // ECC did not converge at this scale (pages with little in common): keep the
            // estimate before; the confidence tells whether it is any good.
            result.refined = false;
        }
    }
    {
        const double f = std::min(oldPage.pixelsPerUnit(), newPage.pixelsPerUnit());
        const cv::Size canvas = canvasFor(f);
        const auto refined = fineTileEstimate(inkAt(oldPage, f, canvas), inkAt(newPage, f, canvas),
                                              pixelMatrix(result.transform, f));
        if (refined) result.transform = transformOfPixelMatrix(*refined, f);
    }
    return result;
}

}  // namespace kestrin::compare

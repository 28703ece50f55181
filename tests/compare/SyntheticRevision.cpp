/*
 * Builds a pair of raster revisions from one rendered sheet, along with the transform and the
 * edited areas a comparison ought to find. The caller renders a page with renderedSheet and hands
 * it to revisionPair, which draws edits in sheet units, warps the result and may pass it through
 * simulated scanning. Each edit is measured by differencing the image just before and just after
 * it is drawn, so a snapshot has to precede every drawing step. The measured boxes are in sheet
 * units until the end, when they are mapped through the same transform as the pixels.
 */
#include "SyntheticRevision.h"

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <opencv2/imgproc.hpp>
#include <stdexcept>

#include "compare/PageRegistration.h"
#include "services/pdf/BlueprintPdfEngine.h"
#include "services/revision/PageRasters.h"

namespace kestrin::testing {
namespace {

using revision::PageTransform;

// Truncates to whole pixels: at 1.5 pixels per unit, (10, 5) gives pixel (15, 7).
cv::Point at(const compare::PageRaster& page, double u, double v) {
    const double f = page.pixelsPerUnit();
    return {static_cast<int>(u * f), static_cast<int>(v * f)};
}

// The bounding box of the dark pixels that differ between two versions of one image, in
// units: what an edit really changed, whatever was drawn.
render::Rect changedInk(const cv::Mat& before, const cv::Mat& after, double f) {
    cv::Mat differs;
    cv::absdiff(before, after, differs);
    // Only differences above 60 grey levels count, so faint fringes of a stroke do not widen the
    // box.
    cv::threshold(differs, differs, 60, 255, cv::THRESH_BINARY);
    const cv::Rect box = cv::boundingRect(differs);
    if (box.area() == 0) throw std::runtime_error("an edit changed nothing");
    return {box.x / f, box.y / f, box.width / f, box.height / f};
}

// Where the page is busiest in a window of w × h units: a place whose detail can be erased.
render::Rect busiestWindow(const compare::PageRaster& page, double w, double h) {
    const double f = page.pixelsPerUnit();
    cv::Mat ink;
    // Pixels of 140 or darker become 1 and the rest 0, so a window's sum is its count of dark
    // pixels.
    cv::threshold(page.gray, ink, 140, 1, cv::THRESH_BINARY_INV);
    cv::Mat sums;
    // Anchoring at (0, 0) stores each sum at its window's top left corner, and leaving out
    // normalisation keeps it a count, not a mean.
    cv::boxFilter(ink, sums, CV_32F, cv::Size(static_cast<int>(w * f), static_cast<int>(h * f)),
                  cv::Point(0, 0), false);
    // Clear of the edges, where the frame is.
    const cv::Rect allowed(static_cast<int>(0.05 * sums.cols), static_cast<int>(0.05 * sums.rows),
                           static_cast<int>(0.85 * sums.cols), static_cast<int>(0.85 * sums.rows));
    // The position is relative to the allowed region, so that region's offset is added back before
    // dividing into units.
    cv::Point best;
    cv::minMaxLoc(sums(allowed), nullptr, nullptr, nullptr, &best);
    return {(best.x + allowed.x) / f, (best.y + allowed.y) / f, w, h};
}

// A wall as drafted: its two faces, 8 units apart and 260 long, closed at the ends.
void drawWall(cv::Mat& image, const compare::PageRaster& sheet, double u, double v) {
    // At least one pixel: at 0.25 pixels per unit, 2 * 0.25 truncates to 0 and is raised to 1.
    const int thick = std::max(1, static_cast<int>(2 * sheet.pixelsPerUnit()));
    cv::rectangle(image, at(sheet, u, v), at(sheet, u + 8, v + 260), cv::Scalar(0), thick);
}

cv::Mat scannedBack(const cv::Mat& gray) {
    cv::Mat noisy;
    // Noise goes both ways, so it is added in floating point; the conversion back to bytes clamps
    // to 0..255.
    gray.convertTo(noisy, CV_32F);
    cv::Mat noise(gray.size(), CV_32F);
    cv::RNG scanner(2027);  // the same scan every run
    scanner.fill(noise, cv::RNG::NORMAL, 0, 8);
    noisy += noise;
    cv::GaussianBlur(noisy, noisy, cv::Size(3, 3), 0.6);
    cv::Mat bytes;
    noisy.convertTo(bytes, CV_8U);
    QImage image = services::grayImage(bytes);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 70);
    QImage read;
    read.loadFromData(jpeg, "JPEG");
    read = read.convertToFormat(QImage::Format_Grayscale8);
    cv::Mat back(read.height(), read.width(), CV_8UC1);
    // Copied row by row because QImage pads its scan lines to four bytes, while this matrix is
    // packed.
    for (int y = 0; y < read.height(); ++y) {
        std::copy_n(read.constScanLine(y), read.width(), back.ptr(y));
    }
    return back;
}

// The upright box around the four moved corners. Under a turn it is larger than the shape itself;
// a quarter turn makes a 10 by 4 box 4 by 10.
render::Rect mapped(const PageTransform& t, render::Rect box) {
    double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
    for (const render::Point corner :
         {render::Point{box.x, box.y}, render::Point{box.x + box.width, box.y},
          render::Point{box.x, box.y + box.height},
          render::Point{box.x + box.width, box.y + box.height}}) {
        const render::Point p = applied(t, corner);
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
    }
    return {left, top, right - left, bottom - top};
}

}  // namespace

compare::PageRaster renderedSheet(const std::filesystem::path& file, double pixelsPerUnit) {
    const auto image = services::BlueprintPdfEngine::renderPageImage(
        QString::fromStdString(file.string()), 1, pixelsPerUnit);
    if (!image) throw std::runtime_error("no page image of " + file.string());
    return services::pageRaster(*image);
}

RevisionPair revisionPair(const compare::PageRaster& sheet, const Replot& replot) {
    const double f = sheet.pixelsPerUnit();
    const double w = sheet.sizeInUnits.width;
    const double h = sheet.sizeInUnits.height;
    const int thick = std::max(1, static_cast<int>(3 * f));

    RevisionPair pair;
    pair.truth = replot.transform;
    pair.previous.sizeInUnits = sheet.sizeInUnits;
    pair.previous.gray = sheet.gray.clone();
    cv::Mat next = sheet.gray.clone();
    // Stays empty when nothing is drafted; otherwise it gets six boxes, as the moved wall counts
    // at both its old and its new place.
    std::vector<render::Rect> edited;
    if (replot.drafted) {
        // The previous revision: a wall and a room label the next one changes.
        const double wallX = 0.3 * w;
        const double wallY = 0.35 * h;
        // Copying a cv::Mat shares its pixels, so what is drawn here lands in pair.previous; the
        // snapshots need clone().
        cv::Mat previous = pair.previous.gray;
        const cv::Mat plain = previous.clone();
        drawWall(previous, sheet, wallX, wallY);
        edited.push_back(changedInk(plain, previous, f));
        const cv::Mat withWall = previous.clone();
        cv::putText(previous, "STORE 104", at(sheet, 0.62 * w, 0.4 * h), cv::FONT_HERSHEY_SIMPLEX,
                    1.2 * f, cv::Scalar(0), thick);
        edited.push_back(changedInk(withWall, previous, f));
        // Starts from the sheet without wall and label, so the label is gone and the wall can be
        // drawn elsewhere.
        next = plain.clone();

        cv::Mat before = next.clone();
        drawWall(next, sheet, wallX + 60, wallY);
        edited.push_back(changedInk(before, next, f));  // the wall's new place

        before = next.clone();
        const double roomX = 0.45 * w;
        const double roomY = 0.5 * h;
        cv::rectangle(next, at(sheet, roomX, roomY), at(sheet, roomX + 220, roomY + 160),
                      cv::Scalar(0), thick);
        // A white stroke opens a gap 40 units long in the room's lower side, two pixels thicker
        // than the line it must cover.
        cv::line(next, at(sheet, roomX + 80, roomY + 160), at(sheet, roomX + 120, roomY + 160),
                 cv::Scalar(255), thick + 2);
        edited.push_back(changedInk(before, next, f));

        before = next.clone();
        const cv::Point symbol = at(sheet, 0.2 * w, 0.52 * h);
        cv::circle(next, symbol, static_cast<int>(12 * f), cv::Scalar(0), thick);
        cv::line(next, symbol - cv::Point(static_cast<int>(8 * f), 0),
                 symbol + cv::Point(static_cast<int>(8 * f), 0), cv::Scalar(0), thick);
        edited.push_back(changedInk(before, next, f));

        before = next.clone();
        const render::Rect detail = busiestWindow(sheet, 90, 60);
        cv::rectangle(next, at(sheet, detail.x, detail.y),
                      at(sheet, detail.x + detail.width, detail.y + detail.height), cv::Scalar(255),
                      cv::FILLED);
        edited.push_back(changedInk(before, next, f));
    }
    cv::Mat replotted;
    // Without WARP_INVERSE_MAP the matrix is taken as previous to next. The size stays the same,
    // so content moved past the edge is cut off and uncovered paper is white.
    cv::warpAffine(next, replotted, compare::pixelMatrix(replot.transform, f), next.size(),
                   cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(255));
    if (replot.scanned) replotted = scannedBack(replotted);
    pair.next.gray = replotted;
    pair.next.sizeInUnits = sheet.sizeInUnits;
    for (const render::Rect& area : edited) pair.edited.push_back(mapped(replot.transform, area));
    return pair;
}

}  // namespace kestrin::testing

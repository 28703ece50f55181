/*
 * Blends both rasters into one RGB image, then paints the change clouds over it.
 */
#include "services/revision/ComparisonOverlay.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

#include "compare/PageOverlay.h"
#include "revision/RevisionCloud.h"
#include "services/drawing/QtGraphicsContext.h"

namespace kestrin::services {

QImage comparisonOverlay(const ComparedPage& compared) {
    // A page at 2 pixels a unit is reduced to 1; one at 0.5 stays at 0.5.
    const double f = std::min(1.0, compared.newPage.pixelsPerUnit());
    const cv::Mat rgb = compare::overlayPixels(compared.oldPage, compared.newPage,
                                               compared.comparison.transform, f);
    QImage image(rgb.cols, rgb.rows, QImage::Format_RGB888);
    // Copied by row because QImage pads lines to four bytes: 101 pixels take 303 bytes of 304.
    for (int y = 0; y < rgb.rows; ++y) {
        std::memcpy(image.scanLine(y), rgb.ptr(y), static_cast<std::size_t>(rgb.cols) * 3);
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(f, f);
    QtGraphicsContext cg(painter);
    revision::drawRevisionClouds(cg, compared.comparison.changes);
    painter.end();
    return image;
}

}  // namespace kestrin::services

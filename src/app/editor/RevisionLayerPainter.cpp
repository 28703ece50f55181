/*
 * Draws in page units by putting the view's origin and scale on the painter, then layers the
 * previous page, if shown, under the revision clouds. The painter is handed back with its state
 * restored.
 */
#include "app/editor/RevisionLayerPainter.h"

#include <QTransform>
#include <algorithm>
#include <cmath>

#include "editor/ViewTransform.h"
#include "revision/RevisionCloud.h"
#include "services/drawing/QtGraphicsContext.h"

namespace kestrin::app {

namespace {

// Page units of the previous page to page units of the current one.
QTransform previousToCurrent(const revision::PageTransform& t) {
    // Each call applies before the earlier ones, so a point is scaled, then rotated, then moved:
    // with scale 2, 90 degrees and dx 10, (1, 0) becomes (2, 0), (0, 2) and finally (10, 2).
    QTransform m;
    m.translate(t.dx, t.dy);
    m.rotate(t.rotationDegrees);
    m.scale(t.scale, t.scale);
    return m;
}

}  // namespace

QImage tintedForComparison(const QImage& page) {
    QImage tinted = page.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < tinted.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(tinted.scanLine(y));
        for (int x = 0; x < tinted.width(); ++x) {
            // The darkest channel sets the opacity: white becomes clear, an opaque grey of 155
            // gets alpha 100, and pure yellow counts as full ink.
            const int darkness = 255 - std::min({qRed(row[x]), qGreen(row[x]), qBlue(row[x])});
            row[x] = qRgba(220, 30, 30, darkness * qAlpha(row[x]) / 255);
        }
    }
    return tinted;
}

void paintRevisionLayer(QPainter& painter, const editor::EditorState& state,
                        editor::SizeValue canvas, const RevisionLayer& layer) {
    if (!layer.page) return;
    const editor::ViewTransform view = editor::computeViewTransform(state, canvas);
    painter.save();
    painter.translate(view.originX, view.originY);
    painter.scale(view.scale, view.scale);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool showsPrevious = layer.view != RevisionView::current && !layer.previousImage.isNull();
    if (showsPrevious) {
        if (layer.view == RevisionView::previousOnly) {
            const editor::SizeValue page = editor::pageSize(state);
            // White hides the current page, leaving the previous one alone.
            painter.fillRect(QRectF(0, 0, page.width, page.height), Qt::white);
        }
        painter.save();
        painter.setTransform(previousToCurrent(layer.page->transform), true);
        painter.drawImage(QRectF(QPointF(0, 0), layer.previousSize), layer.previousImage);
        painter.restore();
    }
    if (layer.cloudsShown) {
        services::QtGraphicsContext cg(painter);
        // Dividing by the zoom cancels the painter's scale: 1.5 at zoom 2. The floor of 0.05
        // limits the value to 60.
        revision::drawRevisionClouds(cg, layer.page->changes, 3 / std::max(view.scale, 0.05));
    }
    painter.restore();
}

}  // namespace kestrin::app

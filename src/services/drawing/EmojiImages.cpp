/*
 * Draws one emoji cluster into a transparent bitmap and keeps it in a cache keyed by the cluster's
 * text, with one mutex held over lookup, drawing and insertion so that threads asking for the same
 * cluster draw it once.
 */
#include "services/drawing/EmojiImages.h"

#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <cmath>

#include "services/drawing/QtTextMetrics.h"

namespace kestrin::services {

QImage emojiImage(const QString& cluster) {
    static QMutex mutex;
    static QHash<QString, QImage> cache;
    QMutexLocker lock(&mutex);
    if (const auto it = cache.constFind(cluster); it != cache.constEnd()) return *it;

    QFont font = QtTextMetrics::emojiFont();
    font.setPixelSize(static_cast<int>(kReferencePixelSize * kEmojiOversampling));
    const QFontMetricsF metrics(font);
    // An empty cluster may have no advance; at least one pixel a side keeps the image from being
    // null.
    const QSize size(std::max(1, static_cast<int>(std::ceil(metrics.horizontalAdvance(cluster)))),
                     std::max(1, static_cast<int>(std::ceil(metrics.height()))));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // drawText takes the baseline, so the ascent puts the top of the line at y 0.
        painter.drawText(QPointF(0, metrics.ascent()), cluster);
    }
    // Texts may hold any emoji; keep the cache to the few hundred that pins and notes reuse.
    if (cache.size() >= 512) cache.clear();
    cache.insert(cluster, image);
    return image;
}

}  // namespace kestrin::services

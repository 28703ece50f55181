// A rendered blueprint page (or image file): the bitmap and its size in points, the page
// coordinate space of every markup on it. The bitmap may hold more or fewer pixels than points.
#pragma once

#include <QImage>
#include <QSizeF>

#include "render/GraphicsContext.h"

namespace kestrin::services {

class PageImage : public render::DrawableImage {
public:
    PageImage(QImage image, QSizeF sizeInPoints);

    const QImage& image() const { return image_; }
    QSizeF pointSize() const { return sizeInPoints_; }
    render::Size sizeInPoints() const override {
        return {sizeInPoints_.width(), sizeInPoints_.height()};
    }
    // Pixels per point of the bitmap (horizontal).
    double density() const;

private:
    QImage image_;
    QSizeF sizeInPoints_;
};

}  // namespace kestrin::services

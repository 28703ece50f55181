/*
 * Pairs a bitmap with its size in points; 2000 pixels over 1000 points give a density of 2.
 */
#include "services/drawing/PageImage.h"

#include <utility>

namespace kestrin::services {

PageImage::PageImage(QImage image, QSizeF sizeInPoints)
    : image_(std::move(image)), sizeInPoints_(sizeInPoints) {}

double PageImage::density() const {
    return sizeInPoints_.width() > 0 ? image_.width() / sizeInPoints_.width() : 1.0;
}

}  // namespace kestrin::services

/*
 * Turns the orientation flags into an upright size and the matching pixel transform; only the
 * quarter turn swaps the sides.
 */
#include "services/drawing/ImageOrientation.h"

namespace kestrin::services {

QSize uprightSize(QSize stored, ImageOrientation orientation) {
    return orientation & QImageIOHandler::TransformationRotate90 ? stored.transposed() : stored;
}

QTransform uprightTransform(QSize stored, ImageOrientation orientation) {
    const qreal width = stored.width();
    const qreal height = stored.height();
    QTransform transform;
    if (orientation & QImageIOHandler::TransformationMirror) {
        // x goes to width - x: in an image 4 wide, 0 lands on 4 and 4 on 0.
        transform *= QTransform(-1, 0, 0, 1, width, 0);
    }
    if (orientation & QImageIOHandler::TransformationFlip) {
        transform *= QTransform(1, 0, 0, -1, 0, height);
    }
    if (orientation & QImageIOHandler::TransformationRotate90) {
        // A quarter clockwise: (x, y) goes to (height - y, x).
        transform *= QTransform(0, 1, -1, 0, height, 0);
    }
    return transform;
}

}  // namespace kestrin::services

// How a blueprint image is shown upright: the orientation its file records (the EXIF tag of a
// photo taken sideways), as Qt's image reader reports it. The canvas, the flattened export and
// the embedded image of the vector export all follow this one rule.
#pragma once

#include <QImageIOHandler>
#include <QSize>
#include <QTransform>

namespace kestrin::services {

using ImageOrientation = QImageIOHandler::Transformations;

// The size of an image of `stored` pixels once shown upright.
QSize uprightSize(QSize stored, ImageOrientation orientation);

// Maps the stored image's pixel space (origin top left, y down, `stored` pixels) onto the
// upright image's, as Qt's reader turns the pixels: mirrored or flipped first, then turned a
// quarter clockwise.
QTransform uprightTransform(QSize stored, ImageOrientation orientation);

}  // namespace kestrin::services

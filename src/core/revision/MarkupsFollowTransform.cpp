/*
 * Carries a page's markups through the sheet's transform and returns them as a new page.
 * followingTransform copies the page and moves each list in the copy, and moveShape picks the
 * treatment by the shape's kind. The turn must enter a shape once only, either through its points
 * or through its rotation field.
 */
#include "revision/MarkupsFollowTransform.h"

#include <cmath>

#include "model/ShapeKind.h"

namespace kestrin::revision {
namespace {

void moveTo(double& x, double& y, const PageTransform& transform) {
    // Both coordinates are read before either is written, because a rotation makes each new one
    // depend on both old ones.
    const render::Point moved = applied(transform, {x, y});
    x = moved.x;
    y = moved.y;
}

// A box shape: its centre moves, its half extents scale, and it turns with the sheet.
void moveBox(ShapeAnnotation& shape, const PageTransform& transform) {
    double cx = (shape.x + shape.x2) / 2;
    double cy = (shape.y + shape.y2) / 2;
    // The half extents are signed, so corners stored right to left stay that way: x 30 and x2 10
    // at scale 2 give -20, and about a moved centre of 40 they become 60 and 20.
    const double halfX = (shape.x2 - shape.x) / 2 * transform.scale;
    const double halfY = (shape.y2 - shape.y) / 2 * transform.scale;
    moveTo(cx, cy, transform);
    shape.x = cx - halfX;
    shape.x2 = cx + halfX;
    shape.y = cy - halfY;
    shape.y2 = cy + halfY;
    // The corners are stored as the unturned box, so the turn goes here; turning them as well
    // would apply it twice.
    shape.rotation += transform.rotationDegrees;
}

void moveShape(ShapeAnnotation& shape, const PageTransform& transform) {
    const auto kind = shapeKindOf(shape.type);
    if (!kind) {
        // Kept but never drawn: its stored points follow all the same.
        moveTo(shape.x, shape.y, transform);
        moveTo(shape.x2, shape.y2, transform);
        return;
    }
    switch (*kind) {
        case ShapeKind::line:
        case ShapeKind::arrow:
        case ShapeKind::ruler:
            // The ends carry the turn; the shape's own rotation about its centre stays.
            moveTo(shape.x, shape.y, transform);
            moveTo(shape.x2, shape.y2, transform);
            return;
        case ShapeKind::rect:
        case ShapeKind::circle:
        case ShapeKind::triangle:
            moveBox(shape, transform);
            return;
        case ShapeKind::pen:
        case ShapeKind::polygon:
            // The vertices carry the turn, so the rotation field is left alone.
            if (shape.points) {
                for (Point2D& point : *shape.points) moveTo(point.x, point.y, transform);
            } else {
                moveTo(shape.x, shape.y, transform);
                moveTo(shape.x2, shape.y2, transform);
            }
            return;
    }
}

}  // namespace

PageAnnotations followingTransform(const PageAnnotations& page, const PageTransform& transform) {
    PageAnnotations moved = page;
    for (PinAnnotation& pin : moved.pins) {
        moveTo(pin.x, pin.y, transform);
        pin.rotation += transform.rotationDegrees;
    }
    for (TextAnnotation& text : moved.texts) {
        moveTo(text.x, text.y, transform);
        // The turn is rounded before it is added, halves away from zero: 0.4° adds nothing and
        // 1.5° adds 2.
        text.rotation += static_cast<std::int64_t>(std::lround(transform.rotationDegrees));
    }
    for (ShapeAnnotation& shape : moved.shapes) moveShape(shape, transform);
    // Only a photo's position follows the sheet.
    for (PhotoAnnotation& photo : moved.photos) moveTo(photo.x, photo.y, transform);
    return moved;
}

}  // namespace kestrin::revision

// Where the editor's elements are: the centre and half extents of a selectable element and the
// search for the element under a touch. The selection outline, smart snapping, manipulation and the
// canvas all read these, so they agree on every element.
//
// All values are page coordinates (page image points, origin top-left, y down). Boxes are
// always upright: no rotation is taken into account. Shapes with points ("pen", "polygon") are
// placed by the bounding box of their points rather than by their stored corners, which a pen
// stroke leaves at 0. An element with a coordinate that is not finite gets a geometry that is
// not finite either and is never hit.
#pragma once

#include <optional>

#include "editor/EditorTypes.h"
#include "model/PageAnnotations.h"
#include "render/GraphicsContext.h"
#include "render/MarkupLayers.h"

namespace kestrin::editor {

// No element's geometry is thinner than twice this, so a horizontal line still has a box to
// grab and outline.
inline constexpr double kMinElementHalfExtent = 14;

// Hit-test reach. A pin is hit within kPinHitRadius × its scale of its anchor, its scale never
// counted below kPinHitMinScale; a text within kTextHitMargin of its box; a shape within
// kShapeHitMargin of the box of its corners or points.
inline constexpr double kPinHitRadius = 24;
inline constexpr double kPinHitMinScale = 0.6;
inline constexpr double kTextHitMargin = 10;
inline constexpr double kShapeHitMargin = 16;

// Centre and half extents of a shape's corners, or of its points' bounding box when it is a
// "pen" or "polygon" with points; neither half extent below `minHalfExtent`. Shared with smart
// snapping, whose peers use a smaller minimum.
ElementGeometry shapeGeometry(const ShapeAnnotation& shape, double minHalfExtent);

// The element of `page` that `ref` names; none when its type is not "shape", "pin" or "text"
// or its index lies outside that list.
std::optional<ElementGeometry> getElementGeometry(const PageAnnotations& page,
                                                  const SelectedElementRef& ref,
                                                  const render::TextMeasurer& measurer);

// The topmost element at `p` of the layers that show: pins before texts before shapes, and
// within a kind the one drawn last. Photos are never found.
std::optional<SelectedElementRef> findElementAt(const PageAnnotations& page, PagePoint p,
                                                const render::TextMeasurer& measurer,
                                                const render::LayerVisibility& visible = {});

}  // namespace kestrin::editor

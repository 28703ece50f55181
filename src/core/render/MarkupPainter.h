// The one painter of markups: the editor's canvas and the exported PDF draw every shape, text
// and pin through it, so the engineer sees exactly what exports. Drawing happens in page
// coordinates through a GraphicsContext; each element is drawn between save() and restore(),
// so the context comes back as it was given. Photos are not drawn.
#pragma once

#include <optional>

#include "model/PageAnnotations.h"
#include "model/PageScales.h"
#include "render/GraphicsContext.h"

namespace kestrin::render {

// What differs by where markups are drawn.
struct MarkupLook {
    // The drawing's scale in page units per metre, absent when not calibrated: rulers read
    // metres with it, pixels without.
    std::optional<double> scaleRatio;
    // Degrees the screen turns the page; texts turn back by it so they stay readable.
    double viewRotation = 0;
    // The page's own scale, regions and units (model/PageScales): a ruler or length reads at
    // the scale its first point takes (measuring/ScaleChoice), the drawing's as the fallback.
    PageScales pageScales;

    static MarkupLook exported(std::optional<double> scaleRatio) { return {scaleRatio, 0, {}}; }
    // This look with the scales of `page`.
    MarkupLook onPage(const PageAnnotations& page) const;
};

// Whether a text draws its own frame: a selected text on screen gives its frame up to the
// selection outline.
enum class TextFrame { shown, hidden };

void drawShape(GraphicsContext& cg, const ShapeAnnotation& shape, const MarkupLook& look);
void drawText(GraphicsContext& cg, const TextAnnotation& text, const MarkupLook& look,
              TextFrame frame = TextFrame::shown);
void drawPin(GraphicsContext& cg, const PinAnnotation& pin, const MarkupLook& look);

// Every markup of a page: shapes, then texts, then pins, each list in order.
void drawMarkups(GraphicsContext& cg, const PageAnnotations& page, const MarkupLook& look);

// Turns the context by `degrees` about `centre`; a turn below kRotationEpsilon (or one that
// is not a number) leaves it as it is.
void turnAbout(GraphicsContext& cg, Point centre, double degrees);

// The colour a pin's caption is written in on a plate of `plate`: white on dark colours,
// black on light ones.
Color captionColorOn(const Color& plate);

}  // namespace kestrin::render

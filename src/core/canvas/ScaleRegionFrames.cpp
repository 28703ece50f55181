/*
 * Outlines each scale region of the active page and writes its caption inside the top-left corner,
 * with sizes converted from canvas points to page units.
 */
#include "canvas/ScaleRegionFrames.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "editor/EditorDocument.h"
#include "editor/MeasureTools.h"

namespace kestrin::canvas {
namespace {

constexpr double kFrameWidth = 1.5;  // canvas points
constexpr double kCaptionSize = 12;  // canvas points
constexpr double kCaptionInset = 4;  // canvas points

}  // namespace

std::string scaleRegionCaption(const ScaleRegion& region) {
    if (region.scaleText.empty()) return region.name;
    if (region.name.empty()) return region.scaleText;
    return region.name + " " + region.scaleText;
}

void drawScaleRegionFrames(render::GraphicsContext& cg, const editor::EditorState& state,
                           double canvasPerPage) {
    // Written as a negated comparison so that NaN is turned away along with zero and negatives,
    // before the division below.
    if (!editor::showsScaleRegions(state) || !(canvasPerPage > 0)) return;
    const auto& regions = editor::activePageView(state).scales.regions;
    if (regions.empty()) return;
    // At 2 canvas points per page unit this is 0.5, so the 1.5 point frame is stroked 0.75 page
    // units wide.
    const double unit = 1 / canvasPerPage;
    cg.save();
    cg.setStrokeColor(kScaleRegionColor);
    cg.setLineWidth(kFrameWidth * unit);
    cg.setLineDash({6 * unit, 4 * unit}, 0);
    for (const ScaleRegion& region : regions) {
        // A region's two corners may come in either order; min and fabs give a box with a
        // non-negative size.
        const render::Rect box{std::min(region.x, region.x2), std::min(region.y, region.y2),
                               std::fabs(region.x2 - region.x), std::fabs(region.y2 - region.y)};
        cg.strokeRect(box);
        cg.drawText(scaleRegionCaption(region),
                    {box.x + kCaptionInset * unit, box.y + kCaptionInset * unit},
                    {kCaptionSize * unit, render::FontWeight::bold}, render::Color::white(),
                    kScaleRegionColor);
    }
    cg.restore();
}

}  // namespace kestrin::canvas

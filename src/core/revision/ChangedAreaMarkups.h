// Which markups the engineer should look at again after a new revision: those whose box lies
// inside, or within kChangedAreaReach page units of, a region that changed.
#pragma once

#include <vector>

#include "editor/EditorTypes.h"
#include "model/PageAnnotations.h"
#include "render/GraphicsContext.h"

namespace kestrin::revision {

inline constexpr double kChangedAreaReach = 20;

// The flagged markups of `page` (pins, then texts, then shapes, each in list order), measured
// by the editor's element boxes. Photos are not selectable and never flagged.
std::vector<editor::SelectedElementRef> markupsInChangedAreas(
    const PageAnnotations& page, const std::vector<render::Rect>& changes,
    const render::TextMeasurer& measurer, double reach = kChangedAreaReach);

}  // namespace kestrin::revision

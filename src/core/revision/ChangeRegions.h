// Which of the regions where two aligned revisions of a page differ count as changes, and how
// they are reported: specks of noise left out, near regions merged into one box, each box a
// little wider than its ink and kept within the area both pages cover. Page units throughout.
#pragma once

#include <vector>

#include "render/GraphicsContext.h"

namespace kestrin::revision {

// One connected region of differing ink: its bounding box and how much ink differs in it
// (page units squared).
struct DifferingRegion {
    render::Rect box;
    double inkArea = 0;
};

struct ChangeRules {
    // A region with less differing ink than this is noise (a scan's specks, a JPEG's blocks).
    double minInkArea = 12;
    // Boxes nearer each other than this are one change.
    double mergeGap = 40;
    // Each reported box reaches this far beyond its ink on every side.
    double margin = 4;
};

// The boxes of the changes among `regions`, within `commonArea`, merged until no two are
// within the merge gap, ordered top to bottom, then left to right.
std::vector<render::Rect> countedChanges(const std::vector<DifferingRegion>& regions,
                                         render::Rect commonArea, const ChangeRules& rules = {});

// How far the alignment of two pages can be trusted, 0 to 1: the share of their common area
// outside the changed regions. Pages that do not line up differ along every line, and their
// boxes merge until they cover the page; a revision changes some places and leaves the rest.
double alignmentConfidence(const std::vector<render::Rect>& changes, render::Rect commonArea);

// True when `inner` lies wholly within `outer`.
bool contains(render::Rect outer, render::Rect inner);

// The distance between two boxes: 0 when they touch or overlap.
double gapBetween(render::Rect a, render::Rect b);

}  // namespace kestrin::revision

// How a page's markups follow the sheet when a new revision moved it: every markup keeps its
// place on the drawing. Positions, end points and vertices go through the transform; a box
// shape keeps its size on the drawing (scaled with it) about its moved centre and turns with
// it; pins turn with it; texts turn by the whole degrees they store. Sizes of symbols, texts
// and lines are the engineer's, not the drawing's, and stay.
#pragma once

#include "model/PageAnnotations.h"
#include "revision/PageTransform.h"

namespace kestrin::revision {

PageAnnotations followingTransform(const PageAnnotations& page, const PageTransform& transform);

}  // namespace kestrin::revision

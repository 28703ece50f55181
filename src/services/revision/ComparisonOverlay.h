// The picture `kestrin compare --output` writes: both revisions over each other
// (compare/PageOverlay) with the changed regions clouded.
#pragma once

#include <QImage>

#include "services/revision/BlueprintComparison.h"

namespace kestrin::services {

// At most one pixel a page unit (the page image's own density when it is coarser).
QImage comparisonOverlay(const ComparedPage& compared);

}  // namespace kestrin::services

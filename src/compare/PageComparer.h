// One page of two revisions compared: aligned, differenced and judged by the revision rules.
// Safe to call on any thread; the pages are only read.
#pragma once

#include <cstdint>

#include "compare/PageRaster.h"
#include "revision/PageComparison.h"

namespace kestrin::compare {

revision::PageComparison comparePages(const PageRaster& oldPage, const PageRaster& newPage,
                                      std::int64_t pageNumber = 1);

}  // namespace kestrin::compare

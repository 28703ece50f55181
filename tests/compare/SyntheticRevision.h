// Revision pairs made from real sheets: the previous revision is a corpus page as the editor
// renders it; the next one is the same page with drafted edits, re-plotted (moved, scaled and
// turned) and, where asked, printed and scanned back as a noisy JPEG.
#pragma once

#include <filesystem>
#include <vector>

#include "compare/PageRaster.h"
#include "revision/PageTransform.h"

namespace kestrin::testing {

// One edit and where it lies, in page units of the sheet it was drawn on.
struct SheetEdit {
    enum class Kind { wallMoved, roomAdded, labelRemoved, symbolAdded, detailErased };
    Kind kind;
    render::Rect area;  // the ink that changed
};

struct RevisionPair {
    compare::PageRaster previous;
    compare::PageRaster next;
    revision::PageTransform truth;     // previous to next
    std::vector<render::Rect> edited;  // the edited areas in the next page's units
};

struct Replot {
    revision::PageTransform transform;  // previous to next
    bool scanned = false;               // noise, blur and JPEG compression
    bool drafted = true;                // the four edits drawn; without them the sheet is alike
};

// The corpus page rendered at `pixelsPerUnit` (1 is the page units), grey.
compare::PageRaster renderedSheet(const std::filesystem::path& file, double pixelsPerUnit);

// The pair: `sheet` as the previous revision (with a label and a wall the next one moves or
// drops), the next revision drafted and re-plotted by `replot`.
RevisionPair revisionPair(const compare::PageRaster& sheet, const Replot& replot);

}  // namespace kestrin::testing

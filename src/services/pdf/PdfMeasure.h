// The scales of a drawing where PDF readers look for a sheet's calibration: a page's viewports
// (/VP) with rectilinear measurement dictionaries (/Measure, /Subtype /RL), one over the whole
// page at the page's scale and one over each scale region at the region's, and read back from
// one. Distances are in metres and areas in square metres, or feet and square feet on pages
// measured in feet and inches.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <qpdf/QPDFObjectHandle.hh>

#include "model/MeasureUnits.h"
#include "model/PageAnnotations.h"

class QPDF;
class QPDFPageObjectHelper;

namespace kestrin::services {

// The ratio text of a scale: one paper unit to so many real ones, "1:100".
std::string scaleRatioText(double metresPerUserUnit, double userUnit);

// A rectilinear measurement dictionary for `metresPerUserUnit` metres in one unit of default
// user space (the page's user unit, 1/72 inch unless /UserUnit says otherwise).
// Distances in `units` (feet for feet and inches, metres else).
QPDFObjectHandle rectilinearMeasure(double metresPerUserUnit, double userUnit,
                                    MeasureUnits units = MeasureUnits::metres);

// One viewport of ours: `measure` over `box` (default user space), called `name`.
struct ScaleViewport {
    QPDFObjectHandle::Rectangle box;
    std::string name;
    QPDFObjectHandle measure;
};

// Gives the page `viewports`, in that order (readers take the last that holds a point), in
// place of those an earlier export of ours gave it; viewports of other programs stay, first.
void setScaleViewports(QPDFPageObjectHelper& page, const std::vector<ScaleViewport>& viewports);

// The measures of one exported page, for its rulers: the page's, and each scale region's
// (by the region's index; null where the region has no usable scale).
struct PageMeasures {
    QPDFObjectHandle page = QPDFObjectHandle::newNull();  // null when the page has no scale
    std::vector<QPDFObjectHandle> regions;
};

// Gives every page of `pdf` that has a scale (its own in `pages`, else `drawingRatio`, in page
// units per metre, with `pageUnitsPerUserUnit` page units in a unit of its user space; the
// page image's space is its visible box turned by its rotation) the viewport of that scale
// over its visible box, then one per scale region with a usable scale over the region's
// rectangle, named as the region is. The measures by page number.
std::map<std::int64_t, PageMeasures> addScaleViewports(QPDF& pdf, const PageMap& pages,
                                                       std::optional<double> drawingRatio,
                                                       double pageUnitsPerUserUnit);

// Metres in one unit of default user space by a rectilinear measurement dictionary (its first
// /X number format and the distance formats' conversion to metres); none when it is not one,
// or measures in units that are not lengths.
std::optional<double> metresPerUserUnit(QPDFObjectHandle measure);

// The scale a page's viewports or (failing them) its own /Measure give: the measure that
// reads of the viewport with the largest box (the sheet's, not a detail's; the last of equal
// ones); none when no such measure is there.
std::optional<double> pageMetresPerUserUnit(QPDFPageObjectHelper& page);

}  // namespace kestrin::services

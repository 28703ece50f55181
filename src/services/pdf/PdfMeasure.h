// The drawing's scale where PDF readers look for a sheet's calibration: a page's viewport
// (/VP) with a rectilinear measurement dictionary (/Measure, /Subtype /RL), and read back from
// one. Distances are in metres, areas in square metres.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <qpdf/QPDFObjectHandle.hh>

class QPDF;
class QPDFPageObjectHelper;

namespace kestrin::services {

// The ratio text of a scale: one paper unit to so many real ones, "1:100".
std::string scaleRatioText(double metresPerUserUnit, double userUnit);

// A rectilinear measurement dictionary for `metresPerUserUnit` metres in one unit of default
// user space (the page's user unit, 1/72 inch unless /UserUnit says otherwise).
QPDFObjectHandle rectilinearMeasure(double metresPerUserUnit, double userUnit);

// Gives the page one viewport over `box` with `measure`, in place of the one an earlier export
// of ours gave it; viewports of other programs stay.
void setScaleViewport(QPDFPageObjectHelper& page, QPDFObjectHandle::Rectangle box,
                      const QPDFObjectHandle& measure);

// Gives every page of `pdf` that has a scale (`scaleOf` by page number, in page units per
// metre, with `pageUnitsPerUserUnit` page units in a unit of its user space) the viewport of
// that scale over its visible box; the measures, by page number, for its rulers.
std::map<std::int64_t, QPDFObjectHandle> addScaleViewports(
    QPDF& pdf, const std::function<std::optional<double>(std::int64_t)>& scaleOf,
    double pageUnitsPerUserUnit);

// Metres in one unit of default user space by a rectilinear measurement dictionary (its first
// /X number format and the distance formats' conversion to metres); none when it is not one,
// or measures in units that are not lengths.
std::optional<double> metresPerUserUnit(QPDFObjectHandle measure);

// The scale a page's viewports or (failing them) its own /Measure give: the first viewport's
// measure that reads; none when no such measure is there.
std::optional<double> pageMetresPerUserUnit(QPDFPageObjectHelper& page);

}  // namespace kestrin::services

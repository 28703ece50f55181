/*
 * Writes a drawing's scales into PDF pages as viewports with rectilinear measures, and reads a
 * scale back out of such pages. For writing, addScaleViewports picks the scales of each page,
 * turns them into measures with rectilinearMeasure, maps region rectangles into user space and has
 * setScaleViewports store the result; the same measure objects go back to the caller by page
 * number. For reading, pageMetresPerUserUnit weighs the viewports of a page and metresPerUserUnit
 * interprets each measure. Both directions meet in one quantity, metres per unit of default user
 * space.
 */
#include "services/pdf/PdfMeasure.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <utility>

#include "measuring/ScaleChoice.h"
#include "model/JsonWriter.h"
#include "services/pdf/PdfPages.h"

namespace kestrin::services {
namespace {

constexpr double kMetresPerInch = 0.0254;
constexpr double kMetresPerFoot = 0.3048;
// Both written as the page viewport's name and matched by isOurViewport, so changing it would
// leave viewports that carry only the name unrecognised and kept beside the new ones.
constexpr const char* kOurViewportName = "KestrinDrawings scale";
// The private key that marks the viewports an export of ours wrote.
constexpr const char* kOurViewportKey = "/KdScale";

// The value must bring its leading slash, as qpdf expects in a name.
QPDFObjectHandle name(const char* value) {
    return QPDFObjectHandle::newName(value);
}

// Returns an array of one format because a measure's /X, /D and /A each hold a list of formats.
// The ten decimals matter for small factors: at 1:1 a user unit is about 0.0003527778 m, which
// fewer places would cut short.
QPDFObjectHandle numberFormat(const char* unit, double conversion) {
    QPDFObjectHandle format = QPDFObjectHandle::newDictionary();
    format.replaceKey("/Type", name("/NumberFormat"));
    format.replaceKey("/U", QPDFObjectHandle::newUnicodeString(unit));
    format.replaceKey("/C", QPDFObjectHandle::newReal(conversion, 10, true));
    format.replaceKey("/D", QPDFObjectHandle::newInteger(100));  // two decimals
    QPDFObjectHandle formats = QPDFObjectHandle::newArray();
    formats.appendItem(format);
    return formats;
}

// Metres in one of `unit`, for the length units measuring tools write; none for others.
std::optional<double> metresPerUnit(std::string unit) {
    // Takes its own copy of the text to normalise, so "Ft " finds "ft" and gives 0.3048. The cast
    // to unsigned char is needed because tolower is undefined for negative values, which bytes
    // outside ASCII can be.
    for (char& c : unit) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (!unit.empty() && unit.back() == ' ') unit.pop_back();
    while (!unit.empty() && unit.front() == ' ') unit.erase(unit.begin());
    static const std::map<std::string, double> units{{"m", 1},
                                                     {"meter", 1},
                                                     {"meters", 1},
                                                     {"metre", 1},
                                                     {"metres", 1},
                                                     {"mm", 0.001},
                                                     {"cm", 0.01},
                                                     {"km", 1000},
                                                     {"in", kMetresPerInch},
                                                     {"\"", kMetresPerInch},
                                                     {"inch", kMetresPerInch},
                                                     {"ft", 0.3048},
                                                     {"'", 0.3048},
                                                     {"feet", 0.3048},
                                                     {"yd", 0.9144},
                                                     {"mi", 1609.344},
                                                     {"pt", kMetresPerInch / 72}};
    // An unknown unit gives none instead of a guess, and the caller then drops the whole measure.
    const auto found = units.find(unit);
    if (found == units.end()) return std::nullopt;
    return found->second;
}

// A missing key comes back from qpdf as a null object, which is not a number and so yields the
// fallback.
double numberIn(QPDFObjectHandle value, double fallback) {
    return value.isNumber() ? value.getNumericValue() : fallback;
}

// Only the presence of a boolean under the private key counts, not its value.
bool isOurViewport(QPDFObjectHandle viewport) {
    if (!viewport.isDictionary()) return false;
    if (viewport.getKey(kOurViewportKey).isBool()) return true;
    // Exports before the scale regions marked the one viewport they wrote by its name only.
    return viewport.getKey("/Name").isString() &&
           viewport.getKey("/Name").getUTF8Value() == kOurViewportName;
}

// An infinite number of units per metre would make the conversion zero, which metresPerUserUnit
// refuses when it reads the measure back.
bool usable(const measuring::MeasureScale& scale) {
    return scale.usable() && std::isfinite(*scale.unitsPerMetre);
}

// From the page image's space (page units, y down, the visible box turned by the page's
// rotation) to the page's default user space.
struct PageImageSpace {
    QPDFObjectHandle::Rectangle box;  // the visible box, unturned
    int turns = 0;                    // quarter turns clockwise
    double unitsPerUserUnit = 2;

    // Scales to user units first, then measures from the corner of the unturned box that is shown
    // at the top left. With a box from (0, 0) to (600, 800) and 2 units per user unit, the point
    // (100, 40) is 50 across and 20 down: (50, 780) unturned, but (20, 50) after one quarter turn,
    // where across runs up the page.
    void map(double x, double y, double& ux, double& uy) const {
        const double across = x / unitsPerUserUnit, down = y / unitsPerUserUnit;
        switch (turns) {
            case 1:
                ux = box.llx + down;
                uy = box.lly + across;
                return;
            case 2:
                ux = box.urx - across;
                uy = box.lly + down;
                return;
            case 3:
                ux = box.urx - down;
                uy = box.ury - across;
                return;
            default:
                ux = box.llx + across;
                uy = box.ury - down;
                return;
        }
    }
    // Mapping flips or swaps the axes, so the two corners are sorted again. In an unturned box 800
    // high at 2 units per user unit, a region from (0, 0) to (200, 100) maps to (0, 800) and (100,
    // 750), giving the box 0, 750, 100, 800.
    QPDFObjectHandle::Rectangle userBox(const ScaleRegion& region) const {
        double ax = 0, ay = 0, bx = 0, by = 0;
        map(region.x, region.y, ax, ay);
        map(region.x2, region.y2, bx, by);
        return {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
    }
};

}  // namespace

std::string scaleRatioText(double metresPerUserUnit, double userUnit) {
    // The length of one user unit on paper, in metres. At 0.0352778 m per user unit and a user
    // unit of 1, paper is 0.000352778 m and the ratio 100.
    const double paper = userUnit * kMetresPerInch / 72;
    const double ratio = metresPerUserUnit / paper;
    // Spelt without the locale, which may write decimals with a comma.
    std::string text = "1:";
    // Whole numbers suffice from 10 up; below that two decimals are kept, so that 2.5 does not
    // become 3.
    if (ratio >= 10) {
        appendJsonNumber(text, std::round(ratio));
    } else {
        appendJsonNumber(text, std::round(ratio * 100) / 100);
    }
    return text;
}

QPDFObjectHandle rectilinearMeasure(double metresPerUserUnit, double userUnit, MeasureUnits units) {
    const bool feet = units == MeasureUnits::feetInches;
    const double perUnit = feet ? kMetresPerFoot : 1.0;
    QPDFObjectHandle measure = QPDFObjectHandle::newDictionary();
    measure.replaceKey("/Type", name("/Measure"));
    measure.replaceKey("/Subtype", name("/RL"));
    measure.replaceKey(
        "/R", QPDFObjectHandle::newUnicodeString(scaleRatioText(metresPerUserUnit, userUnit)));
    // /X alone carries the scale, turning user units into metres or feet; /D and /A start from
    // that unit, hence their factor of 1. At 1:100 the factor is 0.0352778 in metres, or 0.0352778
    // / 0.3048 = 0.1157407 in feet.
    measure.replaceKey("/X", numberFormat(feet ? "ft" : "m", metresPerUserUnit / perUnit));
    measure.replaceKey("/D", numberFormat(feet ? "ft" : "m", 1));
    measure.replaceKey("/A", numberFormat(feet ? "sq ft" : "sq m", 1));
    return measure;
}

void setScaleViewports(QPDFPageObjectHelper& page, const std::vector<ScaleViewport>& viewports) {
    QPDFObjectHandle dictionary = page.getObjectHandle();
    // Collected in a new array, so the old one, which other pages may refer to, is not changed.
    QPDFObjectHandle kept = QPDFObjectHandle::newArray();
    QPDFObjectHandle old = dictionary.getKey("/VP");
    if (old.isArray()) {
        for (const QPDFObjectHandle& viewport : old.aitems()) {
            if (!isOurViewport(viewport)) kept.appendItem(viewport);
        }
    }
    // Viewports are searched from the last: ours win over any that covers the same area, and
    // the regions over the page's.
    for (const ScaleViewport& given : viewports) {
        QPDFObjectHandle viewport = QPDFObjectHandle::newDictionary();
        viewport.replaceKey("/Type", name("/Viewport"));
        viewport.replaceKey("/BBox", QPDFObjectHandle::newArray(given.box));
        viewport.replaceKey("/Name", QPDFObjectHandle::newUnicodeString(given.name));
        viewport.replaceKey("/Measure", given.measure);
        viewport.replaceKey(kOurViewportKey, QPDFObjectHandle::newBool(true));
        // Each an object of its own, which readers that follow references find at once.
        QPDF* owner = dictionary.getOwningQPDF();
        kept.appendItem(owner ? owner->makeIndirectObject(viewport) : viewport);
    }
    // Reached with neither foreign viewports nor new ones; the key goes rather than staying as an
    // empty array.
    if (kept.getArrayNItems() == 0) {
        dictionary.removeKey("/VP");
    } else {
        dictionary.replaceKey("/VP", kept);
    }
}

std::map<std::int64_t, PageMeasures> addScaleViewports(QPDF& pdf, const PageMap& pages,
                                                       std::optional<double> drawingRatio,
                                                       double pageUnitsPerUserUnit) {
    std::map<std::int64_t, PageMeasures> measures;
    std::vector<QPDFPageObjectHelper> pdfPages = QPDFPageDocumentHelper(pdf).getAllPages();
    const PageScales noScales;
    for (std::size_t i = 0; i < pdfPages.size(); ++i) {
        // Page numbers count from 1, both in the page map and in the result.
        const auto number = static_cast<std::int64_t>(i + 1);
        const auto found = pages.find(number);
        const PageScales& scales = found == pages.end() ? noScales : found->second.scales;
        QPDFPageObjectHelper& page = pdfPages[i];
        QPDFObjectHandle unit = page.getObjectHandle().getKey("/UserUnit");
        // An absent, non-numeric or non-positive /UserUnit counts as 1. It affects only the ratio
        // text, since the conversion factors are per user unit already.
        const double userUnit =
            unit.isNumber() && unit.getNumericValue() > 0 ? unit.getNumericValue() : 1.0;
        // Page units per user unit divided by page units per metre leaves metres per user unit: 2
        // / 56.6929 = 0.0352778, which is 1:100. The measure is made indirect so that the viewport
        // and the returned PageMeasures refer to one object.
        const auto measureAt = [&](const measuring::MeasureScale& scale) {
            return pdf.makeIndirectObject(rectilinearMeasure(
                pageUnitsPerUserUnit / *scale.unitsPerMetre, userUnit, scale.units));
        };
        const QPDFObjectHandle::Rectangle box = visibleBox(page);
        PageMeasures pageMeasures;
        std::vector<ScaleViewport> viewports;
        const measuring::ScaleChoice whole = measuring::pageScaleOf(scales, drawingRatio);
        if (usable(whole.scale)) {
            pageMeasures.page = measureAt(whole.scale);
            viewports.push_back({box, kOurViewportName, pageMeasures.page});
        }
        const PageImageSpace space{box, quarterTurns(page), pageUnitsPerUserUnit};
        // Each region is asked about alone, at its centre, so an overlapping region cannot answer
        // in its place.
        for (const ScaleRegion& region : scales.regions) {
            // A region's scale as a measurement inside it takes it.
            const measuring::ScaleChoice inside = measuring::scaleAt(
                PageScales{scales.unitsPerMetre, scales.units, {region}}, drawingRatio,
                (region.x + region.x2) / 2, (region.y + region.y2) / 2);
            if (inside.source != measuring::ScaleSource::region) {
                // The null holds the region's place, keeping the indexes of the measures equal to
                // those of the regions.
                pageMeasures.regions.push_back(QPDFObjectHandle::newNull());
                continue;
            }
            pageMeasures.regions.push_back(measureAt(inside.scale));
            viewports.push_back({space.userBox(region), region.name, pageMeasures.regions.back()});
        }
        // Such a page gets no entry in the result, so callers must allow for a missing page
        // number.
        if (viewports.empty()) continue;
        setScaleViewports(page, viewports);
        measures.emplace(number, std::move(pageMeasures));
    }
    return measures;
}

std::optional<double> metresPerUserUnit(QPDFObjectHandle measure) {
    if (!measure.isDictionary()) return std::nullopt;
    QPDFObjectHandle subtype = measure.getKey("/Subtype");
    // A missing /Subtype is accepted, as rectilinear is the default; another kind of measure is
    // refused.
    if (!subtype.isNull() && !subtype.isNameAndEquals("/RL")) return std::nullopt;
    QPDFObjectHandle x = measure.getKey("/X");
    if (!x.isArray() || x.getArrayNItems() == 0) return std::nullopt;
    QPDFObjectHandle first = x.getArrayItem(0);
    if (!first.isDictionary()) return std::nullopt;
    const double conversion = numberIn(first.getKey("/C"), 0);
    // Written as a negated comparison so that NaN is refused too, along with zero, negatives and
    // the fallback for a missing /C.
    if (!(conversion > 0) || !std::isfinite(conversion)) return std::nullopt;
    QPDFObjectHandle unit = first.getKey("/U");
    const std::optional<double> metres =
        metresPerUnit(unit.isString() ? unit.getUTF8Value() : std::string("m"));
    if (!metres) return std::nullopt;
    const double value = conversion * *metres;
    // Checked again because the product can overflow or shrink to zero even when both factors are
    // fine.
    if (!(value > 0) || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> pageMetresPerUserUnit(QPDFPageObjectHelper& page) {
    QPDFObjectHandle dictionary = page.getObjectHandle();
    QPDFObjectHandle viewports = dictionary.getKey("/VP");
    std::optional<double> found;
    // Starts below zero so that a viewport without a valid /BBox, whose area is 0, can still
    // supply the scale when nothing larger does.
    double largest = -1;
    if (viewports.isArray()) {
        for (QPDFObjectHandle viewport : viewports.aitems()) {
            if (!viewport.isDictionary()) continue;
            const auto metres = metresPerUserUnit(viewport.getKey("/Measure"));
            if (!metres) continue;
            QPDFObjectHandle::Rectangle box;
            if (viewport.getKey("/BBox").isRectangle()) {
                box = viewport.getKey("/BBox").getArrayAsRectangle();
            }
            const double area = std::abs((box.urx - box.llx) * (box.ury - box.lly));
            // Equal areas replace the earlier find, so the last of them wins, matching the order
            // in which readers prefer viewports.
            if (area >= largest) {
                largest = area;
                found = metres;
            }
        }
    }
    if (found) return found;
    return metresPerUserUnit(dictionary.getKey("/Measure"));
}

}  // namespace kestrin::services

#include "services/pdf/PdfMeasure.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <cmath>
#include <map>
#include <string_view>

#include "model/JsonWriter.h"
#include "services/pdf/PdfPages.h"

namespace kestrin::services {
namespace {

constexpr double kMetresPerInch = 0.0254;
constexpr const char* kOurViewportName = "KestrinDrawings scale";

QPDFObjectHandle name(const char* value) {
    return QPDFObjectHandle::newName(value);
}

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
    const auto found = units.find(unit);
    if (found == units.end()) return std::nullopt;
    return found->second;
}

double numberIn(QPDFObjectHandle value, double fallback) {
    return value.isNumber() ? value.getNumericValue() : fallback;
}

bool isOurViewport(QPDFObjectHandle viewport) {
    return viewport.isDictionary() && viewport.getKey("/Name").isString() &&
           viewport.getKey("/Name").getUTF8Value() == kOurViewportName;
}

}  // namespace

std::string scaleRatioText(double metresPerUserUnit, double userUnit) {
    const double paper = userUnit * kMetresPerInch / 72;
    const double ratio = metresPerUserUnit / paper;
    // Spelt without the locale, which may write decimals with a comma.
    std::string text = "1:";
    if (ratio >= 10) {
        appendJsonNumber(text, std::round(ratio));
    } else {
        appendJsonNumber(text, std::round(ratio * 100) / 100);
    }
    return text;
}

QPDFObjectHandle rectilinearMeasure(double metresPerUserUnit, double userUnit) {
    QPDFObjectHandle measure = QPDFObjectHandle::newDictionary();
    measure.replaceKey("/Type", name("/Measure"));
    measure.replaceKey("/Subtype", name("/RL"));
    measure.replaceKey(
        "/R", QPDFObjectHandle::newUnicodeString(scaleRatioText(metresPerUserUnit, userUnit)));
    measure.replaceKey("/X", numberFormat("m", metresPerUserUnit));
    measure.replaceKey("/D", numberFormat("m", 1));
    measure.replaceKey("/A", numberFormat("sq m", 1));
    return measure;
}

void setScaleViewport(QPDFPageObjectHelper& page, QPDFObjectHandle::Rectangle box,
                      const QPDFObjectHandle& measure) {
    QPDFObjectHandle dictionary = page.getObjectHandle();
    QPDFObjectHandle viewports = QPDFObjectHandle::newArray();
    QPDFObjectHandle old = dictionary.getKey("/VP");
    if (old.isArray()) {
        for (const QPDFObjectHandle& viewport : old.aitems()) {
            if (!isOurViewport(viewport)) viewports.appendItem(viewport);
        }
    }
    QPDFObjectHandle viewport = QPDFObjectHandle::newDictionary();
    viewport.replaceKey("/Type", name("/Viewport"));
    viewport.replaceKey("/BBox", QPDFObjectHandle::newArray(box));
    viewport.replaceKey("/Name", QPDFObjectHandle::newUnicodeString(kOurViewportName));
    viewport.replaceKey("/Measure", measure);
    // Viewports are searched from the last: ours wins over any that covers the same area.
    viewports.appendItem(viewport);
    dictionary.replaceKey("/VP", viewports);
}

std::map<std::int64_t, QPDFObjectHandle> addScaleViewports(
    QPDF& pdf, const std::function<std::optional<double>(std::int64_t)>& scaleOf,
    double pageUnitsPerUserUnit) {
    std::map<std::int64_t, QPDFObjectHandle> measures;
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const auto number = static_cast<std::int64_t>(i + 1);
        const std::optional<double> scale = scaleOf ? scaleOf(number) : std::nullopt;
        if (!scale || !(*scale > 0) || !std::isfinite(*scale)) continue;
        QPDFPageObjectHelper& page = pages[i];
        QPDFObjectHandle unit = page.getObjectHandle().getKey("/UserUnit");
        const double userUnit =
            unit.isNumber() && unit.getNumericValue() > 0 ? unit.getNumericValue() : 1.0;
        QPDFObjectHandle measure =
            pdf.makeIndirectObject(rectilinearMeasure(pageUnitsPerUserUnit / *scale, userUnit));
        setScaleViewport(page, visibleBox(page), measure);
        measures.emplace(number, measure);
    }
    return measures;
}

std::optional<double> metresPerUserUnit(QPDFObjectHandle measure) {
    if (!measure.isDictionary()) return std::nullopt;
    QPDFObjectHandle subtype = measure.getKey("/Subtype");
    if (!subtype.isNull() && !subtype.isNameAndEquals("/RL")) return std::nullopt;
    QPDFObjectHandle x = measure.getKey("/X");
    if (!x.isArray() || x.getArrayNItems() == 0) return std::nullopt;
    QPDFObjectHandle first = x.getArrayItem(0);
    if (!first.isDictionary()) return std::nullopt;
    const double conversion = numberIn(first.getKey("/C"), 0);
    if (!(conversion > 0) || !std::isfinite(conversion)) return std::nullopt;
    QPDFObjectHandle unit = first.getKey("/U");
    const std::optional<double> metres =
        metresPerUnit(unit.isString() ? unit.getUTF8Value() : std::string("m"));
    if (!metres) return std::nullopt;
    const double value = conversion * *metres;
    if (!(value > 0) || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> pageMetresPerUserUnit(QPDFPageObjectHelper& page) {
    QPDFObjectHandle dictionary = page.getObjectHandle();
    QPDFObjectHandle viewports = dictionary.getKey("/VP");
    if (viewports.isArray()) {
        for (int i = viewports.getArrayNItems() - 1; i >= 0; --i) {
            QPDFObjectHandle viewport = viewports.getArrayItem(i);
            if (!viewport.isDictionary()) continue;
            if (auto metres = metresPerUserUnit(viewport.getKey("/Measure"))) return metres;
        }
    }
    return metresPerUserUnit(dictionary.getKey("/Measure"));
}

}  // namespace kestrin::services

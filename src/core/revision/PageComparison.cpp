/*
 * Serialises page comparisons to JSON and answers two questions about a page's transform: whether
 * markups should move, and how far the centre shifts. comparisonJson opens the document and
 * writePage adds one object per page, rounding numbers and widening boxes to whole units on the
 * way out. The comparisons themselves keep full precision.
 */
#include "revision/PageComparison.h"

#include <cmath>

#include "model/JsonWriter.h"

namespace kestrin::revision {
namespace {

double rounded(double value, double step) {
    // Dividing by the whole number 1/step, such as 97 / 100, gives the double nearest the decimal,
    // where 97 * 0.01 could leave stray digits. It relies on steps whose reciprocal is whole.
    const double r = std::round(value / step) / std::round(1 / step);
    return r == 0 ? 0.0 : r;  // never "-0.0"
}

void writeBox(JsonWriter& out, render::Rect box) {
    const double left = std::floor(box.x);
    const double top = std::floor(box.y);
    out.beginObject();
    out.field("x", static_cast<std::int64_t>(left));
    out.field("y", static_cast<std::int64_t>(top));
    // The size is taken from the rounded edges, not from the width. A box at 10.6 of width 5 ends
    // at 15.6 and is written as x 10, width 6; rounding the width alone would stop at 15.
    out.field("width", static_cast<std::int64_t>(std::ceil(box.x + box.width) - left));
    out.field("height", static_cast<std::int64_t>(std::ceil(box.y + box.height) - top));
    out.endObject();
}

void writeFloating(JsonWriter& out, std::string_view name, double value) {
    out.key(name);
    out.floatingValue(value);
}

void writePage(JsonWriter& out, const PageComparison& page) {
    out.beginObject();
    out.field("page", page.page);
    out.field("aligned", page.aligned);
    writeFloating(out, "confidence", rounded(page.confidence, 0.01));
    out.key("transform");
    out.beginObject();
    writeFloating(out, "scale", rounded(page.transform.scale, 0.0001));
    writeFloating(out, "rotation", rounded(page.transform.rotationDegrees, 0.001));
    writeFloating(out, "dx", rounded(page.transform.dx, 0.01));
    writeFloating(out, "dy", rounded(page.transform.dy, 0.01));
    out.endObject();
    out.key("changes");
    out.beginArray();
    for (const render::Rect& box : page.changes) writeBox(out, box);
    out.endArray();
    if (page.commonArea) {
        out.key("commonArea");
        writeBox(out, *page.commonArea);
    }
    out.endObject();
}

}  // namespace

bool PageComparison::movesMarkups() const {
    // An untrusted alignment moves nothing, however large its transform.
    return aligned && !isNegligible(transform, pageSize);
}

std::string comparisonJson(const std::vector<PageComparison>& pages) {
    JsonWriter out;
    out.beginObject();
    out.key("pages");
    out.beginArray();
    for (const PageComparison& page : pages) writePage(out, page);
    out.endArray();
    out.endObject();
    return out.take();
}

double centreShiftMillimetres(const PageComparison& comparison) {
    // Measured at the centre because dx and dy describe the top-left corner, and a turn or scale
    // about that corner moves the centre further.
    const render::Point centre{comparison.pageSize.width / 2, comparison.pageSize.height / 2};
    // How far the markup at the page's centre moves.
    const render::Point moved = applied(comparison.transform, centre);
    const double units = std::hypot(moved.x - centre.x, moved.y - centre.y);
    // 25.4 mm to the inch, 72 points to the inch and two page units to the point, so 144 units are
    // 25.4 mm and 10 units about 1.76 mm.
    constexpr double kMillimetresPerUnit = 25.4 / 72.0 / 2.0;
    return units * kMillimetresPerUnit;
}

}  // namespace kestrin::revision

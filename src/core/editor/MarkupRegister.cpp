/*
 * Flattens the drawing's pages into register rows and writes such rows as CSV. For each markup,
 * registerRows starts a row, fills in what its kind records, and places it through placeRowOn,
 * which picks the scale at that point and hands back the factor that shape lengths and areas are
 * then multiplied by. The CSV step measures nothing and prints the rows as they are. A new column
 * needs its header name and its cell at the same place in both lists there.
 */
#include "editor/MarkupRegister.h"

#include <cmath>

#include "editor/MarkupList.h"
#include "measuring/ScaleChoice.h"
#include "model/CsvWriter.h"
#include "model/DeviceTakeoff.h"
#include "model/ShapeKind.h"
#include "model/SpreadsheetText.h"
#include "render/ShapeMeasures.h"

namespace kestrin::editor {
namespace {

constexpr double kMetresPerFoot = 0.3048;

// Page units per unit of the register, when the scale is usable.
std::optional<double> unitsPerPageUnit(const RegisterScale& scale) {
    // Missing, infinite, NaN, zero and negative scales all end here, so the divisions below have a
    // finite, positive divisor.
    const auto ppm = scale.pixelsPerMetre;
    if (!ppm || !std::isfinite(*ppm) || *ppm <= 0) return std::nullopt;
    switch (scale.unit) {
        case RegisterUnit::metres:
            return 1 / *ppm;
        case RegisterUnit::feet:
            // At 50 page units per metre a foot is 50 * 0.3048 = 15.24 page units, so one page
            // unit is about 0.0656 ft; in metres it would be 0.02.
            return 1 / (*ppm * kMetresPerFoot);
    }
    return std::nullopt;
}

// The scale a markup at (x, y) of `page` is measured in, as the register writes it.
RegisterScale scaleAtPoint(const PageAnnotations& page, const RegisterScale& drawing, double x,
                           double y) {
    const measuring::ScaleChoice choice =
        measuring::scaleAt(page.scales, drawing.pixelsPerMetre, x, y);
    RegisterScale at;
    // An unusable choice leaves the scale empty, which later blanks both the real values and the
    // unit name.
    if (choice.scale.usable()) at.pixelsPerMetre = choice.scale.unitsPerMetre;
    at.unit = drawing.unit;
    // The page's units win even where the scale itself comes from the drawing. Only feetInches
    // maps to feet; any other value is written in metres.
    if (page.scales.units) {
        at.unit = *page.scales.units == MeasureUnits::feetInches ? RegisterUnit::feet
                                                                 : RegisterUnit::metres;
    }
    return at;
}

std::string authorOf(const std::optional<std::int64_t>& userId,
                     const std::map<std::int64_t, std::string>& team) {
    return userId ? authorName(*userId, team) : std::string();
}

double pathLength(const std::vector<Point2D>& points) {
    double length = 0;
    // Starts at the second point, so an empty or single-point path has length 0.
    for (std::size_t i = 1; i < points.size(); ++i) {
        length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    }
    return length;
}

// The length of a shape as drawn: a line's run, a stroke's path, a closed outline's perimeter.
std::optional<double> drawnLength(const ShapeAnnotation& shape) {
    // A type that shapeKindOf doesn't know has no length, and its row stays in the register with
    // that cell empty.
    const auto kind = shapeKindOf(shape.type);
    if (!kind) return std::nullopt;
    switch (*kind) {
        case ShapeKind::line:
        case ShapeKind::arrow:
        case ShapeKind::ruler:
            return std::hypot(shape.x2 - shape.x, shape.y2 - shape.y);
        case ShapeKind::pen:
            if (!shape.points) return std::nullopt;
            return pathLength(*shape.points);
        case ShapeKind::rect:
        case ShapeKind::circle:
        case ShapeKind::triangle:
        case ShapeKind::polygon:
            // The perimeter comes from the same call that gives the row its area, so the two
            // describe one outline.
            if (const auto measures = render::shapeMeasures(shape)) return measures->perimeter;
            return std::nullopt;
    }
    return std::nullopt;
}

void placeRow(RegisterRow& row, double x, double y, std::optional<double> perUnit) {
    row.x = x;
    row.y = y;
    // The page coordinates are stored as they are, but one that isn't finite leaves both real
    // coordinates empty.
    if (perUnit && std::isfinite(x) && std::isfinite(y)) {
        row.xReal = x * *perUnit;
        row.yReal = y * *perUnit;
    }
}

// Places the row at (x, y) and gives it the unit of the scale it is measured in; the page
// units per register unit, none without a usable scale.
std::optional<double> placeRowOn(RegisterRow& row, const PageAnnotations& page,
                                 const RegisterScale& drawing, double x, double y) {
    // The unit and the factor come from this one scale, so a row names a unit exactly when its
    // real values can be worked out.
    const RegisterScale at = scaleAtPoint(page, drawing, x, y);
    const auto perUnit = unitsPerPageUnit(at);
    row.unit = registerUnitName(at);
    placeRow(row, x, y, perUnit);
    return perUnit;
}

RegisterRow startRow(std::int64_t page, RegisterKind kind, std::size_t index,
                     std::string kindName) {
    // Fields not set here keep their defaults: no status, no photo count and no real values until
    // the caller fills them.
    RegisterRow row;
    row.page = page;
    row.kind = kind;
    row.index = index;
    row.kindName = std::move(kindName);
    return row;
}

void optionalNumber(CsvWriter& csv, const std::optional<double>& value) {
    // An absent value still writes a cell; without it the later columns of the row would shift
    // left.
    if (value) {
        csv.field(*value);
    } else {
        csv.emptyField();
    }
}

}  // namespace

std::vector<std::size_t> photosOfPin(const PageAnnotations& page, const PinAnnotation& pin) {
    std::vector<std::size_t> near;
    for (std::size_t i = 0; i < page.photos.size(); ++i) {
        const PhotoAnnotation& photo = page.photos[i];
        // The limit itself is outside: a photo 24 across and 32 down from the pin is exactly 40
        // away and doesn't count, while 24 and 31 (about 39.2) does. A photo near two pins counts
        // for both.
        if (std::hypot(photo.x - pin.x, photo.y - pin.y) < kPinPhotoDistance) near.push_back(i);
    }
    return near;
}

std::string registerUnitName(const RegisterScale& scale) {
    // The name depends on the scale being usable, not just on the unit, so "m" or "ft" never
    // stands beside empty real values.
    if (!unitsPerPageUnit(scale)) return {};
    switch (scale.unit) {
        case RegisterUnit::metres:
            return "m";
        case RegisterUnit::feet:
            return "ft";
    }
    return {};
}

std::vector<RegisterRow> registerRows(const PageMap& pages,
                                      const std::map<std::int64_t, std::string>& team,
                                      const RegisterScale& scale) {
    std::vector<RegisterRow> rows;
    for (const auto& [number, page] : pages) {
        for (std::size_t i = 0; i < page.pins.size(); ++i) {
            const PinAnnotation& pin = page.pins[i];
            const DeviceKind device = deviceKindOf(pin.baseType);
            RegisterRow row = startRow(number, RegisterKind::pin, i, "pin");
            row.trade = device.trade;
            row.deviceType = device.deviceType;
            row.label = pin.type;
            row.status = pinStatusOf(pin);
            row.note = pin.note.value_or("");
            row.author = authorOf(pin.userId, team);
            placeRowOn(row, page, scale, pin.x, pin.y);
            // Set for every pin, even to 0, which sets a pin without photos apart from the other
            // kinds, whose cell is empty.
            row.photos = static_cast<std::int64_t>(photosOfPin(page, pin).size());
            rows.push_back(std::move(row));
        }
        for (std::size_t i = 0; i < page.texts.size(); ++i) {
            const TextAnnotation& text = page.texts[i];
            RegisterRow row = startRow(number, RegisterKind::text, i, "text");
            row.label = text.text;
            row.author = authorOf(text.userId, team);
            placeRowOn(row, page, scale, text.x, text.y);
            rows.push_back(std::move(row));
        }
        for (std::size_t i = 0; i < page.shapes.size(); ++i) {
            const ShapeAnnotation& shape = page.shapes[i];
            RegisterRow row = startRow(number, RegisterKind::shape, i, shape.type);
            row.author = authorOf(shape.userId, team);
            // A shape with points is anchored at the first of them; a missing or empty list falls
            // back to x and y, so front() is never called on an empty list.
            const bool byPoints = shape.points && !shape.points->empty();
            const auto perUnit =
                placeRowOn(row, page, scale, byPoints ? shape.points->front().x : shape.x,
                           byPoints ? shape.points->front().y : shape.y);
            if (perUnit) {
                if (const auto length = drawnLength(shape)) row.length = *length * *perUnit;
                // Area takes the factor twice: with 0.02 m per page unit, 5000 square page units
                // become 5000 * 0.02 * 0.02 = 2 m².
                if (const auto measures = render::shapeMeasures(shape))
                    row.area = measures->area * *perUnit * *perUnit;
            }
            rows.push_back(std::move(row));
        }
        for (std::size_t i = 0; i < page.photos.size(); ++i) {
            const PhotoAnnotation& photo = page.photos[i];
            RegisterRow row = startRow(number, RegisterKind::photo, i, "photo");
            row.label = photo.caption;
            row.author = authorOf(photo.userId, team);
            placeRowOn(row, page, scale, photo.x, photo.y);
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

std::string markupRegisterCsv(const std::vector<RegisterRow>& rows, const RegisterScale& scale) {
    CsvWriter csv;
    for (const char* name :
         {"page", "kind", "trade", "device_type", "label", "status", "note", "author", "x", "y",
          "x_real", "y_real", "length", "area", "unit", "photos"}) {
        csv.field(std::string_view(name));
    }
    csv.endRow();
    for (const RegisterRow& row : rows) {
        csv.field(row.page);
        // The kind name goes through the same text treatment as the labels because for shapes it
        // is the type string stored in the drawing, not a fixed word.
        for (const std::string* text : {&row.kindName, &row.trade, &row.deviceType, &row.label}) {
            csv.field(spreadsheetSafeText(*text));
        }
        csv.field(statusWord(row.status));
        csv.field(spreadsheetSafeText(row.note));
        csv.field(spreadsheetSafeText(row.author));
        csv.field(row.x);
        csv.field(row.y);
        optionalNumber(csv, row.xReal);
        optionalNumber(csv, row.yReal);
        optionalNumber(csv, row.length);
        optionalNumber(csv, row.area);
        csv.field(std::string_view(row.unit));
        if (row.photos) {
            csv.field(*row.photos);
        } else {
            csv.emptyField();
        }
        csv.endRow();
    }
    return csv.take();
}

}  // namespace kestrin::editor

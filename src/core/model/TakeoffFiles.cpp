/*
 * Writes the takeoff of pins and measured shapes as one CSV table or one JSON object. Both forms
 * take their pins from pinRows on the same pages and their shapes from the finished ShapeTakeoff,
 * so they list the same things in the same order. The CSV puts pins, shapes and colour totals
 * under a single twelve-column header, so each kind of row must fill or blank all twelve cells in
 * that order. The JSON keeps them in separate arrays and adds the device counts, which the CSV
 * lacks.
 */
#include "model/TakeoffFiles.h"

#include "model/CsvWriter.h"
#include "model/DeviceTakeoff.h"
#include "model/JsonWriter.h"

namespace kestrin {

namespace {

// Fills the trade column of shape and total rows, which tells them from pins in the shared table.
constexpr const char* kShapesTrade = "Shapes";

// `key` with the value, or null when there is none, so every object has the same keys.
template <typename Value>
void nullableField(JsonWriter& json, std::string_view key, const std::optional<Value>& value) {
    json.key(key);
    if (value) {
        json.value(*value);
    } else {
        json.null();
    }
}

// The blank cell holds the column's place; skipping it would shift the rest of the row to the
// left.
void optionalId(CsvWriter& csv, const std::optional<std::int64_t>& id) {
    if (id) {
        csv.field(*id);
    } else {
        csv.emptyField();
    }
}

// Only a count of exactly one takes the singular: 1 gives "1 area", 2 gives "2 areas".
std::string counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "2 lengths, 1 area".
std::string totalLabel(const ShapeColourTotal& total) {
    std::string label;
    if (total.lengthShapes > 0) label = counted(total.lengthShapes, "length", "lengths");
    if (total.areaShapes > 0) {
        // The comma is added only after a lengths part, so a colour with areas alone reads "1
        // area".
        if (!label.empty()) label += ", ";
        label += counted(total.areaShapes, "area", "areas");
    }
    return label;
}

// Cells are written by position, so a change to the header in takeoffCsv needs the same change in
// both loops here and in the pin loop.
void shapeRows(CsvWriter& csv, const ShapeTakeoff& shapes) {
    for (const ShapeTakeoffRow& row : shapes.rows) {
        csv.field(row.page);
        csv.field(kShapesTrade);
        csv.field(row.kind);
        csv.field(row.label);
        csv.field(row.x);
        csv.field(row.y);
        optionalId(csv, row.authorId);
        csv.field(row.colour);
        csv.field(row.length);
        csv.field(row.lengthUnit);
        if (row.area) {
            csv.field(*row.area);
        } else {
            csv.emptyField();
        }
        csv.field(row.areaUnit);
        csv.endRow();
    }
    for (const ShapeColourTotal& total : shapes.totals) {
        // A total spans the drawing, so it has no page; the three blanks further down stand for x,
        // y and author_id.
        csv.emptyField();
        csv.field(kShapesTrade);
        csv.field("Total");
        csv.field(totalLabel(total));
        csv.emptyField();
        csv.emptyField();
        csv.emptyField();
        csv.field(total.colour);
        // With no shape measured by length the cell stays blank, so it is not mistaken for a
        // measured zero. The unit cell is written either way.
        if (total.lengthShapes > 0) {
            csv.field(total.length);
        } else {
            csv.emptyField();
        }
        csv.field(total.lengthUnit);
        if (total.areaShapes > 0) {
            csv.field(total.area);
        } else {
            csv.emptyField();
        }
        csv.field(total.areaUnit);
        csv.endRow();
    }
}

}  // namespace

std::string takeoffCsv(const PageMap& pages, const ShapeTakeoff& shapes) {
    CsvWriter csv;
    for (const char* name : {"page", "trade", "device_type", "label", "x", "y", "author_id",
                             "colour", "length", "length_unit", "area", "area_unit"}) {
        csv.field(name);
    }
    csv.endRow();
    for (const PinRow& row : pinRows(pages)) {
        csv.field(row.page);
        csv.field(row.device.trade);
        csv.field(row.device.deviceType);
        csv.field(row.label);
        csv.field(row.x);
        csv.field(row.y);
        optionalId(csv, row.authorId);
        // Pins measure nothing: the blanks fill colour, length, length_unit, area and area_unit,
        // bringing the seven cells above to twelve.
        for (int i = 0; i < 5; ++i) csv.emptyField();
        csv.endRow();
    }
    shapeRows(csv, shapes);
    return csv.take();
}

std::string takeoffJson(const PageMap& pages, const ShapeTakeoff& shapes) {
    JsonWriter json;
    json.beginObject();
    json.key("pins");
    json.beginArray();
    for (const PinRow& row : pinRows(pages)) {
        json.beginObject();
        json.field("page", row.page);
        json.field("trade", row.device.trade);
        json.field("deviceType", row.device.deviceType);
        json.field("label", row.label);
        json.field("x", row.x);
        json.field("y", row.y);
        nullableField(json, "authorId", row.authorId);
        json.endObject();
    }
    json.endArray();
    json.key("counts");
    json.beginArray();
    for (const DeviceCount& count : deviceCounts(pages)) {
        json.beginObject();
        json.field("trade", count.device.trade);
        json.field("deviceType", count.device.deviceType);
        json.field("total", count.total);
        json.key("perPage");
        json.beginObject();
        // JSON object keys must be strings, so the page number is written as text: three devices
        // on page 2 give "2": 3.
        for (const auto& [page, n] : count.perPage) json.field(std::to_string(page), n);
        json.endObject();
        json.endObject();
    }
    json.endArray();
    json.key("shapes");
    json.beginArray();
    for (const ShapeTakeoffRow& row : shapes.rows) {
        json.beginObject();
        json.field("page", row.page);
        json.field("kind", row.kind);
        json.field("label", row.label);
        json.field("x", row.x);
        json.field("y", row.y);
        nullableField(json, "authorId", row.authorId);
        json.field("colour", row.colour);
        json.field("length", row.length);
        json.field("lengthUnit", row.lengthUnit);
        // A ruler has a length but no area; its "area" is then null rather than 0, and the key is
        // still there.
        nullableField(json, "area", row.area);
        json.field("areaUnit", row.areaUnit);
        json.endObject();
    }
    json.endArray();
    json.key("shapeTotals");
    json.beginArray();
    for (const ShapeColourTotal& total : shapes.totals) {
        json.beginObject();
        json.field("colour", total.colour);
        json.field("lengthShapes", static_cast<std::int64_t>(total.lengthShapes));
        // Unlike the CSV, the sums are written even when nothing was added to them; lengthShapes
        // and areaShapes tell an empty sum from a measured zero.
        json.field("length", total.length);
        json.field("lengthUnit", total.lengthUnit);
        json.field("areaShapes", static_cast<std::int64_t>(total.areaShapes));
        json.field("area", total.area);
        json.field("areaUnit", total.areaUnit);
        json.endObject();
    }
    json.endArray();
    json.endObject();
    return json.take();
}

}  // namespace kestrin

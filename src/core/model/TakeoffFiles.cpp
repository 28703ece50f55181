/*
 * Renders the device pins of a page map as CSV or as JSON text. Both functions take their rows
 * from pinRows, so the two outputs list the same pins in the same order, and the JSON adds the
 * totals from deviceCounts. Each writer is filled strictly from front to back and emptied with
 * take at the end.
 */
#include "model/TakeoffFiles.h"

#include "model/CsvWriter.h"
#include "model/DeviceTakeoff.h"
#include "model/JsonWriter.h"

namespace kestrin {

std::string takeoffCsv(const PageMap& pages) {
    CsvWriter csv;
    // These names set the column order; the field calls in the loop below must follow the same
    // sequence, since nothing ties a value to its heading.
    for (const char* name : {"page", "trade", "device_type", "label", "x", "y", "author_id"}) {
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
        if (row.authorId) {
            csv.field(*row.authorId);
        } else {
            // The cell has to be written even without an author, otherwise the row would have six
            // fields under seven headings.
            csv.emptyField();
        }
        csv.endRow();
    }
    return csv.take();
}

std::string takeoffJson(const PageMap& pages) {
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
        // The key goes out first because both branches supply its value, a number or null.
        json.key("authorId");
        if (row.authorId) {
            json.value(*row.authorId);
        } else {
            json.null();
        }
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
        // JSON object keys are strings, so page 3 with two devices becomes "3":2.
        for (const auto& [page, n] : count.perPage) json.field(std::to_string(page), n);
        json.endObject();
        json.endObject();
    }
    json.endArray();
    json.endObject();
    return json.take();
}

}  // namespace kestrin

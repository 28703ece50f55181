// The markup register: every markup of a drawing as one row of a list to hand over (the CSV
// "Markup register" and the entries of the PDF report), with what the engineer recorded on it
// and where it is, in page units and in the drawing's units.
//
// It sits in the editor's layer because it measures shapes as the painter draws them
// (render/ShapeMeasures), as the markups panel does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/PageAnnotations.h"
#include "model/PinStatus.h"

namespace kestrin::editor {

enum class RegisterKind { pin, text, shape, photo };

// The drawing's units for the real columns: metres, or feet (0.3048 m).
enum class RegisterUnit { metres, feet };

struct RegisterScale {
    std::optional<double> pixelsPerMetre;  // none, zero, negative or NaN: no real values
    RegisterUnit unit = RegisterUnit::metres;
};

// How far from a pin a photo marker still counts as the pin's: 40 page units.
inline constexpr double kPinPhotoDistance = 40;

struct RegisterRow {
    std::int64_t page = 1;
    RegisterKind kind = RegisterKind::pin;
    std::size_t index = 0;   // in the page's list of its kind
    std::string kindName;    // "pin", "text", the shape's type, "photo"
    std::string trade;       // pins only
    std::string deviceType;  // pins only
    std::string label;       // the pin's caption, the text's words, the photo's caption
    PinStatus status = PinStatus::none;
    std::string note;
    std::string author;  // the team member's name, else "User N", else empty
    double x = 0;        // page units: the anchor, a shape's first point
    double y = 0;
    std::optional<double> xReal;  // in the unit, with a usable scale
    std::optional<double> yReal;
    std::optional<double> length;        // shapes: the drawn length or perimeter, with a scale
    std::optional<double> area;          // closed shapes, with a scale
    std::optional<std::int64_t> photos;  // pins: photo markers within kPinPhotoDistance
    std::string unit;  // "m" or "ft" for the real values; empty without a usable scale
};

// Pages in ascending order; on each page its pins, texts, shapes and photos, in list order.
// `scale` is the drawing's; each markup takes the scale and units the canvas measures it in
// (the scale region its first point lies in, else its page's scale, else the drawing's; the
// page's units, else `scale.unit`).
std::vector<RegisterRow> registerRows(const PageMap& pages,
                                      const std::map<std::int64_t, std::string>& team,
                                      const RegisterScale& scale);

// "m" or "ft"; empty without a usable scale.
std::string registerUnitName(const RegisterScale& scale);

// The photo markers of `page` that belong to the pin: within kPinPhotoDistance of it.
std::vector<std::size_t> photosOfPin(const PageAnnotations& page, const PinAnnotation& pin);

// CsvWriter text under the header
// page,kind,trade,device_type,label,status,note,author,x,y,x_real,y_real,length,area,unit,photos
// text cells made spreadsheet-safe (model/SpreadsheetText), numbers written as numbers.
std::string markupRegisterCsv(const std::vector<RegisterRow>& rows, const RegisterScale& scale);

}  // namespace kestrin::editor

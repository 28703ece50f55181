// kestrin takeoff: the devices of an annotation document, one row per pin and counts per
// device type, as CSV or JSON.
#include <iostream>

#include "NumberOptions.h"
#include "Subcommands.h"
#include "model/AnnotationsEnvelope.h"
#include "model/TakeoffFiles.h"
#include "render/ShapeTakeoff.h"

namespace kestrin::cli {
namespace {

constexpr const char* kHelp =
    "usage: kestrin takeoff DOC [--format csv|json] [--scale-ratio R]\n"
    "\n"
    "Reads the annotation document DOC (- for standard input) and prints its takeoff: every\n"
    "pin with its page, trade, device type (the pin catalogue's item for its base type,\n"
    "letter case ignored; any other base type under \"General / Site\" as stored), label\n"
    "(its caption), position and author; then every measured shape (rulers, lengths and\n"
    "shapes with an area) with its length or perimeter and area in its page's units, read at\n"
    "the scale of the region its first point lies in, else its page's, else R; then the\n"
    "totals per colour.\n"
    "\n"
    "csv (the default): UTF-8 with a byte-order mark, rows ending in CRLF, the header\n"
    "  page,trade,device_type,label,x,y,author_id,colour,length,length_unit,area,area_unit\n"
    "  and one row per pin, pages in order; author_id is empty for a pin without an author.\n"
    "  Shape rows have the trade Shapes, their kind as device_type and their readout as\n"
    "  label; a colour's total has the device_type Total and no page.\n"
    "json: one object, {\"pins\":[{\"page\",\"trade\",\"deviceType\",\"label\",\"x\",\"y\",\n"
    "  "
    "\"authorId\"}...],\"counts\":[{\"trade\",\"deviceType\",\"total\",\"perPage\":{\"1\":N}}...]},"
    "\n"
    "  authorId null for a pin without an author, counts in catalogue order, then\n"
    "  \"shapes\" and \"shapeTotals\" with the CSV's shape rows; then a newline.\n"
    "\n"
    "options:\n"
    "  --format F         csv or json (default csv)\n"
    "  --scale-ratio R    the drawing's scale in page pixels per metre, for the pages\n"
    "                     without a scale of their own (else they read in pixels)\n"
    "  -h, --help         show this help\n"
    "\n"
    "Exit status: 0 printed, 2 a wrong command line or a file that cannot be read.\n";

// Checks the command line completely before it reads DOC, so a wrong option is reported without
// waiting for standard input. Errors leave as exceptions, which main() turns into a message and an
// exit status.
int runTakeoff(const std::vector<std::string>& args) {
    const ParsedArguments parsed = parseArguments(args, {"--format", "--scale-ratio"});
    if (parsed.help) {
        std::cout << kHelp;
        return 0;
    }
    if (parsed.positional.size() != 1) throw CommandError("takes exactly one DOC");
    const auto format = parsed.options.find("--format");
    // Without the option the output is CSV. Any other spelling, such as CSV in capitals, is
    // refused, so the choice below needs to tell only two values apart.
    const std::string chosen = format == parsed.options.end() ? "csv" : format->second;
    if (chosen != "csv" && chosen != "json") {
        throw CommandError("unknown --format " + chosen + " (csv or json)");
    }
    // Stays empty when the option is absent, which is different from a scale of zero:
    // shapeTakeoff() then gets no fallback for pages without a scale of their own. The 0.0 is only
    // the default the helper asks for and is not used here, as the option is known to be present.
    std::optional<double> scaleRatio;
    if (parsed.options.count("--scale-ratio")) {
        scaleRatio = positiveNumberOption(parsed, "--scale-ratio", 0.0);
    }
    const PageMap pages = AnnotationsEnvelope::parse(readInput(parsed.positional.front()));
    // The shapes are measured once, before the format is chosen, so CSV and JSON report the same
    // figures.
    const ShapeTakeoff shapes = render::shapeTakeoff(pages, scaleRatio);
    if (chosen == "csv") {
        // Written without an extra newline, since the CSV rows already end in CRLF; the JSON text
        // gets its newline here.
        std::cout << takeoffCsv(pages, shapes);
    } else {
        std::cout << takeoffJson(pages, shapes) << '\n';
    }
    return 0;
}

}  // namespace

// Subcommands.h declares this name extern, which makes it visible to the list in main.cpp despite
// the const.
const Subcommand kTakeoffCommand{"takeoff", "list the devices of an annotation document", kHelp,
                                 runTakeoff};

}  // namespace kestrin::cli

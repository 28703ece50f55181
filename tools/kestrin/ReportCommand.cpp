// kestrin report: the markup register (CSV) or the markup report (PDF) of a drawing.
#include <QFileInfo>
#include <fstream>
#include <iostream>

#include "GuiRuntime.h"
#include "NumberOptions.h"
#include "Subcommands.h"
#include "editor/MarkupRegister.h"
#include "model/AnnotationsEnvelope.h"
#include "services/pdf/MarkupReportPdf.h"

namespace kestrin::cli {
namespace {

// Describes the columns and the escaping that markupRegisterCsv produces, so a change there has to
// be carried over into this text.
constexpr const char* kHelp =
    "usage: kestrin report DOC --blueprint FILE [--scale-ratio R] [--format csv|pdf]\n"
    "                      [--output F]\n"
    "\n"
    "Makes the handover files of a drawing from its annotation document DOC (- for standard\n"
    "input) and its blueprint FILE, as the app's share sheet does.\n"
    "\n"
    "csv (the default): the markup register, one row per markup (pages in order; on each\n"
    "  page its pins, texts, shapes and photos in list order), UTF-8 with a byte-order mark,\n"
    "  rows ending in CRLF, under the header\n"
    "  "
    "page,kind,trade,device_type,label,status,note,author,x,y,x_real,y_real,length,area,unit,"
    "photos\n"
    "  kind is pin, text, the shape's type or photo; x and y in page units; x_real, y_real,\n"
    "  length and area in metres (unit m), empty without a scale; photos the number of photo\n"
    "  markers within 40 page units of a pin. A text cell that starts with =, +, -, @, a tab\n"
    "  or a carriage return gets a leading apostrophe. Authors are named \"User N\".\n"
    "  Written to standard output unless --output is given.\n"
    "pdf: the markup report: a cover with the counts by trade, device type and status, then\n"
    "  one entry per pin and photo with a crop of the drawing around it, its fields and its\n"
    "  photos (from their localPath). Needs --output.\n"
    "\n"
    "options:\n"
    "  --blueprint FILE  the drawing's blueprint (required)\n"
    "  --scale-ratio R   the drawing's scale in page pixels per metre\n"
    "  --format F        csv or pdf (default csv)\n"
    "  --output F        the file to write\n"
    "  -h, --help        show this help\n"
    "\n"
    "Exit status: 0 written, 1 the file could not be written, 2 a wrong command line or a\n"
    "file that cannot be read.\n";

// Checks the options, reads the document, then takes one of two ways: csv ends inside its own
// branch, and the rest of the function is the PDF. The blueprint is required and tested for both,
// though only the PDF receives its path.
int runReport(const std::vector<std::string>& args) {
    const ParsedArguments parsed =
        parseArguments(args, {"--blueprint", "--scale-ratio", "--format", "--output"});
    if (parsed.help) {
        std::cout << kHelp;
        return 0;
    }
    if (parsed.positional.size() != 1) throw CommandError("takes exactly one DOC");
    const auto blueprint = parsed.options.find("--blueprint");
    if (blueprint == parsed.options.end()) throw CommandError("--blueprint FILE is required");
    const auto format = parsed.options.find("--format");
    // Compared exactly as typed, so "PDF" in capitals is refused.
    const std::string chosen = format == parsed.options.end() ? "csv" : format->second;
    if (chosen != "csv" && chosen != "pdf") {
        throw CommandError("unknown --format " + chosen + " (csv or pdf)");
    }
    const auto output = parsed.options.find("--output");
    // A PDF has no fallback to standard output. The writing at the end uses the output option
    // without asking again, so it relies on this check.
    if (chosen == "pdf" && output == parsed.options.end()) {
        throw CommandError("--format pdf needs --output F");
    }
    editor::RegisterScale scale;
    // Without the option the scale keeps its default state, and the register leaves its columns in
    // metres empty.
    if (parsed.options.count("--scale-ratio")) {
        scale.pixelsPerMetre = numberOption(parsed, "--scale-ratio", 0.0);
    }
    // Comes before the document is read, so a wrong blueprint path is reported before standard
    // input is used up.
    requireReadableFile(blueprint->second);
    const PageMap pages = AnnotationsEnvelope::parse(readInput(parsed.positional.front()));

    if (chosen == "csv") {
        // The rows and the text are made in two steps and must be given the same scale.
        const std::string csv =
            editor::markupRegisterCsv(editor::registerRows(pages, {}, scale), scale);
        if (output == parsed.options.end()) {
            std::cout << csv;
            return 0;
        }
        // Binary mode keeps the CRLF row ends as they are; text mode on Windows would turn each
        // into CR CR LF. An existing file is replaced.
        std::ofstream file(output->second, std::ios::binary | std::ios::trunc);
        file << csv;
        // Some write errors, such as a full disk, show only when the buffer is emptied, so the
        // flush comes before the test. A stream stays failed once it has failed, so the one test
        // covers opening, writing and flushing.
        file.flush();
        if (!file) {
            std::cerr << "kestrin report: cannot write " << output->second << '\n';
            return 1;
        }
        return 0;
    }
    // Only the PDF paints, so a csv run has returned before Qt's application object is needed.
    ensureGuiRuntime();
    const QString file = QString::fromStdString(blueprint->second);
    services::MarkupReportSource source;
    source.blueprintPath = file;
    // Drops the folder and the last extension only: "plans/level.2.pdf" gives "level.2".
    source.drawingName = QFileInfo(file).completeBaseName();
    source.pages = pages;
    source.scale = scale;
    const services::MarkupReportResult result =
        services::writeMarkupReportPdf(source, QString::fromStdString(output->second));
    if (!result.written) {
        std::cerr << "kestrin report: " << result.error.toStdString() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace

const Subcommand kReportCommand{"report", "write the markup register or report of a drawing", kHelp,
                                runReport};

}  // namespace kestrin::cli

// kestrin export: the annotated PDF of a blueprint file and an annotation document.
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <iostream>
#include <map>

#include "GuiRuntime.h"
#include "NumberOptions.h"
#include "Subcommands.h"
#include "model/AnnotationsEnvelope.h"
#include "render/MarkupLayers.h"
#include "services/pdf/BlueprintPdfEngine.h"

namespace kestrin::cli {
namespace {

// The defaults named here are set in runExport: density 2 and the temporary directory. Change both
// places together.
constexpr const char* kHelp =
    "usage: kestrin export FILE --annotations DOC [--name NAME] [--scale-ratio R]\n"
    "                      [--output-dir DIR] [--raster [--density D]] [--schedule]\n"
    "                      [--hide-layer LAYER]... [--flatten] [--author ID=NAME]...\n"
    "\n"
    "Writes the annotated PDF of the blueprint FILE: every page the app shows, each with the\n"
    "markups of the annotation document DOC over it. Prints the path of the written PDF,\n"
    "which is named NAME_Annotated.pdf (with / and : in NAME replaced by _).\n"
    "\n"
    "The pages stay the blueprint's own (true size, vector, searchable text), with the\n"
    "markups over them as standard PDF annotations that other PDF programs can select and\n"
    "edit (squares, circles, lines, polygons, ink, free texts and stamps), in the optional\n"
    "layers Shapes, Texts and one per trade (General / Site, Electrical, Data & Telecom,\n"
    "Fire Alarm System, Security & Access Control). With a scale, every page carries it as\n"
    "its measurement viewport. An image blueprint becomes one page of its pixel size in points. "
    "The\n"
    "blueprint's encryption and permissions are put on the export again.\n"
    "\n"
    "A blueprint whose structure cannot be read but whose pages render is exported as\n"
    "flattened images at its own page size instead; one warning line on standard error says\n"
    "so, and the exit status is 0. A blueprint without pages, or one that needs a password\n"
    "to be opened, is not exported.\n"
    "\n"
    "options:\n"
    "  --annotations DOC  the annotation document (required; - for standard input)\n"
    "  --name NAME        the drawing's name (default: FILE's name without its extension)\n"
    "  --scale-ratio R    the drawing's scale in page pixels per metre (rulers read in metres)\n"
    "  --output-dir DIR   where the PDF goes (default: the temporary directory)\n"
    "  --raster           flattened pages instead: each page an image of the blueprint at\n"
    "                     twice its size, the markups over it in the same layers\n"
    "  --density D        pixels per point of the flattened pages' images (default 2)\n"
    "  --schedule         end the PDF with the device schedule: A4 pages listing each device\n"
    "                     type with its trade, its count and its count per page\n"
    "  --flatten          draw the markups into the pages as vector content in the same\n"
    "                     layers instead of annotations\n"
    "  --author ID=NAME   the name of the user ID as the annotations' author (may be given\n"
    "                     more than once); others are User ID\n"
    "  --hide-layer LAYER keep the layer LAYER (a name as above) in the PDF but switched off\n"
    "                     in its default view, as a layer hidden in the editor; viewers can\n"
    "                     turn it on (may be given more than once)\n"
    "  -h, --help         show this help\n"
    "\n"
    "Exit status: 0 written, 1 the PDF could not be written, 2 a wrong command line or a file\n"
    "that cannot be read.\n";

// The layers --hide-layer names, as the editor would have hidden them.
render::LayerVisibility hiddenLayers(const std::vector<std::string>& names) {
    // Starts from the default visibility and only ever switches layers off, so naming a layer
    // twice does the same as naming it once.
    render::LayerVisibility layers;
    const std::vector<std::string>& all = render::markupLayerNames();
    for (const std::string& name : names) {
        // The match is exact, including case and spaces: "Shapes" is found, "shapes" is refused.
        const auto found = std::find(all.begin(), all.end(), name);
        if (found == all.end()) {
            std::string known;
            // Lists the valid names for the message, with a comma before each but the first.
            for (const std::string& layer : all) known += (known.empty() ? "" : ", ") + layer;
            throw CommandError("--hide-layer: no layer " + name + " (layers: " + known + ")");
        }
        // The position in markupLayerNames() is used as the layer's index, so the third name
        // switches off index 2. The order of that list and the indexes of LayerVisibility must
        // stay in step.
        layers.setShown(static_cast<std::size_t>(found - all.begin()), false);
    }
    return layers;
}

// The authors --author names: ID=NAME each.
std::map<std::int64_t, std::string> authorNames(const std::vector<std::string>& given) {
    std::map<std::int64_t, std::string> names;
    for (const std::string& entry : given) {
        // Splits at the first equals sign, so a name may contain more of them: "7=A=B" is user 7
        // with the name "A=B".
        const std::size_t equals = entry.find('=');
        std::int64_t id = 0;
        // Without an equals sign the range to parse is empty, which keeps the pointer valid until
        // the check below refuses the entry.
        const char* end = entry.data() + (equals == std::string::npos ? 0 : equals);
        const auto [at, error] = std::from_chars(entry.data(), end, id);
        // The number must fill everything before the equals sign. "7x=Ann" stops at the x, so `at`
        // differs from `end`; "=Ann" has no ID; an ID too large for 64 bits sets the error. A
        // leading space or plus sign is refused as well, since from_chars skips neither.
        if (equals == std::string::npos || equals == 0 || error != std::errc{} || at != end) {
            throw CommandError("--author: " + entry + " is not ID=NAME");
        }
        // A repeated ID keeps the last name given: "7=Ann" followed by "7=Bob" leaves Bob.
        names[id] = entry.substr(equals + 1);
    }
    return names;
}

// One line, whatever the reason holds.
std::string oneLine(const QString& text) {
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line.toStdString();
}

// Works from cheap checks to costly work: options first, then the blueprint and the document, then
// the output folder, and only then the GUI runtime and the export. Wrong input is thrown as a
// CommandError, while a failed export returns 1.
int runExport(const std::vector<std::string>& args) {
    // The five value options may be given once each; --hide-layer and --author collect a value
    // every time they appear.
    const ParsedArguments parsed = parseArguments(
        args, {"--annotations", "--name", "--scale-ratio", "--output-dir", "--density"},
        {"--raster", "--schedule", "--flatten"}, {"--hide-layer", "--author"});
    if (parsed.help) {
        std::cout << kHelp;
        return 0;
    }
    if (parsed.positional.size() != 1) throw CommandError("takes exactly one FILE");
    const auto doc = parsed.options.find("--annotations");
    if (doc == parsed.options.end()) throw CommandError("--annotations DOC is required");
    // Stays empty when the option is absent, so the exporter can tell a drawing without a scale
    // from one with a number.
    std::optional<double> scaleRatio;
    if (parsed.options.count("--scale-ratio")) {
        scaleRatio = numberOption(parsed, "--scale-ratio", 0.0);
    }
    // Read whether or not --raster is given, so a bad density is refused even for a vector export.
    // It counts pixels per point: at 2, a page 595 points wide becomes an image 1190 pixels wide.
    const double density = positiveNumberOption(parsed, "--density", 2.0);
    const auto hidden = parsed.lists.find("--hide-layer");
    const render::LayerVisibility layers =
        hidden == parsed.lists.end() ? render::LayerVisibility{} : hiddenLayers(hidden->second);
    const auto authors = parsed.lists.find("--author");
    const std::map<std::int64_t, std::string> authorNamesById =
        authors == parsed.lists.end() ? std::map<std::int64_t, std::string>{}
                                      : authorNames(authors->second);
    const std::string& source = parsed.positional.front();
    // Comes before the document is read, so a wrong blueprint path is reported without first
    // waiting for standard input when DOC is "-".
    requireReadableFile(source);
    const std::string document = readInput(doc->second);
    const QString file = QString::fromStdString(source);
    // completeBaseName drops only the last extension: "plan.rev2.pdf" gives "plan.rev2". An empty
    // "--name=" counts as given and does not fall back to the file's name.
    const QString name = parsed.options.count("--name")
                             ? QString::fromStdString(parsed.options.at("--name"))
                             : QFileInfo(file).completeBaseName();
    QString outputDir = QDir::tempPath();
    if (const auto dir = parsed.options.find("--output-dir"); dir != parsed.options.end()) {
        outputDir = QString::fromStdString(dir->second);
        // A given folder must already exist; it is not created here.
        if (!QFileInfo(outputDir).isDir()) {
            throw CommandError("--output-dir " + dir->second + " is not a directory");
        }
    }

    // Needed before the exporter runs, and placed after the argument checks so that a wrong
    // command line or --help ends without starting it.
    ensureGuiRuntime();
    // The options use designated initializers, which C++ requires in the order the struct declares
    // its fields. The form and flattenMarkups are set independently, so --raster and --flatten can
    // both reach the exporter.
    const services::ExportResult result = services::BlueprintPdfEngine::exportAnnotatedPdf(
        file, name, AnnotationsEnvelope::parse(document), scaleRatio, outputDir,
        {.form = parsed.flags.count("--raster") ? services::ExportForm::raster
                                                : services::ExportForm::vector,
         .density = density,
         .deviceSchedule = parsed.flags.count("--schedule") > 0,
         .layers = layers,
         .flattenMarkups = parsed.flags.count("--flatten") > 0,
         .authors = authorNamesById});
    // A missing path is what marks failure. Nothing has gone to standard output at this point, so
    // a script never takes an error for a file name.
    if (!result.filePath) {
        std::cerr << "kestrin export: " << oneLine(result.error) << '\n';
        return 1;
    }
    // A warning comes with a written PDF, so it goes to standard error and the exit status stays
    // 0. The reason follows in brackets only when there is one.
    if (!result.warning.isEmpty()) {
        std::cerr << "kestrin export: warning: " << oneLine(result.warning);
        if (!result.warningReason.isEmpty())
            std::cerr << " (" << oneLine(result.warningReason) << ')';
        std::cerr << '\n';
    }
    // The path is the only thing a successful export prints on standard output, so a script can
    // capture it directly.
    std::cout << result.filePath->toStdString() << '\n';
    return 0;
}

}  // namespace

const Subcommand kExportCommand{"export", "write the annotated PDF of a blueprint", kHelp,
                                runExport};

}  // namespace kestrin::cli

// kestrin annotations: the markups a PDF's annotations would import as.
#include <iostream>

#include "Subcommands.h"
#include "model/AnnotationsEnvelope.h"
#include "services/pdf/PdfAnnotationImport.h"

namespace kestrin::cli {
namespace {

constexpr const char* kHelp =
    "usage: kestrin annotations FILE.pdf\n"
    "\n"
    "Prints the annotation document (the format the app stores) of the markups that the\n"
    "annotations of FILE.pdf import as: squares, circles, lines, arrows and dimensions,\n"
    "polygons, polylines, ink, free texts, notes and stamps, placed in page units through\n"
    "each page's crop box, rotation and user unit. Annotations that an export of the app\n"
    "wrote come back as the markups they were written from. On standard error, one line\n"
    "counts the markups and the annotations of other kinds, which stay in the blueprint,\n"
    "and a second gives the scale of the first page that has one, in page units per metre.\n"
    "\n"
    "Exit status: 0 printed, 2 a wrong command line or a file that cannot be read as a PDF\n"
    "(one line on standard error).\n";

// Turns line feeds into spaces, so that the importer's reason fits the one-line message a
// CommandError carries: "a\nb" becomes "a b".
std::string oneLine(const QString& text) {
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line.toStdString();
}

// Standard output gets nothing but the document, so it can be piped into a file or another
// command; the counts and the scale go to standard error.
int runAnnotations(const std::vector<std::string>& args) {
    // With all three option sets empty, a word starting with a dash is refused as unknown, except
    // "-", "--" and the help options.
    const ParsedArguments parsed = parseArguments(args, {}, {}, {});
    if (parsed.help) {
        std::cout << kHelp;
        return 0;
    }
    if (parsed.positional.size() != 1) throw CommandError("takes exactly one FILE.pdf");
    const std::string& file = parsed.positional.front();
    // Gives a missing file or a directory its own message before the importer runs. A "-" passes
    // the parser as positional, but here it is looked up as a file name, not read as standard
    // input.
    requireReadableFile(file);
    const services::ImportedAnnotations imported =
        services::importPdfAnnotations(QString::fromStdString(file));
    // The importer hands a failure back as text in its result; it is thrown before anything is
    // printed.
    if (!imported.error.isEmpty()) {
        throw CommandError(file + " cannot be read: " + oneLine(imported.error));
    }
    std::cout << AnnotationsEnvelope::serialize(imported.pages) << '\n';
    std::cerr << imported.imported << " markups, " << imported.unknown
              << " annotations of other kinds\n";
    if (imported.scaleRatio) std::cerr << "scale: " << *imported.scaleRatio << '\n';
    return 0;
}

}  // namespace

const Subcommand kAnnotationsCommand{
    "annotations", "print the markups a PDF's annotations import as", kHelp, runAnnotations};

}  // namespace kestrin::cli

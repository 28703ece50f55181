// kestrin render: one page of a blueprint file as the app shows it, written as PNG.
#include <QFileInfo>
#include <QImageWriter>
#include <iostream>

#include "GuiRuntime.h"
#include "NumberOptions.h"
#include "Subcommands.h"
#include "services/pdf/BlueprintPdfEngine.h"

namespace kestrin::cli {
namespace {

// The exit statuses listed here are divided in runRender between returning 1 and throwing
// CommandError; a new failure has to take the matching way out.
constexpr const char* kHelp =
    "usage: kestrin render FILE --output PNG [--page N] [--density D]\n"
    "\n"
    "Renders one page of the blueprint FILE (a PDF, or an image file) as the app shows it and\n"
    "writes it as a PNG image. Prints the page's size in points as WIDTHxHEIGHT; markups use\n"
    "these coordinates (twice the PDF page's size, or the image's size in pixels).\n"
    "\n"
    "options:\n"
    "  --output PNG    the PNG file to write (required)\n"
    "  --page N        page number, counted from 1 (default 1; clamped to the document)\n"
    "  --density D     pixels per point (default 1; lowered for very large pages)\n"
    "  -h, --help      show this help\n"
    "\n"
    "Exit status: 0 written, 1 the file gives no image or the PNG cannot be written,\n"
    "2 a wrong command line or a file that cannot be read.\n";

// Usage errors and an unreadable file are thrown before Qt is started; whatever fails from the
// rendering on is reported on standard error and returns 1.
int runRender(const std::vector<std::string>& args) {
    const ParsedArguments parsed = parseArguments(args, {"--output", "--page", "--density"});
    if (parsed.help) {
        std::cout << kHelp;
        return 0;
    }
    if (parsed.positional.size() != 1) throw CommandError("takes exactly one FILE");
    const auto output = parsed.options.find("--output");
    if (output == parsed.options.end()) throw CommandError("--output PNG is required");
    // No range check is made here: page 0 or a page past the end goes to the engine as given, and
    // the timeout message repeats the requested number.
    const std::int64_t page = integerOption(parsed, "--page", 1);
    const double density = positiveNumberOption(parsed, "--density", 1.0);
    const QString file = QString::fromStdString(parsed.positional.front());
    // Tested before rendering, so a file that cannot be read is told apart from one that opens but
    // gives no page image.
    requireReadableFile(parsed.positional.front());

    ensureGuiRuntime();
    const services::TimedPageImage rendered = services::BlueprintPdfEngine::renderPageImageWithin(
        file, page, density, services::kPageRenderTimeout);
    if (rendered.timedOut) {
        std::cerr << "kestrin render: " << parsed.positional.front() << " page " << page
                  << " did not render within " << services::kPageRenderTimeout.count() << " s\n";
        return 1;
    }
    const auto& image = rendered.image;
    if (!image) {
        std::cerr << "kestrin render: " << parsed.positional.front() << " gives no page image\n";
        return 1;
    }
    // The format is named, so the file holds PNG data whatever its name ends in: "plan.jpg" is PNG
    // as well.
    QImageWriter writer(QString::fromStdString(output->second), "png");
    if (!writer.write(image->image())) {
        std::cerr << "kestrin render: cannot write " << output->second << ": "
                  << writer.errorString().toStdString() << '\n';
        return 1;
    }
    // Printed only once the file is written, and in points, not pixels: a page of 1190 by 841.5
    // points prints 1190x841.5 at density 1 and at density 2.
    std::cout << formatNumber(image->pointSize().width()) << 'x'
              << formatNumber(image->pointSize().height()) << '\n';
    return 0;
}

}  // namespace

const Subcommand kRenderCommand{"render", "render a blueprint page to PNG", kHelp, runRender};

}  // namespace kestrin::cli

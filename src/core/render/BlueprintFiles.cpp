/*
 * Sorts paths by extension and builds export names by character tests on the text alone, without
 * touching the file system.
 */
#include "render/BlueprintFiles.h"

namespace kestrin::render {

bool isPdfPath(std::string_view path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: in "plans.pdf/site" the dot is at 5 and the
    // slash at 9.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return false;
    }
    const std::string_view extension = path.substr(dot + 1);
    if (extension.size() != 3) return false;
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return lower(extension[0]) == 'p' && lower(extension[1]) == 'd' && lower(extension[2]) == 'f';
}

std::string annotatedPdfFileName(std::string_view drawingName) {
    std::string name(drawingName);
    for (char& c : name) {
        if (c == '/' || c == ':') c = '_';
    }
    return name + "_Annotated.pdf";
}

}  // namespace kestrin::render

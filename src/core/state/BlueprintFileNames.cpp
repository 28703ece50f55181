// Blueprint file names for downloads and imports.
#include "state/BlueprintFileNames.h"

#include "model/BlueprintPath.h"
#include "model/TextHash.h"

#include <algorithm>
#include <cstdio>

namespace kestrin::state {
namespace {

// Both separators count on every platform, because a picked name may use either spelling.
bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

// Where a file name's extension begins (its last "."), or the name's size when it has none;
// a "." that begins the name starts no extension.
std::size_t extensionStart(std::string_view name) {
    const auto dot = name.find_last_of('.');
    // "plan.v2.pdf" gives 7, so the stem is "plan.v2"; ".plan" gives its full size and stays whole
    // as a stem.
    return dot == std::string_view::npos || dot == 0 ? name.size() : dot;
}

std::string stemOf(std::string_view name) {
    return std::string(name.substr(0, extensionStart(name)));
}

// The drawing's name as the first part of a file name inside the export folder.
std::string exportStem(std::string_view drawingName) {
    std::string name(drawingName);
    // Replacing one character by another keeps the length: "Block A/B" becomes "Block A_B", one
    // name instead of a folder and a file.
    for (char& c : name) {
        if (c == '/' || c == ':') c = '_';
    }
    return name;
}

}  // namespace

std::string annotatedPdfFileName(std::string_view drawingName) {
    return exportStem(drawingName) + "_Annotated.pdf";
}

std::string deviceScheduleFileName(std::string_view drawingName) {
    return exportStem(drawingName) + "_Device_Schedule.csv";
}

std::string markupRegisterFileName(std::string_view drawingName) {
    return exportStem(drawingName) + "_Markup_Register.csv";
}

std::string markupReportFileName(std::string_view drawingName) {
    return exportStem(drawingName) + "_Markup_Report.pdf";
}

std::string downloadExtension(std::string_view originalPath) {
    return isPdfPath(originalPath) ? "pdf" : "png";
}

std::string downloadFileName(std::int64_t drawingId, std::string_view originalPath,
                             std::int64_t secondsSince1970) {
    return "drawing_" + std::to_string(drawingId) + "_" + std::to_string(secondsSince1970) + "." +
           downloadExtension(originalPath);
}

std::string pickedFileOwnName(std::string_view pickedName) {
    while (!pickedName.empty() && isSeparator(pickedName.back())) pickedName.remove_suffix(1);
    // Trailing separators are already gone here, so "plans/" yields "plans" and not an empty name.
    // A name made of separators alone does end up empty.
    if (const auto cut = pickedName.find_last_of("/\\"); cut != std::string_view::npos) {
        pickedName.remove_prefix(cut + 1);
    }
    std::string name(pickedName);
    // A string may hold a NUL, but a C-style path would end at it and lose the rest of the name,
    // extension included.
    std::replace(name.begin(), name.end(), '\0', '_');
    return name;
}

std::string importLocalId(std::int64_t secondsSince1970, int attempt) {
    std::string id = "local_" + std::to_string(secondsSince1970);
    // Attempt 1 has no suffix, so numbering starts at "_2".
    if (attempt > 1) id += "_" + std::to_string(attempt);
    return id;
}

std::string importFileName(std::string_view localId, std::string_view pickedName,
                           std::string_view contentExtension) {
    std::string name = pickedFileOwnName(pickedName);
    const bool namedPdf = isPdfPath(name);
    // For "Level 2." the dot is at 7 and the size is 8, so 7 + 1 reaches the size; without a dot
    // extensionStart already returns the size.
    const bool noExtension = extensionStart(name) + 1 >= name.size();  // none, or a final "."
    // PDF content is renamed unless the name says PDF already. For image content "plan.pdf" and
    // "plan" both need a new extension, while "plan.tiff" is kept even if the content is "png".
    const bool renamed = contentExtension == "pdf" ? !namedPdf : namedPdf || noExtension;
    if (renamed) {
        // Cutting at the stem first avoids doubled extensions and doubled dots: "Level 2." becomes
        // "Level 2.png", not "Level 2..png".
        name = stemOf(name) + "." + std::string(contentExtension);
    }
    // The local id goes in front after the renaming, so a picked name that was empty still gives a
    // usable one, such as "local_1718000000_.png".
    return std::string(localId) + "_" + name;
}

std::string importedDrawingName(std::string_view pickedName) {
    return stemOf(pickedFileOwnName(pickedName));
}

std::string thumbnailNamePrefix(std::string_view blueprintPath) {
    // Sixteen hexadecimal digits for a 64-bit value, plus the terminating NUL that snprintf
    // writes.
    char digits[17];
    // Zero padding gives every prefix the same length, so the prefix of one hash can never be the
    // beginning of another's. The cast matches the type that "llx" expects.
    std::snprintf(digits, sizeof digits, "%016llx",
                  static_cast<unsigned long long>(stableHash(blueprintPath)));
    return std::string(digits) + "_";
}

std::string thumbnailFileName(std::string_view blueprintPath, std::int64_t sizeBytes,
                              std::int64_t modifiedMsSince1970) {
    return thumbnailNamePrefix(blueprintPath) + std::to_string(sizeBytes) + "_" +
           std::to_string(modifiedMsSince1970) + ".png";
}

}  // namespace kestrin::state

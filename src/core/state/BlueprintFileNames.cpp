// Blueprint file names for downloads and imports.
#include "state/BlueprintFileNames.h"

#include "model/BlueprintPath.h"

#include <algorithm>
#include <cstdio>

namespace kestrin::state {
namespace {

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

// 64-bit FNV-1a: the same digits for a path on every run and every platform.
std::uint64_t pathHash(std::string_view path) {
    // These are the standard 64-bit FNV offset basis and, below, the FNV prime. Changing either
    // one renames every thumbnail, so pictures already stored would no longer be found by their
    // prefix.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : path) {
        // Plain char is signed on some platforms, where a byte above 0x7F would sign-extend and
        // flip the upper bits of the hash. The cast keeps the digits the same everywhere.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// The drawing's name as the first part of a file name inside the export folder.
std::string exportStem(std::string_view drawingName) {
    std::string name(drawingName);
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

std::string downloadExtension(std::string_view originalPath) {
    return isPdfPath(originalPath) ? "pdf" : "png";
}

std::string downloadFileName(std::int64_t drawingId, std::string_view originalPath,
                             std::int64_t secondsSince1970) {
    return "drawing_" + std::to_string(drawingId) + "_" + std::to_string(secondsSince1970) + "." +
           downloadExtension(originalPath);
}

// Trailing separators go first, since otherwise the cut below would leave nothing of
// "plans/a.pdf/". With them gone, that name gives "a.pdf", while a name made only of separators
// gives an empty string.
std::string pickedFileOwnName(std::string_view pickedName) {
    while (!pickedName.empty() && isSeparator(pickedName.back())) pickedName.remove_suffix(1);
    if (const auto cut = pickedName.find_last_of("/\\"); cut != std::string_view::npos) {
        pickedName.remove_prefix(cut + 1);
    }
    std::string name(pickedName);
    // The string was built by length, so NUL bytes inside it are still present here. Left in, one
    // would end the name early wherever it is read as a C string.
    std::replace(name.begin(), name.end(), '\0', '_');
    return name;
}

std::string importFileName(std::string_view pickedName, std::int64_t secondsSince1970) {
    return "local_" + std::to_string(secondsSince1970) + "_" + pickedFileOwnName(pickedName);
}

std::string importedDrawingName(std::string_view pickedName) {
    std::string name = pickedFileOwnName(pickedName);
    // Only the last dot counts, so "Plan.v2.pdf" becomes "Plan.v2". A dot at position 0 is kept,
    // since cutting ".pdf" there would leave an empty title.
    if (const auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) {
        name.erase(dot);
    }
    return name;
}

std::string thumbnailNamePrefix(std::string_view blueprintPath) {
    // Sixteen digits and the terminating NUL. The zero padding in the format gives every prefix
    // the same length, however small the hash.
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx",
                  static_cast<unsigned long long>(pathHash(blueprintPath)));
    return std::string(digits) + "_";
}

std::string thumbnailFileName(std::string_view blueprintPath, std::int64_t sizeBytes,
                              std::int64_t modifiedMsSince1970) {
    return thumbnailNamePrefix(blueprintPath) + std::to_string(sizeBytes) + "_" +
           std::to_string(modifiedMsSince1970) + ".png";
}

}  // namespace kestrin::state

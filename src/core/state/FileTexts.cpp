// The file dialogs' and the share sheet's texts.
#include "state/FileTexts.h"

namespace kestrin::state::files {
namespace {

// Puts the text between double quotes as it stands, without escaping quotes inside it; the 2 extra
// bytes reserved are the two quote marks.
std::string quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.append("\"").append(text).append("\"");
    return out;
}

}  // namespace

std::string noSuchFolder(std::string_view folder) {
    return "There is no folder " + quoted(folder) + ".";
}

std::string noSuchFile(std::string_view path) {
    return "There is no file " + quoted(path) + ".";
}

// The label opens the instruction after the colon, so it should read as a verb, such as "Save" or
// "Export".
std::string replaceQuestion(std::string_view fileName, std::string_view acceptLabel) {
    return quoted(fileName) + " is already there: " + std::string(acceptLabel) +
           " again to replace it.";
}

std::string copySaved(std::string_view fileName, std::string_view folder) {
    // The folder is converted explicitly because operator+ does not join a std::string with a
    // std::string_view before C++26.
    return "Saved " + quoted(fileName) + " in " + std::string(folder) + ".";
}

std::string copyFailed(std::string_view target, std::string_view reason) {
    std::string text = "Not saved: " + std::string(target) + " could not be written";
    // With an empty reason the brackets are left out too, giving "Not saved: a.pdf could not be
    // written."
    if (!reason.empty()) text.append(" (").append(reason).append(")");
    return text + ".";
}

std::string noViewer(std::string_view fileName, std::string_view folder, Platform platform) {
    return "No program on " + std::string(deviceWords(platform).device) + " opens " +
           quoted(fileName) + ". It is in " + std::string(folder) +
           ": Show in Folder opens that folder.";
}

std::string folderNotShown(std::string_view folder) {
    return "The folder " + std::string(folder) +
           " could not be shown either: Copy Path puts the file's path on the clipboard.";
}

}  // namespace kestrin::state::files

/*
 * Composes the messages, badge and questions for actions on a single drawing. Each function
 * returns a finished text and keeps no state. Drawing names go through quoted, project names stand
 * bare, and the texts that mention the device take its wording from the platform passed in.
 */
#include "state/DrawingActionTexts.h"

namespace kestrin::state::status {
namespace {

// Adds curly quotes around the name and changes nothing within it, so an empty name shows as an
// empty pair.
std::string quoted(std::string_view name) {
    std::string out = "“";
    out.append(name);
    out.append("”");
    return out;
}

// Makes a std::string of the platform's word so that it can be joined with + in the texts below.
std::string device(Platform platform) {
    return std::string(deviceWords(platform).device);
}

}  // namespace

std::string addToProjectStarted(std::string_view drawingName, std::string_view projectName) {
    return "Adding " + quoted(drawingName) + " to " + std::string(projectName) + "\u2026";
}

std::string uploadingBadge(std::int64_t sent, std::int64_t total) {
    // Covers an unknown size and also keeps the division below from dividing by zero.
    if (total <= 0) return "\u2B06\uFE0F Uploading\u2026";
    // Multiplying before dividing keeps the fraction that whole-number division would lose: 42 of
    // 100 gives 42, not 0. The result is rounded down, so 999 of 1000 shows 99 and 100 appears
    // only once everything is sent; the first case also stops a larger sent count from passing
    // 100.
    const std::int64_t percent = sent >= total ? 100 : sent * 100 / total;
    return "\u2B06\uFE0F Uploading " + std::to_string(percent) + " %";
}

std::string addedToProject(std::string_view drawingName, std::string_view projectName) {
    return "Added " + quoted(drawingName) + " to " + std::string(projectName) + ".";
}

std::string addedWithoutMarkups(std::string_view drawingName, std::string_view projectName,
                                std::string_view reason, Platform platform) {
    // The reason sits inside brackets in mid-sentence, so it reads best without a closing full
    // stop.
    return "Added " + quoted(drawingName) + " to " + std::string(projectName) +
           ", but its markups are still only on " + device(platform) + " (" + std::string(reason) +
           "); the next sync uploads them.";
}

std::string addToProjectFailed(std::string_view drawingName, std::string_view projectName,
                               std::string_view reason, Platform platform) {
    // Here the reason is followed directly by a new sentence and no full stop is added, so it has
    // to bring its own: "failed: No connection. It stays on".
    return "Adding " + quoted(drawingName) + " to " + std::string(projectName) +
           " failed: " + std::string(reason) + " It stays on " + device(platform) + " as it was.";
}

std::string addToProjectCancelled(std::string_view drawingName, std::string_view projectName) {
    return "Adding " + quoted(drawingName) + " to " + std::string(projectName) + " cancelled.";
}

std::string drawingRenamed(std::string_view oldName, std::string_view newName) {
    return "Renamed " + quoted(oldName) + " to " + quoted(newName) + ".";
}

std::string importDeleted(std::string_view drawingName, Platform platform) {
    return "Deleted " + quoted(drawingName) + " from " + device(platform) + ".";
}

std::string removedFromDevice(std::string_view drawingName, Platform platform) {
    // Says that the server copy remains, which sets this apart from importDeleted, where no other
    // copy is mentioned.
    return "Removed " + quoted(drawingName) + " from " + device(platform) +
           "; it stays on the server.";
}

std::string removalFailed(std::string_view drawingName, std::string_view reason,
                          Platform platform) {
    // The reason is the end of the text, and nothing is added after it.
    return quoted(drawingName) + " could not be removed from " + device(platform) + ": " +
           std::string(reason);
}

std::string deleteImportQuestion(std::string_view drawingName, Platform platform) {
    // Names both the file and the markups, so that the user knows the whole loss before agreeing.
    return "Delete " + quoted(drawingName) +
           "? Its blueprint file and its markups are removed from " + device(platform) +
           "; this cannot be undone.";
}

std::string removeChangedDrawingQuestion(std::string_view drawingName, Platform platform) {
    // Offers two ways on, uploading first or losing the changes, so a plain yes or no does not
    // answer it.
    return quoted(drawingName) +
           " has changes that are not on the server yet. Upload them first, or remove it from " +
           device(platform) + " and lose them?";
}

std::string addToProjectTitle(std::string_view drawingName) {
    return "Add " + quoted(drawingName) + " to a project";
}

}  // namespace kestrin::state::status

// The status line's texts.
#include "state/StatusTexts.h"

namespace kestrin::state::status {
namespace {

std::string joined(std::string_view a, std::string_view b, std::string_view c = {},
                   std::string_view d = {}) {
    std::string text;
    text.reserve(a.size() + b.size() + c.size() + d.size());
    text.append(a).append(b).append(c).append(d);
    return text;
}

}  // namespace

std::string syncSucceeded(std::size_t drawingCount, std::string_view serviceHostName) {
    return joined("Synced ", std::to_string(drawingCount), " blueprints with ", serviceHostName);
}

std::string syncFailed(std::string_view errorText) {
    return joined("Offline / Sync note: ", errorText);
}

std::string downloadStarted(std::string_view drawingName) {
    return joined("Downloading ", drawingName, "...");
}

std::string downloadFailed(std::string_view errorText) {
    return joined("Download failed: ", errorText);
}

std::string importSucceeded(std::string_view drawingName) {
    return joined("Imported \"", drawingName, "\" onto iPhone.");
}

std::string importFailed(std::string_view errorText) {
    return joined("Import error: ", errorText);
}

std::string cloudSaveSucceeded(std::int64_t preservedTeamItems, std::string_view serviceHostName) {
    if (preservedTeamItems < 1) return joined("Saved & Synced to ", serviceHostName, " Cloud!");
    return joined("Synced to Cloud (+preserved ", std::to_string(preservedTeamItems),
                  " team markup items).");
}

std::string cloudSaveDeferred(std::string_view errorText) {
    return joined("Saved on iPhone. Cloud sync deferred: ", errorText);
}

}  // namespace kestrin::state::status

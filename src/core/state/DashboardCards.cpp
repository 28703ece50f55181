// The drawing list screen's card texts and project menu.
#include "state/DashboardCards.h"

#include <algorithm>

#include "model/BlueprintPath.h"
#include "state/BlueprintFileNames.h"
#include "state/DrawingActionTexts.h"
#include "state/RevisionTexts.h"

namespace kestrin::state::dashboard {

const Project* selectedProject(const std::vector<Project>& projects, std::int64_t projectId) {
    // The result points into the caller's vector, so it is valid only while that vector lives and
    // is not reallocated.
    const auto found = std::find_if(projects.begin(), projects.end(),
                                    [&](const Project& p) { return p.id == projectId; });
    return found == projects.end() ? nullptr : &*found;
}

std::string projectMenuLabel(const std::vector<Project>& projects, std::int64_t projectId) {
    const Project* project = selectedProject(projects, projectId);
    // An id that matches no project falls back to the "All Projects" title.
    return "\U0001F4C1 " + (project ? project->name : std::string(kAllProjects)) + " \u25BC";
}

std::string orderLabel(ListOrder order) {
    switch (order) {
        case ListOrder::name:
            return "Name";
        case ListOrder::lastChange:
            // Leaves the switch for the shared return below, which also gives every path out of
            // the function a value.
            break;
    }
    return "Last change";
}

std::string orderMenuLabel(ListOrder order) {
    return "\u21C5 " + orderLabel(order) + " \u25BC";
}

std::optional<std::string> pictureFileOf(const DrawingRecord& drawing) {
    // The path is handed out only when the record counts as saved, so a card for a cloud drawing
    // gets no picture even if a path is set.
    if (!drawing.isSavedOnPhone()) return std::nullopt;
    return drawing.localFilePath;
}

std::string projectNameOf(const DrawingRecord& drawing) {
    // Only a missing name is replaced; a name that is present but empty is shown as it is.
    return drawing.projectName.value_or(std::string(kGeneralProject));
}

DrawingCard cardFor(const DrawingRecord& drawing, bool downloading) {
    DrawingCard card;
    card.title = drawing.name;
    card.projectLabel = "\U0001F3E2 Project: " + projectNameOf(drawing);
    card.revisionBadge = state::revisionBadge(drawing);
    // The issue date accompanies the badge, so without a badge the field stays empty.
    if (!card.revisionBadge.empty()) card.revisionIssued = state::revisionIssuedText(drawing);
    const bool onPhone = drawing.isSavedOnPhone();
    // The offline state matters only for a drawing on the device; without a saved file the card
    // says cloud whatever syncState holds.
    if (onPhone && drawing.syncState == StorageSyncState::modifiedOffline) {
        card.storage = StorageBadge::modifiedOffline;
        card.storageLabel = "\U0001F4BE Modified Offline";
    } else if (onPhone) {
        card.storage = StorageBadge::onDevice;
        card.storageLabel = "\u2705 On Device";
    } else {
        card.storage = StorageBadge::cloud;
        card.storageLabel = "\u2601\uFE0F Cloud";
    }
    // The local file wins when there is one, because its extension can differ from the original
    // path's: a "data:" URL is downloaded under a ".png" name.
    const std::string& path = drawing.localFilePath ? *drawing.localFilePath : drawing.originalPath;
    card.kindLabel = isPdfPath(path) ? "\U0001F4C4 PDF DRAWING" : "\U0001F5BC\uFE0F IMG DRAWING";
    card.actionLabel = onPhone ? "OPEN" : "DOWNLOAD & OPEN";
    card.pictureFile = pictureFileOf(drawing);
    // Comes last because it overwrites labels set above. The storage kind keeps its value, so a
    // downloading card still counts as cloud or on device while its text reports progress.
    if (downloading) {
        card.downloading = true;
        card.storageLabel = "\u2B07\uFE0F Downloading\u2026";
        card.actionLabel = "CANCEL";
    }
    return card;
}

// Works on its own copy of an already filled card and replaces just the upload fields and the two
// labels; title, project, kind and picture carry over.
DrawingCard uploadingCard(DrawingCard card, std::int64_t sent, std::int64_t total) {
    card.uploading = true;
    // A total of 0 means the size is not known yet, and the share stays 0 instead of dividing by
    // it. Sending 50 of 200 bytes gives 0.25, and the cap holds the share at 1 if more is reported
    // sent than the total.
    card.uploadShare =
        total > 0 ? std::min(1.0, static_cast<double>(sent) / static_cast<double>(total)) : 0.0;
    // Gets the same two numbers as the share, but rounds down to a whole percent.
    card.storageLabel = status::uploadingBadge(sent, total);
    card.actionLabel = "CANCEL";
    return card;
}

std::string deviceFilterLabel(Platform platform) {
    return std::string(deviceWords(platform).emoji) + " " + savedOnThisDevice(platform);
}

std::string emptyListHint(Platform platform) {
    const DeviceWords words = deviceWords(platform);
    // The verb opens the sentence and the noun closes it, so both come from the same platform's
    // words.
    return std::string(words.pointVerb) +
           " '\U0001F504 Sync' to load project blueprints or '\u2795 Import' to open a PDF/Image "
           "from your " +
           std::string(words.noun) + ".";
}

}  // namespace kestrin::state::dashboard

// What the drawing list screen shows: the project and order menus' titles and each card's
// texts, badges and picture. Plain functions of the records, so the screen only lays them out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/DeviceWord.h"
#include "model/DrawingRecord.h"
#include "model/Project.h"
#include "state/DrawingListQuery.h"

namespace kestrin::state::dashboard {

inline constexpr const char* kAllProjects = "All Projects";
inline constexpr const char* kGeneralProject = "General";

enum class StorageBadge { modifiedOffline, onDevice, cloud };

struct DrawingCard {
    std::string title;
    std::string projectLabel;
    StorageBadge storage = StorageBadge::cloud;
    std::string storageLabel;
    std::string kindLabel;
    std::string actionLabel;
    std::optional<std::string> pictureFile;  // pictureFileOf the drawing
    // Its blueprint is being downloaded: the action label then stops the download.
    bool downloading = false;
    // Its blueprint is going up to a project: the action label then stops the upload, and
    // `uploadShare` (0 to 1) is how much of it has gone.
    bool uploading = false;
    double uploadShare = 0;
    // A new blueprint revision the sync saw: "Rev B — new" and "Issued 3 Jan 2027"
    // (state/RevisionTexts), empty otherwise.
    std::string revisionBadge;
    std::string revisionIssued;
};

// The first project with the id, or none.
const Project* selectedProject(const std::vector<Project>& projects, std::int64_t projectId);

// "📁 " + the selected project's name (or "All Projects") + " ▼".
std::string projectMenuLabel(const std::vector<Project>& projects, std::int64_t projectId);

// How the order menu names an order: "Last change", "Name".
std::string orderLabel(ListOrder order);
// "⇅ " + the chosen order's label + " ▼".
std::string orderMenuLabel(ListOrder order);

// The blueprint file a card's picture is made from: the drawing's file on the device, none
// for a drawing that is only in the cloud.
std::optional<std::string> pictureFileOf(const DrawingRecord& drawing);

// The project a card names: the drawing's project name, or "General" when it has none.
std::string projectNameOf(const DrawingRecord& drawing);

// While `downloading`, the storage badge says so ("⬇️ Downloading…") and the action label is
// "CANCEL", which stops the download.
DrawingCard cardFor(const DrawingRecord& drawing, bool downloading = false);

// The card while its blueprint goes up, `sent` of `total` bytes: the storage badge says so
// ("⬆️ Uploading 42 %") and the action label is "CANCEL", which stops the upload.
DrawingCard uploadingCard(DrawingCard card, std::int64_t sent, std::int64_t total);

// The storage filter that keeps the drawings on the device: "💻 Saved on this computer".
std::string deviceFilterLabel(Platform platform = buildPlatform());
// What an empty list suggests: "Click '🔄 Sync' to load project blueprints or '➕ Import' to
// open a PDF/Image from your computer."
std::string emptyListHint(Platform platform = buildPlatform());

}  // namespace kestrin::state::dashboard

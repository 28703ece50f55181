// What the drawing list screen shows: the filter over the drawing list, the project menu's
// title and each card's texts and badges. Plain functions of the records, so the screen only
// lays them out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/DeviceWord.h"
#include "model/DrawingRecord.h"
#include "model/Project.h"

namespace kestrin::state::dashboard {

inline constexpr const char* kAllStorage = "all";
inline constexpr const char* kPhoneStorage = "phone";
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
};

// Project 0 shows every project; any storage filter other than "all" keeps only drawings
// saved on the phone.
bool passesFilters(const DrawingRecord& drawing, std::int64_t selectedProjectId,
                   const std::string& storageFilter);

// Positions in `drawings` of the drawings that pass, in list order.
std::vector<std::size_t> filteredPositions(const std::vector<DrawingRecord>& drawings,
                                           std::int64_t selectedProjectId,
                                           const std::string& storageFilter);

// The first project with the id, or none.
const Project* selectedProject(const std::vector<Project>& projects, std::int64_t projectId);

// "📁 " + the selected project's name (or "All Projects") + " ▼".
std::string projectMenuLabel(const std::vector<Project>& projects, std::int64_t projectId);

DrawingCard cardFor(const DrawingRecord& drawing);

// The storage filter that keeps the drawings on the device: "💻 Saved on this computer".
std::string deviceFilterLabel(Platform platform = buildPlatform());
// What an empty list suggests: "Click '🔄 Sync' to load project blueprints or '➕ Import' to
// open a PDF/Image from your computer."
std::string emptyListHint(Platform platform = buildPlatform());

}  // namespace kestrin::state::dashboard

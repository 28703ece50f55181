// The texts of the drawing list's actions on one drawing: adding an import to a project,
// renaming, deleting, removing from the device, and the questions asked first. Texts that
// speak of the device name it as the platform does (model/DeviceWord.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/DeviceWord.h"

namespace kestrin::state::status {

// "Adding “Level 3” to Harbour Tower…" while the blueprint goes up.
std::string addToProjectStarted(std::string_view drawingName, std::string_view projectName);
// The card's badge while it goes up: "⬆️ Uploading 42 %" (the share sent, rounded down), or
// "⬆️ Uploading…" before the size is known.
std::string uploadingBadge(std::int64_t sent, std::int64_t total);
// "Added “Level 3” to Harbour Tower."
std::string addedToProject(std::string_view drawingName, std::string_view projectName);
// The blueprint went up, its markups did not: "Added “Level 3” to Harbour Tower, but its
// markups are still only on this computer (REASON); the next sync uploads them."
std::string addedWithoutMarkups(std::string_view drawingName, std::string_view projectName,
                                std::string_view reason, Platform platform = buildPlatform());
// "Adding “Level 3” to Harbour Tower failed: REASON It stays on this computer as it was."
std::string addToProjectFailed(std::string_view drawingName, std::string_view projectName,
                               std::string_view reason, Platform platform = buildPlatform());
// "Adding “Level 3” to Harbour Tower cancelled."
std::string addToProjectCancelled(std::string_view drawingName, std::string_view projectName);

// "Renamed “plan” to “Level 3”."
std::string drawingRenamed(std::string_view oldName, std::string_view newName);
// "Deleted “Level 3” from this computer."
std::string importDeleted(std::string_view drawingName, Platform platform = buildPlatform());
// "Removed “Level 3” from this computer; it stays on the server."
std::string removedFromDevice(std::string_view drawingName, Platform platform = buildPlatform());
// Why a file could not be deleted: "“Level 3” could not be removed from this computer: REASON"
std::string removalFailed(std::string_view drawingName, std::string_view reason,
                          Platform platform = buildPlatform());

// The questions asked before.
std::string deleteImportQuestion(std::string_view drawingName, Platform platform = buildPlatform());
std::string removeChangedDrawingQuestion(std::string_view drawingName,
                                         Platform platform = buildPlatform());
// The title of the project chooser: "Add “Level 3” to a project".
std::string addToProjectTitle(std::string_view drawingName);

}  // namespace kestrin::state::status

// What can be done with one drawing of the list besides opening it, and the records those
// actions leave: an import can be added to a company project (by a manager or an admin),
// renamed and deleted; a downloaded drawing can be removed from the device, its server copy
// staying. Plain functions of the records, so the screen lists what they allow.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/DeviceWord.h"
#include "model/DrawingRecord.h"
#include "model/User.h"

namespace kestrin::state {

enum class DrawingAction { addToProject, rename, deleteImport, removeFromDevice, issueRevision };

// The action's key for the screens: "addToProject", "rename", "delete", "removeFromDevice",
// "issueRevision".
std::string_view actionKey(DrawingAction action);
std::optional<DrawingAction> actionFromKey(std::string_view key);
// The menu's words: "Add to project…", "Rename…", "Delete…", "Remove from this computer",
// "Issue new revision…".
std::string actionTitle(DrawingAction action, Platform platform = buildPlatform());

// A drawing imported on the device: no server id, its file on the device.
bool isImport(const DrawingRecord& drawing);

// Whether the user's role lets them add drawings to the company's projects: "manager" and
// "admin" may, "engineer" (and any other role) may not.
bool mayAddDrawings(const User& user);

// The actions the list offers for `drawing`, in menu order; none while it is `busy` (its
// blueprint going up or down). "Add to project…" only to a signed-in manager or admin, when
// the company has a project; "Issue new revision…" of a server drawing only to them too.
std::vector<DrawingAction> drawingActions(const DrawingRecord& drawing,
                                          const std::optional<User>& user, bool hasProjects,
                                          bool busy);

// The import once the server took its blueprint as the drawing `added` (its record as the
// server answered): the server's drawing, with the import's file, markups and scale. Its
// markups are not on the server yet: it is `modifiedOffline` (so the next sync uploads them
// if they do not go up at once) unless it has neither markups nor a scale.
DrawingRecord addedToProjectRecord(const DrawingRecord& import, DrawingRecord added);

// The name typed for a drawing, trimmed; none when nothing is left.
std::optional<std::string> drawingNameFromPrompt(std::string_view typed);

// A downloaded drawing once its file is gone from the device: as the server had it at the
// last exchange (a modifiedOffline drawing's changes are dropped, which its caller asks
// about first), only in the cloud.
DrawingRecord removedFromDeviceRecord(DrawingRecord drawing);

// Whether removing the drawing from the device drops changes the server does not hold, so
// the list asks first.
bool removingDropsChanges(const DrawingRecord& drawing);

}  // namespace kestrin::state

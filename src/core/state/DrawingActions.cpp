/*
 * Decides which menu actions a drawing gets and builds the records that adding an import to a
 * project or removing a file from the device leaves behind. The screen gets its actions from
 * drawingActions, turns them into keys and titles, and can map a key back to its action. No
 * function here keeps state or touches a file: a record comes in, a new one goes out, and storing
 * it is left to the caller.
 */
#include "state/DrawingActions.h"

#include <array>
#include <utility>

#include "model/StoredMarkups.h"
#include "state/RevisionTexts.h"

namespace kestrin::state {
namespace {

// actionFromKey searches this list, so an enumerator left out of it would have a key that never
// maps back.
constexpr std::array kAllActions{DrawingAction::addToProject, DrawingAction::rename,
                                 DrawingAction::deleteImport, DrawingAction::removeFromDevice,
                                 DrawingAction::issueRevision};

// A page entry alone does not count: stored data whose pages are all empty gives false, as does
// data that yields no pages.
bool hasMarkups(const DrawingRecord& drawing) {
    for (const auto& [number, page] : storedMarkups(drawing.annotationsData)) {
        if (!page.isEmpty()) return true;
    }
    return false;
}

}  // namespace

std::string_view actionKey(DrawingAction action) {
    switch (action) {
        case DrawingAction::addToProject:
            return "addToProject";
        case DrawingAction::rename:
            return "rename";
        case DrawingAction::deleteImport:
            return "delete";
        case DrawingAction::removeFromDevice:
            return "removeFromDevice";
        case DrawingAction::issueRevision:
            return "issueRevision";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "";
}

std::optional<DrawingAction> actionFromKey(std::string_view key) {
    for (const DrawingAction action : kAllActions) {
        if (actionKey(action) == key) return action;
    }
    return std::nullopt;
}

std::string actionTitle(DrawingAction action, Platform platform) {
    switch (action) {
        case DrawingAction::addToProject:
            return "Add to project\u2026";
        case DrawingAction::rename:
            return "Rename\u2026";
        case DrawingAction::deleteImport:
            return "Delete\u2026";
        case DrawingAction::removeFromDevice:
            return "Remove from " + std::string(deviceWords(platform).device);
        case DrawingAction::issueRevision:
            return issueRevisionActionLabel();
    }
    return {};
}

bool isImport(const DrawingRecord& drawing) {
    return drawing.id <= 0 && drawing.isSavedOnPhone();
}

bool mayAddDrawings(const User& user) {
    return user.role == "manager" || user.role == "admin";
}

// The order of the push_backs is the menu order. For a manager with projects, a saved drawing with
// id 0 gives addToProject, rename, deleteImport, and one with id 7 gives removeFromDevice,
// issueRevision. An engineer gets just rename and deleteImport for the first and removeFromDevice
// for the second.
std::vector<DrawingAction> drawingActions(const DrawingRecord& drawing,
                                          const std::optional<User>& user, bool hasProjects,
                                          bool busy) {
    std::vector<DrawingAction> actions;
    if (busy) return actions;
    if (isImport(drawing)) {
        if (user && user->id > 0 && mayAddDrawings(*user) && hasProjects) {
            actions.push_back(DrawingAction::addToProject);
        }
        actions.push_back(DrawingAction::rename);
        actions.push_back(DrawingAction::deleteImport);
    } else if (drawing.id > 0 && drawing.isSavedOnPhone()) {
        actions.push_back(DrawingAction::removeFromDevice);
    }
    if (drawing.id > 0 && user && user->id > 0 && mayAddDrawings(*user)) {
        actions.push_back(DrawingAction::issueRevision);
    }
    return actions;
}

DrawingRecord addedToProjectRecord(const DrawingRecord& import, DrawingRecord added) {
    // The server's markups must be kept as the base before the next line overwrites them with the
    // import's.
    added.baseServerAnnotationsData = added.annotationsData;
    added.annotationsData = import.annotationsData;
    added.scaleRatio = import.scaleRatio;
    added.localFilePath = import.localFilePath;
    const bool changed = hasMarkups(import) || import.scaleRatio.has_value();
    added.syncState = changed ? StorageSyncState::modifiedOffline : StorageSyncState::downloaded;
    return added;
}

std::optional<std::string> drawingNameFromPrompt(std::string_view typed) {
    // Compares ASCII characters only, so bytes of a multibyte UTF-8 letter are never trimmed.
    // Spaces inside the name stay: "  Level 2 \n" becomes "Level 2".
    const auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!typed.empty() && space(typed.front())) typed.remove_prefix(1);
    while (!typed.empty() && space(typed.back())) typed.remove_suffix(1);
    if (typed.empty()) return std::nullopt;
    return std::string(typed);
}

DrawingRecord removedFromDeviceRecord(DrawingRecord drawing) {
    if (drawing.syncState == StorageSyncState::modifiedOffline) {
        // Has to run before the base is reset below. In other states annotationsData is left as it
        // is.
        drawing.annotationsData = std::move(drawing.baseServerAnnotationsData);
    }
    drawing.baseServerAnnotationsData.reset();
    drawing.localFilePath.reset();
    drawing.syncState = StorageSyncState::cloudOnly;
    return drawing;
}

// Tests the same state in which removedFromDeviceRecord replaces the markups, so the two
// conditions must change together.
bool removingDropsChanges(const DrawingRecord& drawing) {
    return drawing.syncState == StorageSyncState::modifiedOffline;
}

}  // namespace kestrin::state

// The download decision and the records of downloads and imports.
#include "state/OpeningRules.h"

#include <utility>

#include "state/BlueprintFileNames.h"
#include "state/ServerTime.h"

namespace kestrin::state {

// The order of the tests matters: fileExists is called only with a path that is present and not
// empty.
bool openingNeedsDownload(const DrawingRecord& drawing,
                          const std::function<bool(const std::string&)>& fileExists) {
    return !drawing.localFilePath || drawing.localFilePath->empty() ||
           !fileExists(*drawing.localFilePath);
}

DrawingRecord downloadedRecord(const DrawingRecord& drawing, std::string destinationPath) {
    DrawingRecord opened = drawing;
    opened.localFilePath = std::move(destinationPath);
    // Returning here leaves the old base in place. Going on would make the edited markups their
    // own base, and the device's edits could no longer be told from the server's.
    if (drawing.syncState == StorageSyncState::modifiedOffline) return opened;
    opened.syncState = StorageSyncState::downloaded;
    opened.baseServerAnnotationsData = drawing.annotationsData;
    return opened;
}

// The path of the copy fills both originalPath and localFilePath, while the shown name is derived
// from the name of the picked file. Id 0 is what makes sameDrawing fall back on the local id, so
// that id must be unique in the list.
DrawingRecord importedRecord(std::string localId, const std::string& destinationPath,
                             std::string_view pickedName, std::int64_t secondsAfterCopy,
                             std::int64_t projectId, std::string projectName) {
    DrawingRecord imported;
    imported.id = 0;
    imported.localId = std::move(localId);
    imported.projectId = projectId;
    imported.projectName = std::move(projectName);
    imported.name = importedDrawingName(pickedName);
    imported.originalPath = destinationPath;
    imported.localFilePath = destinationPath;
    imported.syncState = StorageSyncState::localOnly;
    imported.updatedAt = serverTimeText(secondsAfterCopy);
    return imported;
}

}  // namespace kestrin::state

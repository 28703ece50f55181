#include "state/RevisionSync.h"

namespace kestrin::state {

bool revisionSupersedes(const DrawingRecord& server, const DrawingRecord& phone) {
    return phone.localFilePath && !phone.localFilePath->empty() && !phone.originalPath.empty() &&
           server.originalPath != phone.originalPath;
}

void takePhoneFiles(DrawingRecord& merged, const DrawingRecord& phone) {
    if (revisionSupersedes(merged, phone)) {
        merged.localFilePath.reset();
        // A revision seen before it was ever opened keeps the file the markups were made on.
        if (phone.revisionToCompare && phone.previousFilePath) {
            merged.previousFilePath = phone.previousFilePath;
            merged.previousBlueprintRevision = phone.previousBlueprintRevision;
        } else {
            merged.previousFilePath = phone.localFilePath;
            merged.previousBlueprintRevision = phone.blueprintRevision.value_or("A");
        }
        merged.revisionToCompare = true;
        return;
    }
    merged.localFilePath = phone.localFilePath;
    merged.previousFilePath = phone.previousFilePath;
    merged.previousBlueprintRevision = phone.previousBlueprintRevision;
    merged.revisionToCompare = phone.revisionToCompare;
}

}  // namespace kestrin::state

/*
 * Carries a phone record's file fields over to the merged record and names the next download so
 * that it does not overwrite the previous revision's file. A blueprint counts as revised when the
 * server's original path differs from the phone's.
 */
#include "state/RevisionSync.h"

#include "state/BlueprintFileNames.h"

namespace kestrin::state {

bool revisionSupersedes(const DrawingRecord& server, const DrawingRecord& phone) {
    return phone.localFilePath && !phone.localFilePath->empty() && !phone.originalPath.empty() &&
           server.originalPath != phone.originalPath;
}

// `merged` must already hold the server's originalPath, because that is what gets compared. A
// superseded record ends up without a local file, so at the next sync it does not count as
// superseded again, and the copies at the end carry its previous file and flag forward.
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

std::string downloadFileNameFor(const DrawingRecord& drawing, std::int64_t secondsSince1970) {
    std::string name = downloadFileName(drawing.id, drawing.originalPath, secondsSince1970);
    const std::string previous = drawing.previousFilePath.value_or("");
    // The slash makes the match cover a whole file name: "/d/7_a.pdf" clashes with "7_a.pdf" but
    // not with "a.pdf". On a clash "7_a.pdf" becomes "7_a_2.pdf". The name needs a dot, as
    // inserting at npos throws.
    const bool taken =
        previous == name || (previous.size() > name.size() && previous.ends_with("/" + name));
    if (taken) name.insert(name.rfind('.'), "_2");
    return name;
}

}  // namespace kestrin::state

// The saved records of the phone save and the cloud save.
#include "state/SaveRecords.h"

#include <string_view>

#include "model/AnnotationsEnvelope.h"
#include "model/StoredMarkups.h"
#include "state/SessionRules.h"

namespace kestrin::state {

DrawingRecord phoneSavedRecord(const DrawingRecord& drawing, const PageMap& allPagesAnnotations,
                               std::optional<double> scaleRatio) {
    // Starting from a copy leaves baseServerAnnotationsData as it was. The next cloud save needs
    // that older document to tell what the phone changed from what the server changed.
    DrawingRecord saved = drawing;
    saved.annotationsData = AnnotationsEnvelope::serialize(allPagesAnnotations);
    if (scaleRatio) saved.scaleRatio = scaleRatio;
    saved.syncState = drawing.syncState == StorageSyncState::localOnly
                          ? StorageSyncState::localOnly
                          : StorageSyncState::modifiedOffline;
    return saved;
}

bool cloudSaveAllowed(const std::optional<User>& currentUser, const DrawingRecord& drawing) {
    return isServerUser(currentUser) && drawing.id > 0;
}

CloudMerge mergeForCloudSave(const DrawingRecord& drawing,
                             const std::optional<std::string>& serverDocument,
                             const PageMap& allPagesAnnotations) {
    // An absent base or server document stays absent instead of becoming empty text, so the merge
    // can tell the two apart. The views borrow from the two parameters and are used only within
    // this call.
    std::optional<std::string_view> base;
    if (drawing.baseServerAnnotationsData) base = *drawing.baseServerAnnotationsData;
    std::optional<std::string_view> server;
    if (serverDocument) server = *serverDocument;
    const MergeResult merge = AnnotationsEnvelope::threeWayMerge(base, server, allPagesAnnotations);
    return CloudMerge{AnnotationsEnvelope::serialize(merge.merged), merge.preservedTeamItems,
                      merge.removedByColleagues};
}

DrawingRecord cloudSyncedRecord(const DrawingRecord& drawing, const std::string& mergedDocument,
                                std::optional<double> scaleRatio) {
    DrawingRecord synced = drawing;
    synced.annotationsData = mergedDocument;
    synced.baseServerAnnotationsData = mergedDocument;
    synced.syncState = StorageSyncState::downloaded;
    synced.scaleRatio = scaleRatio;
    return synced;
}

DrawingRecord recordAfterCloudSave(const DrawingRecord& current, const std::string& sentDocument,
                                   const std::string& mergedDocument,
                                   std::optional<double> scaleRatio) {
    // The whole stored text is compared, so a phone save that ran during the push but wrote the
    // same document still counts as unchanged.
    if (current.annotationsData == sentDocument) {
        return cloudSyncedRecord(current, mergedDocument, scaleRatio);
    }
    // The document that was sent plays the base, the accepted one the server and the current
    // markups the local side. If A was sent, the server accepted A and C, and the phone now holds
    // A and B, the result is A, B and C.
    const MergeResult merge = AnnotationsEnvelope::threeWayMerge(
        sentDocument, mergedDocument, storedMarkups(current.annotationsData));
    DrawingRecord kept = current;
    kept.annotationsData = AnnotationsEnvelope::serialize(merge.merged);
    // The base is what the server now holds, not the text merged above, so B from that example
    // still counts as a phone change in the next cloud save. The scale ratio stays the current
    // record's.
    kept.baseServerAnnotationsData = mergedDocument;
    kept.syncState = StorageSyncState::modifiedOffline;
    return kept;
}

}  // namespace kestrin::state

// The records the two saves write: on the phone, and to the server after the three-way merge
// with the server's current markups. Only `annotationsData`, `scaleRatio`, `syncState` and,
// after a cloud save, `baseServerAnnotationsData` ever change; every other field is carried
// over.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/DrawingRecord.h"
#include "model/PageAnnotations.h"
#include "model/User.h"

namespace kestrin::state {

// The editor's pages as the drawing's markups. A missing ratio keeps the drawing's own. An
// import stays `localOnly`; every other drawing becomes `modifiedOffline` until the server
// accepts its markups.
DrawingRecord phoneSavedRecord(const DrawingRecord& drawing, const PageMap& allPagesAnnotations,
                               std::optional<double> scaleRatio);

// Only a real user (id above 0) pushes, and only a drawing the server knows (id above 0):
// the offline placeholder user and every phone import stop after the phone save.
bool cloudSaveAllowed(const std::optional<User>& currentUser, const DrawingRecord& drawing);

struct CloudMerge {
    std::string mergedDocument;            // what is sent, and then both markups and base
    std::int64_t preservedTeamItems = 0;   // server elements the merge took into the local pages
    std::int64_t removedByColleagues = 0;  // local elements it took out as colleagues deleted them

    friend bool operator==(const CloudMerge&, const CloudMerge&) = default;
};

// Merges the editor's pages with the server's current document (absent when the server has
// none) against the drawing's base, the server document the phone last received.
CloudMerge mergeForCloudSave(const DrawingRecord& drawing,
                             const std::optional<std::string>& serverDocument,
                             const PageMap& allPagesAnnotations);

// The drawing once the server accepted the merged document: phone and server agree on it, so
// it is both the markups and the next merge base. The ratio is the one sent, as given: a
// missing ratio is not filled in from the drawing here.
DrawingRecord cloudSyncedRecord(const DrawingRecord& drawing, const std::string& mergedDocument,
                                std::optional<double> scaleRatio);

// The drawing once the server accepted a merged document, given the drawing as it stands now
// (`current`, which a phone save may have changed while the push ran) and the document that
// went into the merge (`sentDocument`). Unchanged since: as cloudSyncedRecord. Changed since:
// the newer markups stay, the server's additions (and colleagues' deletions of what the newer
// markups left as it was) come in by the three-way merge against what was sent, the merged
// document becomes the base, and the drawing stays `modifiedOffline`,
// since the server does not hold the newer changes yet.
DrawingRecord recordAfterCloudSave(const DrawingRecord& current, const std::string& sentDocument,
                                   const std::string& mergedDocument,
                                   std::optional<double> scaleRatio);

}  // namespace kestrin::state

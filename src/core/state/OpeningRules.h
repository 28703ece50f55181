// Opening and importing drawings: when a drawing must be downloaded first, and the records a
// download and an import write to the list.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "model/DrawingRecord.h"

namespace kestrin::state {

// True unless the drawing has a non-empty `localFilePath` and `fileExists` says a file is
// there. A drawing in any state whose file has gone is downloaded again.
bool openingNeedsDownload(const DrawingRecord& drawing,
                          const std::function<bool(const std::string&)>& fileExists);

// The drawing once its file is on the phone: the markups that came with it become the merge
// base. A `modifiedOffline` drawing (its file gone since) keeps its state and its base: its
// markups hold edits the server does not have yet, which must still be uploaded and merged.
DrawingRecord downloadedRecord(const DrawingRecord& drawing, std::string destinationPath);

// A phone import, unknown to the server (id 0), under the local id its file was claimed with
// (importLocalId), last changed at `secondsAfterCopy`, which is read once the copy has
// finished, so it may differ from the second in the local id.
DrawingRecord importedRecord(std::string localId, const std::string& destinationPath,
                             std::string_view pickedName, std::int64_t secondsAfterCopy,
                             std::int64_t projectId, std::string projectName);

}  // namespace kestrin::state

// What a sync does with the file of a drawing whose blueprint the server has revised. A
// matched record used to keep its local file whatever the server's path said, so a device that
// had revision A kept showing A as current. Now the local file of a superseded revision is no
// longer the drawing's file: the next open downloads the new one, and the old one is kept as
// the previous revision's, for the comparison that open makes.
#pragma once

#include <cstdint>
#include <string>

#include "model/DrawingRecord.h"

namespace kestrin::state {

// True when `phone` holds a local file of another blueprint than `server` names: its
// original path differs from the server's.
bool revisionSupersedes(const DrawingRecord& server, const DrawingRecord& phone);

// The phone's file fields for the merged record `merged` (the server's drawing): for a
// superseded file, no local file, the old file as `previousFilePath` under its label (or "A"
// when the phone knew none) and `revisionToCompare` set; otherwise the phone's local file and
// what it kept of an earlier revision.
void takePhoneFiles(DrawingRecord& merged, const DrawingRecord& phone);

// The name a download of `drawing` takes (downloadFileName), never its previous revision's
// file: a revision downloaded in the same second as that file gets "_2" before the extension.
std::string downloadFileNameFor(const DrawingRecord& drawing, std::int64_t secondsSince1970);

}  // namespace kestrin::state

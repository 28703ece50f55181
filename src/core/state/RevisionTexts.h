// The words the list and the editor use for a drawing's blueprint revisions.
#pragma once

#include <cstdint>
#include <string>

#include "model/DrawingRecord.h"

namespace kestrin::state {

// "Rev B — new" while a revision the sync saw is still to be opened (and compared); "" else.
std::string revisionBadge(const DrawingRecord& drawing);
// "Issued 3 Jan 2027" from the revision's ISO 8601 date; "" without a readable date.
std::string revisionIssuedText(const DrawingRecord& drawing);

// The editor's announcement of the alignment: "Markups moved to follow revision B (shifted
// 12 mm)", the shift of the page's centre rounded to whole millimetres.
std::string markupsMovedText(const std::string& label, double shiftMillimetres);
// "Revision B could not be aligned with revision A: markups stay where they were".
std::string notAlignedText(const std::string& label, const std::string& previousLabel);
// "3 markups sit in changed areas", "1 markup sits in changed areas"; "" for none.
std::string changedAreasHeader(std::int64_t count);
// The markups panel's filter: "In changed areas".
std::string changedAreasFilterLabel();
// The clouds' layer: "Changes since rev A".
std::string changesLayerName(const std::string& previousLabel);
// The compare view's button that shows the old sheet alone: "Show rev A".
std::string showPreviousRevisionLabel(const std::string& previousLabel);

// The status line after "Issue new revision…": "Issued revision B of “Level 1”", or
// "Revision of “Level 1” not issued: REASON".
std::string revisionIssuedStatus(const std::string& label, const std::string& drawingName);
std::string revisionNotIssuedStatus(const std::string& drawingName, const std::string& reason);
// The card's action for managers: "Issue new revision…".
std::string issueRevisionActionLabel();

}  // namespace kestrin::state

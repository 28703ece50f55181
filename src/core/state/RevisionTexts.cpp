/*
 * Builds the texts shown about blueprint revisions: badge, issue date, results of moving markups,
 * labels and status lines. Each function depends only on its arguments, and some return an empty
 * string when there is nothing to show.
 */
#include "state/RevisionTexts.h"

#include <array>
#include <cmath>

namespace kestrin::state {
namespace {

constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Running past the end of the text counts as a failed match, so callers need not check the length
// first.
bool digits(const std::string& text, std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < from + count; ++i) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

}  // namespace

// Needs both the pending comparison, which takePhoneFiles sets for a superseded file, and a known
// label; otherwise there is no badge.
std::string revisionBadge(const DrawingRecord& drawing) {
    if (!drawing.revisionToCompare || !drawing.blueprintRevision) return {};
    return "Rev " + *drawing.blueprintRevision + " \u2014 new";
}

std::string revisionIssuedText(const DrawingRecord& drawing) {
    const std::string date = drawing.blueprintRevisionIssuedAt.value_or("");
    // Checks the shape YYYY-MM-DD and ignores whatever follows the tenth character. The length
    // test comes before the separators at 4 and 7 are read.
    if (!digits(date, 0, 4) || date.size() < 10 || date[4] != '-' || !digits(date, 5, 2) ||
        date[7] != '-' || !digits(date, 8, 2)) {
        return {};
    }
    // std::stoi cannot throw here, as both parts are known to be two digits. It reads base 10, so
    // "08" is 8, and "2024-03-07T09:15:00Z" gives "Issued 7 Mar 2024".
    const int month = std::stoi(date.substr(5, 2));
    const int day = std::stoi(date.substr(8, 2));
    // Month 00 or 13 passes the digit check, so this range test is what keeps the index into
    // kMonths within 0 to 11.
    if (month < 1 || month > 12 || day < 1 || day > 31) return {};
    return "Issued " + std::to_string(day) + " " + kMonths[static_cast<std::size_t>(month - 1)] +
           " " + date.substr(0, 4);
}

std::string markupsMovedText(const std::string& label, double shiftMillimetres) {
    // Rounds to the nearest whole millimetre, halves away from zero: 12.5 gives 13 and 0.4 gives
    // 0.
    const long millimetres = std::lround(shiftMillimetres);
    return "Markups moved to follow revision " + label + " (shifted " +
           std::to_string(millimetres) + " mm)";
}

std::string notAlignedText(const std::string& label, const std::string& previousLabel) {
    return "Revision " + label + " could not be aligned with revision " + previousLabel +
           ": markups stay where they were";
}

// A count of zero or less gives no header, and 1 has its own sentence because the verb changes as
// well as the noun.
std::string changedAreasHeader(std::int64_t count) {
    if (count <= 0) return {};
    if (count == 1) return "1 markup sits in changed areas";
    return std::to_string(count) + " markups sit in changed areas";
}

std::string changedAreasFilterLabel() {
    return "In changed areas";
}

std::string changesLayerName(const std::string& previousLabel) {
    return "Changes since rev " + previousLabel;
}

std::string showPreviousRevisionLabel(const std::string& previousLabel) {
    return "Show rev " + previousLabel;
}

std::string revisionIssuedStatus(const std::string& label, const std::string& drawingName) {
    return "Issued revision " + label + " of \u201c" + drawingName + "\u201d";
}

std::string revisionNotIssuedStatus(const std::string& drawingName, const std::string& reason) {
    return "Revision of \u201c" + drawingName + "\u201d not issued: " + reason;
}

std::string issueRevisionActionLabel() {
    return "Issue new revision\u2026";
}

}  // namespace kestrin::state

// The status line's texts.
#include "state/StatusTexts.h"

namespace kestrin::state::status {
namespace {

// Joins up to four pieces into a new string, where an omitted piece adds nothing. Longer texts
// nest a second call. The arguments are only viewed, so a temporary such as a std::to_string
// result works here: it lives until the whole call expression ends, and by then its characters
// have been copied.
std::string joined(std::string_view a, std::string_view b, std::string_view c = {},
                   std::string_view d = {}) {
    std::string text;
    text.reserve(a.size() + b.size() + c.size() + d.size());
    text.append(a).append(b).append(c).append(d);
    return text;
}

// "; 2 markups removed by colleagues", or nothing when none were.
std::string removals(std::int64_t removedByColleagues) {
    // The text brings its own leading "; ", so callers append it without checking the count first.
    // Zero and negative counts both give an empty string, which cloudSaveSucceeded also uses as
    // its test for no removals.
    if (removedByColleagues < 1) return {};
    return joined("; ", std::to_string(removedByColleagues),
                  removedByColleagues == 1 ? " markup" : " markups", " removed by colleagues");
}

}  // namespace

std::string offlineModeEntered(Platform platform) {
    return joined("Working in Offline Mode (", deviceWords(platform).storageTitle, ").");
}

std::string savedOnDevice(Platform platform) {
    return joined(savedOnThisDevice(platform), " (Offline-ready).");
}

std::string savedOnDeviceOnly(Platform platform) {
    return joined(savedOnThisDevice(platform), " (Offline / Local blueprint).");
}

std::string notSavedOnDevice(Platform platform) {
    const DeviceWords words = deviceWords(platform);
    // Five pieces are one more than joined takes, so the last two are joined first and passed as
    // one.
    return joined("Not saved on ", words.device, ": the ",
                  joined(words.noun, "'s storage is full or unavailable."));
}

std::string syncSucceeded(std::size_t drawingCount, std::string_view serverName) {
    return joined("Synced ", std::to_string(drawingCount), " blueprints with ", serverName);
}

// Extends the shorter overload's text with clauses that each start with "; ", in a fixed order:
// uploads, removals, failures. A clause whose count is zero is left out.
std::string syncSucceeded(std::size_t drawingCount, std::string_view serverName,
                          const SyncUploads& uploads, std::int64_t removedByColleagues) {
    std::string text = syncSucceeded(drawingCount, serverName);
    if (uploads.uploaded > 0) {
        text += joined("; uploaded offline edits of ", std::to_string(uploads.uploaded),
                       uploads.uploaded == 1 ? " drawing" : " drawings");
    }
    // Two separate counts are added: removals from merging the drawing list, and those from the
    // uploads' own merges. With 1 and 2 the clause reads "; 3 markups removed by colleagues".
    text += removals(removedByColleagues + uploads.removedByColleagues);
    // Failures come last because firstFailure is free text of unknown length and wording, and
    // nothing has to follow it. Only the first reason is given, however many uploads failed.
    if (uploads.failed > 0) {
        text += joined("; ", std::to_string(uploads.failed),
                       " could not be uploaded: ", uploads.firstFailure);
    }
    return text;
}

std::string unsyncedChangesQuestion(std::size_t drawingCount) {
    // One drawing needs its own sentence because the verb changes along with the noun. A count of
    // 0 takes the plural form.
    if (drawingCount == 1) return "1 drawing has changes that are not on the server yet";
    return joined(std::to_string(drawingCount),
                  " drawings have changes that are not on the server yet");
}

std::string syncFailed(std::string_view errorText) {
    return joined("Offline / Sync note: ", errorText);
}

std::string downloadStarted(std::string_view drawingName) {
    return joined("Downloading ", drawingName, "...");
}

std::string downloadFailed(std::string_view drawingName, std::string_view errorText) {
    return joined("Download of “", drawingName, "” failed: ", errorText);
}

std::string downloadCancelled(std::string_view drawingName) {
    return joined("Download of “", drawingName, "” cancelled.");
}

std::string importStarted(std::string_view fileName) {
    return joined("Importing ", fileName, "...");
}

std::string importSucceeded(std::string_view drawingName, Platform platform) {
    return joined("Imported \"", drawingName, "\" onto ",
                  joined(deviceWords(platform).device, "."));
}

// Each text is a string literal, so the returned view stays valid for the whole run and callers
// may keep it.
std::string_view importRefusalText(ImportRefusal refusal) {
    switch (refusal) {
        case ImportRefusal::notPdfOrImage:
            return "The file is neither a PDF nor an image.";
        case ImportRefusal::damagedPdf:
            return "The PDF is damaged or incomplete.";
        case ImportRefusal::passwordPdf:
            return "The PDF is protected by a password.";
        case ImportRefusal::unsupportedEncryption:
            return "The PDF's encryption is not supported.";
        case ImportRefusal::noPages:
            return "The PDF has no pages.";
        case ImportRefusal::firstPageNotDrawn:
            return "Its first page cannot be drawn.";
        case ImportRefusal::firstPageTooSlow:
            return "Its first page takes too long to draw.";
        // The last case leaves the switch for the return below it, which gives the function a
        // result on every path, even for a value outside the enumeration. With no default label, a
        // compiler that warns about unhandled enumerators can point out a newly added refusal.
        case ImportRefusal::damagedImage:
            break;
    }
    return "The image is damaged or incomplete.";
}

std::string importFailed(std::string_view fileName, std::string_view reason) {
    return joined("Import of “", fileName, "” failed: ", reason);
}

std::string cloudSaveSucceeded(std::int64_t preservedTeamItems, std::string_view serverName,
                               std::int64_t removedByColleagues) {
    // The count of removals follows the text in place of its closing mark.
    const std::string removed = removals(removedByColleagues);
    if (preservedTeamItems < 1) {
        // Both branches are made string views so that the conditional has one type and copies
        // neither text.
        return joined("Saved & Synced to ", serverName, " Cloud",
                      removed.empty() ? std::string_view("!") : std::string_view(removed));
    }
    return joined("Synced to Cloud (+preserved ", std::to_string(preservedTeamItems),
                  " team markup items)",
                  removed.empty() ? std::string_view(".") : std::string_view(removed));
}

std::string cloudSaveDeferred(std::string_view errorText, Platform platform) {
    return joined(savedOnThisDevice(platform), ". Cloud sync deferred: ", errorText);
}

std::string exportSucceeded(std::string_view fileName) {
    return joined("Exported ", fileName);
}

std::string exportFailed(std::string_view reason) {
    // Without a reason, the general form would end in a bare colon.
    if (reason.empty()) return "Export failed: the PDF could not be written.";
    return joined("Export failed: ", reason);
}

}  // namespace kestrin::state::status

// Every text the status line shows. An error's text is its user-facing message as the client
// or the platform gives it; a failed sign-in shows that text alone. The server's name (its
// host, and its port when that is not the scheme's default) is passed in. Texts that speak of
// the device name it as the platform does (model/DeviceWord.h). Numbers are plain decimal in
// every locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/DeviceWord.h"

namespace kestrin::state::status {

// "Working in Offline Mode (Computer Storage)."
std::string offlineModeEntered(Platform platform = buildPlatform());
// "Saved on this computer (Offline-ready)."
std::string savedOnDevice(Platform platform = buildPlatform());
// A cloud save that cannot reach the server: the offline placeholder user or a phone import.
// "Saved on this computer (Offline / Local blueprint)."
std::string savedOnDeviceOnly(Platform platform = buildPlatform());
// The drawing list could not be written to the device (a full disk): the last change lives
// only in memory until a later write succeeds.
// "Not saved on this computer: the computer's storage is full or unavailable."
std::string notSavedOnDevice(Platform platform = buildPlatform());

std::string syncSucceeded(std::size_t drawingCount, std::string_view serverName);

// What the uploads of offline edits during one sync came to.
struct SyncUploads {
    std::size_t uploaded = 0;
    std::size_t failed = 0;
    std::string firstFailure;              // the first failed upload's error text
    std::int64_t removedByColleagues = 0;  // markups the uploads' merges took out
};
// The sync's text; with uploads, also how many went up, how many markups of the offline edits
// gave way to colleagues' deletions (those of the list's merge and of the uploads'), and how
// many drawings could not go up, with the first reason: "Synced 7 blueprints with H; uploaded
// offline edits of 2 drawings; 3 markups removed by colleagues; 1 could not be uploaded:
// <reason>". Without any of these, syncSucceeded's text alone.
std::string syncSucceeded(std::size_t drawingCount, std::string_view serverName,
                          const SyncUploads& uploads, std::int64_t removedByColleagues = 0);

// The sign-out question while drawings hold changes the server does not have yet.
std::string unsyncedChangesQuestion(std::size_t drawingCount);
std::string syncFailed(std::string_view errorText);

std::string downloadStarted(std::string_view drawingName);
// "Download of “Level 1” failed: The request timed out."
std::string downloadFailed(std::string_view drawingName, std::string_view errorText);
// "Download of “Level 1” cancelled."
std::string downloadCancelled(std::string_view drawingName);

// "Importing plan.pdf..." while the picked file is copied and checked.
std::string importStarted(std::string_view fileName);
// "Imported \"plan\" onto this computer."
std::string importSucceeded(std::string_view drawingName, Platform platform = buildPlatform());
// Why an import refused a file it could read: what the file holds is no blueprint the editor
// can show.
enum class ImportRefusal {
    notPdfOrImage,
    damagedPdf,
    passwordPdf,
    unsupportedEncryption,
    noPages,
    firstPageNotDrawn,
    firstPageTooSlow,
    damagedImage,
};
std::string_view importRefusalText(ImportRefusal refusal);
// The picked file's own name and why it was not imported (an ImportRefusal's text, or the
// file system's message): "Import of “plan.pdf” failed: The PDF has no pages."
std::string importFailed(std::string_view fileName, std::string_view reason);

// Names the server when the merge kept nothing from it, and counts the colleagues' items it
// kept otherwise; then, when the merge took markups out as colleagues had deleted them, says
// how many: "Synced to Cloud (+preserved 2 team markup items); 1 markup removed by colleagues".
std::string cloudSaveSucceeded(std::int64_t preservedTeamItems, std::string_view serverName,
                               std::int64_t removedByColleagues = 0);
// "Saved on this computer. Cloud sync deferred: <reason>"
std::string cloudSaveDeferred(std::string_view errorText, Platform platform = buildPlatform());
// Why a cloud save gave up after the server refused every retry as based on an old revision.
inline constexpr std::string_view keptChangingOnServer =
    "The drawing kept changing on the server. Try again in a moment.";

// The editor's export, shown in the editor.
std::string exportSucceeded(std::string_view fileName);
// "Export failed: <reason>", or that the PDF could not be written when no reason is known.
std::string exportFailed(std::string_view reason);
// The default export could not keep the blueprint's own pages and flattened them.
inline constexpr std::string_view exportFlattened =
    "Exported as flattened images: the blueprint's structure could not be read";
inline constexpr std::string_view scheduleFailed =
    "Device schedule failed: the CSV file could not be written.";

}  // namespace kestrin::state::status

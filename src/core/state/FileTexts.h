// The texts of the file dialogs and of the share sheet's ways to hand an export on: what a
// typed path names when it names nothing usable, where a saved copy went or why it did not,
// and where the file is when nothing on the device opens it. Paths and names are passed in as
// the platform spells them.
#pragma once

#include <string>
#include <string_view>

#include "model/DeviceWord.h"

namespace kestrin::state::files {

// Under the dialog's folder field, which takes a typed path at any time.
inline constexpr std::string_view typedPathHint =
    "Type a folder or a whole path here and press Enter.";
// A save asked for with an empty name.
inline constexpr std::string_view nameNeeded = "Type a file name, or a whole path.";
// An open asked for with nothing chosen.
inline constexpr std::string_view fileNeeded = "Choose a file, or type its path.";

// "There is no folder \"/srv/plans\"."
std::string noSuchFolder(std::string_view folder);
// "There is no file \"/srv/plans/a.pdf\"."
std::string noSuchFile(std::string_view path);
// A save over a file that is there asks first:
// "\"plan.pdf\" is already there: Save again to replace it."
std::string replaceQuestion(std::string_view fileName, std::string_view acceptLabel);

// "Saved \"plan.pdf\" in /home/robin/Documents."
std::string copySaved(std::string_view fileName, std::string_view folder);
// "Not saved: /srv/plans/plan.pdf could not be written (Permission denied)."
std::string copyFailed(std::string_view target, std::string_view reason);

// Opening the export found no program for it:
// "No program on this computer opens \"plan.pdf\". It is in /home/sam/Exports: Show in Folder opens
// that folder."
std::string noViewer(std::string_view fileName, std::string_view folder,
                     Platform platform = buildPlatform());
// The folder could not be shown either:
// "The folder /home/sam/Exports could not be shown either: Copy Path puts the file's path on the
// clipboard."
std::string folderNotShown(std::string_view folder);

}  // namespace kestrin::state::files

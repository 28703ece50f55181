// Bringing a blueprint file the engineer picked into the app's blueprints folder. Runs on a
// worker thread: a plan can be tens of megabytes, and its first page is drawn to check it.
#pragma once

#include <QString>
#include <QUrl>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "app/ImportFileClaim.h"

namespace kestrin::app {

// The path to open for a picked file: the local path of a file URL, else the URL as text
// (a platform's content address, which its file engine opens).
QString pickedFilePath(const QUrl& picked);

// Tells by its content what the picked file holds (a PDF or an image, whatever its name
// says), claims a local id and a file of its own for it in `folder` (claimImportFile, named
// by that content), copies it there whole (written aside, then renamed) and checks that it can
// be shown (services::blueprintRefusal). Gives the claimed id and file, or why the file was
// not imported: an ImportRefusal's text or the file system's message; the folder then holds
// nothing of it.
std::variant<ClaimedImport, std::string> importPickedFile(
    const QString& source, const QString& folder, std::int64_t secondsSince1970,
    const std::vector<std::string>& takenLocalIds);

}  // namespace kestrin::app

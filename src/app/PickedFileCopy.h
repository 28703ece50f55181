// Copying a blueprint file the engineer picked into the app's blueprints folder. Runs on a
// worker thread: a plan can be tens of megabytes.
#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace kestrin::app {

// The path to open for a picked file: the local path of a file URL, else the URL as text
// (a platform's content address, which its file engine opens).
QString pickedFilePath(const QUrl& picked);

// Removes a file already at `destination`, then copies `source` there. The destination gets
// the whole file or nothing (written aside, then renamed). Returns the error's message, or
// none when the copy is in place.
std::optional<QString> copyPickedFile(QString source, QString destination);

}  // namespace kestrin::app

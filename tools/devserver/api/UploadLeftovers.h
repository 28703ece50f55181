// Bodies of uploads while they arrive are files of DIR/uploads named after the receiving
// server's process ("upload-PID-XXXXXX"), so that a server starting on the folder can tell
// the files a crashed server left behind from those another running server is receiving.
#pragma once

#include <QString>

namespace kestrin::devserver {

// The QTemporaryFile template of this process's upload bodies in `uploadsDir`.
QString uploadFileTemplate(const QString& uploadsDir);

// Removes the upload bodies of `uploadsDir` whose server process no longer runs (and those of
// older versions, named "upload-XXXXXX" without a process); the count removed.
int removeLeftoverUploads(const QString& uploadsDir);

}  // namespace kestrin::devserver

// The app's command line: the blueprints a file manager hands over ("Open with"), as paths or
// file: URLs, and the few options of its own. Qt has already taken its own options (-platform,
// -style, ...) out of the list by the time it gets here.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <vector>

namespace kestrin::app {

struct LaunchArguments {
    // Local files to import, in the order given, each as the file URL of an absolute path.
    std::vector<QUrl> files;
    // One line for each argument that was left out, saying why.
    QStringList problems;
    bool help = false;
};

// `arguments` without the program's own name. A relative path is taken from
// `workingDirectory`; "--" ends the options, so a file whose name starts with "-" can follow.
// A file: URL names a file of this computer (no host, or "localhost"); other URLs are left
// out. Nothing is looked up on disk: a missing file fails its import as one picked would.
LaunchArguments parseLaunchArguments(const QStringList& arguments, const QString& workingDirectory);

// What --help prints.
QString launchUsage();

}  // namespace kestrin::app

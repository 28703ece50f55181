// What a path typed into a file dialog names, read against the folder the dialog shows: "~"
// is the home folder, a relative path is inside the shown folder, a file URL is its path. An
// existing folder is a place to go to; otherwise, for a save, a file in an existing folder
// (the default suffix added to a name that has none), and for an open, an existing file.
#pragma once

#include <QString>

namespace kestrin::app {

enum class TypedPathMode { open, save };

struct TypedPath {
    enum class Kind { folder, file, refused };
    Kind kind = Kind::refused;
    QString path;         // absolute and clean; empty when refused
    bool exists = false;  // a file that is already there
    QString reason;       // why it was refused, for the dialog to show
};

TypedPath readTypedPath(const QString& shownFolder, const QString& typed, TypedPathMode mode,
                        const QString& defaultSuffix = {});

}  // namespace kestrin::app

// Each import's own local id and file in the blueprints folder. Imports in one second (two
// files named "plan.pdf" from two folders, or two processes on one data folder) would
// otherwise share a name, and the second would overwrite the first one's blueprint.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace kestrin::app {

struct ClaimedImport {
    std::string localId;
    QString path;
};

// Creates the import's file, empty, in `folder`: named state::importFileName after the first
// state::importLocalId of `secondsSince1970` that no drawing of `takenLocalIds` has and that
// no file of the folder begins with (the id and "_"). Done while holding the folder's lock
// file, so imports in other threads and processes never get the same id or file. Gives the
// file system's message when the file cannot be created.
std::variant<ClaimedImport, QString> claimImportFile(const QString& folder,
                                                     std::int64_t secondsSince1970,
                                                     const std::string& pickedName,
                                                     const std::string& contentExtension,
                                                     const std::vector<std::string>& takenLocalIds);

}  // namespace kestrin::app

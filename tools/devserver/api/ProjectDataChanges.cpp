/*
 * Turns the storage's record of a company's changes since a revision into the JSON answer of a
 * sync. The company comes from the signed-in user, not from the request, and one storage call
 * supplies the lists, the new revision and the completeness flag together.
 */
#include "api/ProjectDataChanges.h"

#include "api/ApiHandlers.h"
#include "storage/ServerStorage.h"

namespace kestrin::devserver {

HttpAnswer projectDataChanges(ServerStorage& storage, const User& user, std::int64_t since) {
    const CompanyChanges changes = storage.changesOfCompany(user.companyId, since);
    // Each list starts as an explicit array, so a sync without changes answers [] and not null.
    Json projects = Json::array();
    for (const Project& project : changes.projects) projects.push_back(project.toJson());
    Json users = Json::array();
    for (const User& colleague : changes.users) users.push_back(colleague.toJson());
    Json drawings = Json::array();
    for (const StoredDrawing& drawing : changes.drawings) {
        // The same record form that answers an upload, so a drawing looks alike to the client
        // whichever way it arrives.
        drawings.push_back(serverDrawingJson(drawing));
    }
    Json removedDrawings = Json::array();
    for (const std::int64_t id : changes.removedDrawingIds) removedDrawings.push_back(id);
    // This server never removes projects or users; the keys are there for the app's reader.
    return HttpAnswer::json(Json{{"success", true},
                                 {"data", Json{{"user", user.toJson()},
                                               {"projects", projects},
                                               {"users", users},
                                               {"drawings", drawings},
                                               {"removed_drawing_ids", removedDrawings},
                                               {"removed_project_ids", Json::array()},
                                               {"removed_user_ids", Json::array()},
                                               {"revision", changes.revision},
                                               {"complete", changes.complete}}}});
}

}  // namespace kestrin::devserver

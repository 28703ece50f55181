// get_project_data with "since": what changed in the signed-in user's company since the sync
// that was answered `revision` N. The answer's data holds the user, the projects, the team's
// users and the drawings written since (drawings without "annotations_data": a phone fetches
// the document of a drawing it keeps through get_drawing_annotation), the ids removed since
// ("removed_drawing_ids", "removed_project_ids", "removed_user_ids"), the "revision" to ask
// from next time, and "complete": true when everything is listed (since 0, or a revision this
// server never reached) and what is not listed is gone.
#pragma once

#include <cstdint>

#include "http/HttpAnswer.h"
#include "model/User.h"

namespace kestrin::devserver {

class ServerStorage;

HttpAnswer projectDataChanges(ServerStorage& storage, const User& user, std::int64_t since);

}  // namespace kestrin::devserver

// What a sync receives from the server: the signed-in user, the company's projects and
// drawings, and the team's users.
#pragma once

#include <optional>
#include <vector>

#include "model/DrawingRecord.h"
#include "model/Project.h"
#include "model/User.h"

namespace kestrin::protocol {

struct ServerSyncPayload {
    // The server's user, or the cached user when the server sent none usable (may be none).
    std::optional<User> user;
    std::vector<Project> projects;        // empty when missing or malformed
    std::vector<DrawingRecord> drawings;  // empty when missing or malformed
    std::vector<User> teamUsers;          // empty when the users call failed in any way

    friend bool operator==(const ServerSyncPayload&, const ServerSyncPayload&) = default;
};

}  // namespace kestrin::protocol

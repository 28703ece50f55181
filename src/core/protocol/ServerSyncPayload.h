// What a sync receives from the server: the signed-in user, the company's projects and
// drawings, and the team's users.
#pragma once

#include <cstdint>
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

    // A server that answers "since" a revision counts its changes: the revision to ask from
    // next time. Its lists then hold no documents (each is fetched on its own), and unless
    // `complete` only what changed: the other drawings, projects and users are as the phone
    // last learnt them, but for the ids removed since. Absent: the answer lists everything,
    // documents included (a server that ignores "since").
    std::optional<std::int64_t> revision;
    bool complete = true;
    std::vector<std::int64_t> removedDrawingIds;
    std::vector<std::int64_t> removedProjectIds;
    std::vector<std::int64_t> removedUserIds;

    friend bool operator==(const ServerSyncPayload&, const ServerSyncPayload&) = default;
};

}  // namespace kestrin::protocol

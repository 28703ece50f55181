// Which screen the app root shows, and who the user is in offline mode.
#pragma once

#include <optional>
#include <string>

#include "model/DrawingRecord.h"
#include "model/User.h"

namespace kestrin::state {

enum class RootScreen {
    login,      // no current user
    dashboard,  // a user, no active drawing
    editor,     // a user and an active drawing
};

// Chosen anew on every render, so signing out while the editor is open lands on sign-in.
RootScreen chooseRootScreen(const std::optional<User>& currentUser,
                            const std::optional<DrawingRecord>& activeDrawing);

// The user that works without signing in. Its id 0 keeps it away from the server, and it is
// never cached, so the next launch asks for a sign-in again.
User offlinePlaceholderUser(std::string email);

// Offline mode keeps the cached user when there is one, and uses the placeholder otherwise.
User offlineModeUser(const std::optional<User>& cachedUser, std::string placeholderEmail);

// Sync and cloud save talk to the server only for a real user.
bool isServerUser(const std::optional<User>& user);

}  // namespace kestrin::state

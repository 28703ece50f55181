// The root screen choice and the offline user.
#include "state/SessionRules.h"

#include <utility>

namespace kestrin::state {

RootScreen chooseRootScreen(const std::optional<User>& currentUser,
                            const std::optional<DrawingRecord>& activeDrawing) {
    // The user is tested first, so a drawing left active without a user cannot open the editor.
    if (!currentUser) return RootScreen::login;
    if (!activeDrawing) return RootScreen::dashboard;
    return RootScreen::editor;
}

User offlinePlaceholderUser(std::string email) {
    User user;
    user.id = 0;
    user.name = "Offline Engineer";
    user.email = std::move(email);
    user.role = "engineer";
    user.companyId = 0;
    return user;
}

// A cached user keeps its own id, so isServerUser can still be true for it in offline mode.
User offlineModeUser(const std::optional<User>& cachedUser, std::string placeholderEmail) {
    if (cachedUser) return *cachedUser;
    return offlinePlaceholderUser(std::move(placeholderEmail));
}

bool isServerUser(const std::optional<User>& user) {
    // The test for a value guards the read of `id`.
    return user && user->id > 0;
}

}  // namespace kestrin::state

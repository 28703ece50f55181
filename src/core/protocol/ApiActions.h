// The server's actions, in one table that the client's addresses and the server's handlers
// both read: an action's name on the wire ("get_project_data") and whether it is a POST.
// Adding an action: an enumerator here, its row in the table, then the client's address and
// the server's handler.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace kestrin::protocol {

enum class ApiAction {
    login,
    tokenLogin,
    getProjectData,
    getUsers,
    getDrawingAnnotation,
    saveAnnotation,
    checkAppVersion,
    uploadDrawing,
    uploadPhoto,
    getBlueprintRevisions,
    uploadRevision,
};

struct ApiActionSpec {
    ApiAction action = ApiAction::login;
    std::string_view name;  // the `action` query parameter's value
    bool post = false;      // a POST request with a body; a GET request otherwise
};

// Every action, one row each, in the order above.
const std::vector<ApiActionSpec>& apiActions();

// The action's row.
const ApiActionSpec& apiAction(ApiAction action);
// The name on the wire, as the query parameter carries it.
std::string_view actionName(ApiAction action);
// The action of that name; none for a name the server does not know.
std::optional<ApiAction> actionNamed(std::string_view name);
// The sign-ins, whose bodies arrive before any session exists.
bool isSignInAction(ApiAction action);

}  // namespace kestrin::protocol

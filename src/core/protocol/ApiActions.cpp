/*
 * One constant table answers lookups in both directions, from enumerator to row or name and from
 * name to enumerator, by scanning its few rows. Only the sign-in test stands apart from the table,
 * as a switch of its own.
 */
#include "protocol/ApiActions.h"

#include <algorithm>

namespace kestrin::protocol {

const std::vector<ApiActionSpec>& apiActions() {
    // Built on the first call and never changed, so references to its rows stay valid for callers.
    static const std::vector<ApiActionSpec> actions{
        {ApiAction::login, "login", true},
        {ApiAction::tokenLogin, "token_login", true},
        {ApiAction::getProjectData, "get_project_data", false},
        {ApiAction::getUsers, "get_users", false},
        {ApiAction::getDrawingAnnotation, "get_drawing_annotation", false},
        {ApiAction::saveAnnotation, "save_annotation", true},
        {ApiAction::checkAppVersion, "check_app_version", false},
        {ApiAction::uploadDrawing, "upload_drawing", true},
        {ApiAction::uploadPhoto, "upload_photo", true},
        {ApiAction::getBlueprintRevisions, "get_blueprint_revisions", false},
        {ApiAction::uploadRevision, "upload_revision", true},
    };
    return actions;
}

// Relies on each enumerator having a row: the search result is dereferenced without a test for the
// end.
const ApiActionSpec& apiAction(ApiAction action) {
    const auto& actions = apiActions();
    return *std::find_if(actions.begin(), actions.end(),
                         [action](const ApiActionSpec& spec) { return spec.action == action; });
}

std::string_view actionName(ApiAction action) {
    return apiAction(action).name;
}

// The match is exact, letter case included: "Login" finds nothing.
std::optional<ApiAction> actionNamed(std::string_view name) {
    for (const ApiActionSpec& spec : apiActions()) {
        if (spec.name == name) return spec.action;
    }
    return std::nullopt;
}

// Without a default label, compilers that check switches over enums can point out an enumerator
// not yet sorted here.
bool isSignInAction(ApiAction action) {
    switch (action) {
        case ApiAction::login:
        case ApiAction::tokenLogin:
            return true;
        case ApiAction::getProjectData:
        case ApiAction::getUsers:
        case ApiAction::getDrawingAnnotation:
        case ApiAction::saveAnnotation:
        case ApiAction::checkAppVersion:
        case ApiAction::uploadDrawing:
        case ApiAction::uploadPhoto:
        case ApiAction::getBlueprintRevisions:
        case ApiAction::uploadRevision:
            return false;
    }
    return false;
}

}  // namespace kestrin::protocol

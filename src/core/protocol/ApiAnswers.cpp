/*
 * Turns answer bodies into typed results, keeping no state between calls. Each reader parses the
 * body afresh, requires a JSON object, and all but the team-user reader then ask isSuccess before
 * picking out members. What goes wrong comes back as a ClientError, an absent optional or an empty
 * value, depending on the reader. Only refusesSession looks at an HTTP status.
 */
#include "protocol/ApiAnswers.h"

#include <utility>

#include "model/DrawingRecord.h"
#include "model/JsonList.h"
#include "model/Project.h"
#include "model/UnicodeText.h"
#include "protocol/ApiUrls.h"

namespace kestrin::protocol {
namespace {

// The body as a JSON object, or absent for anything else (HTML, other JSON values).
std::optional<Json> objectBody(std::string_view body) {
    auto parsed = parseJsonText(body);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    return parsed;
}

// The member `key` when it is an object.
const Json* objectMember(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    return value != nullptr && value->is_object() ? value : nullptr;
}

// All or nothing: when the list does not decode as a whole the result is empty, whereas idList
// drops just the entries it cannot use.
template <class T>
std::vector<T> listOrEmpty(const Json* value) {
    if (value == nullptr) return {};
    return decodeJsonList<T>(*value).value_or(std::vector<T>{});
}

// Ids in a list of integers; what is not one is left out.
std::vector<std::int64_t> idList(const Json* value) {
    std::vector<std::int64_t> ids;
    if (value == nullptr || !value->is_array()) return ids;
    for (const Json& item : *value) {
        if (const auto id = decodeIntValue(&item)) ids.push_back(*id);
    }
    return ids;
}

// The change count of an answer "since" a revision (ServerSyncPayload::revision). Without a
// usable "revision" the answer counts as a full one of a server that ignored "since".
void readChangeCount(const Json& data, ServerSyncPayload& payload) {
    // Decides the rest: without a revision the function returns at once, and the payload's other
    // change fields keep their defaults.
    payload.revision = decodeIntValue(member(data, "revision"));
    if (!payload.revision) return;
    const Json* complete = member(data, "complete");
    // Only the JSON boolean true counts; a missing member, a number or text gives false.
    payload.complete = complete != nullptr && complete->is_boolean() && complete->get<bool>();
    payload.teamUsers = listOrEmpty<User>(member(data, "users"));
    payload.removedDrawingIds = idList(member(data, "removed_drawing_ids"));
    payload.removedProjectIds = idList(member(data, "removed_project_ids"));
    payload.removedUserIds = idList(member(data, "removed_user_ids"));
}

}  // namespace

bool isSuccess(const Json& answer) {
    const Json* success = member(answer, "success");
    if (success == nullptr) return false;
    if (success->is_boolean()) return success->get<bool>();
    // Unsigned is asked first because is_number_integer is also true for unsigned values, and
    // reading a very large one as signed would change it.
    if (success->is_number_unsigned()) return success->get<std::uint64_t>() == 1;
    if (success->is_number_integer()) return success->get<std::int64_t>() == 1;
    if (success->is_number_float()) return success->get<double>() == 1.0;
    return false;
}

// A 401 or 403 settles it before the body is parsed. Otherwise the whole error text has to match:
// status 200 with "success" false and "NOT SIGNED IN" is a refusal, while "Not signed in." is 14
// characters against 13 and is not.
bool refusesSession(int httpStatus, std::string_view body) {
    if (httpStatus == 401 || httpStatus == 403) return true;
    const auto answer = objectBody(body);
    if (!answer || isSuccess(*answer)) return false;
    const auto error = readString(member(*answer, "error"));
    constexpr std::string_view notSignedIn = "not signed in";
    // Equal lengths also keep the index in the loop below within both texts.
    if (!error || error->size() != notSignedIn.size()) return false;
    for (std::size_t i = 0; i < notSignedIn.size(); ++i) {
        if (unicode::asciiLower((*error)[i]) != notSignedIn[i]) return false;
    }
    return true;
}

// Clears the token on a copy, so the answer itself still holds it.
User LoginAnswer::userToCache() const {
    User cached = user;
    cached.rememberToken.reset();
    return cached;
}

ApiResult<LoginAnswer> readLoginAnswer(std::string_view body) {
    const auto answer = objectBody(body);
    if (!answer) return ClientError::invalidServerResponse();
    const Json* userValue = member(*answer, "user");
    // A "user" of JSON null is still a member, so it enters this branch and ends as an invalid
    // response. Success without any "user" falls through to the refusals below.
    if (isSuccess(*answer) && userValue != nullptr) {
        auto user = User::fromJson(*userValue);
        if (!user) return ClientError::invalidServerResponse();
        LoginAnswer result{std::move(*user), std::nullopt};
        auto token = readString(member(*answer, "token"));
        // Reads from `result.user` because `user` has been moved from by now, and copies, so the
        // user keeps its token. An empty "token" text still counts as present: with "token" "" and
        // a rememberToken "abc", nothing is remembered.
        if (!token) token = result.user.rememberToken;
        if (token && !token->empty()) result.tokenToRemember = std::move(token);
        return result;
    }
    if (auto error = readString(member(*answer, "error"))) {
        return ClientError::loginRefused(std::move(*error));
    }
    if (auto message = readString(member(*answer, "message"))) {
        return ClientError::loginRefused(std::move(*message));
    }
    return ClientError::loginRefused("Invalid credentials");
}

ApiResult<ServerSyncPayload> readProjectDataAnswer(std::string_view body,
                                                   const std::optional<User>& cachedUser) {
    const auto answer = objectBody(body);
    if (!answer || !isSuccess(*answer)) return ClientError::failedToLoadProjectData();
    const Json* data = objectMember(*answer, "data");
    if (data == nullptr) return ClientError::failedToLoadProjectData();

    ServerSyncPayload payload;
    // The cached user steps in only here; a "user" object with missing members is still taken from
    // the server.
    if (const Json* user = objectMember(*data, "user")) {
        payload.user = User::fromJson(*user);
    } else {
        payload.user = cachedUser;
    }
    payload.projects = listOrEmpty<Project>(member(*data, "projects"));
    payload.drawings = listOrEmpty<DrawingRecord>(member(*data, "drawings"));
    for (DrawingRecord& drawing : payload.drawings)
        drawing = withoutPhoneFields(std::move(drawing));
    // Fills `teamUsers` too when the answer carries a revision; otherwise that list stays empty.
    readChangeCount(*data, payload);
    return payload;
}

// An empty result does not tell an unreadable body from a team without users.
std::vector<User> readTeamUsersAnswer(std::string_view body) {
    const auto answer = objectBody(body);
    if (!answer) return {};
    return listOrEmpty<User>(member(*answer, "data"));
}

// Gives the same empty answer for each failure, and a drawing without usable members looks no
// different. drawingAnnotationRefusal makes the same three checks on the same body and tells these
// cases apart, so the two have to change together.
DrawingAnnotationAnswer readDrawingAnnotationAnswer(std::string_view body) {
    const auto answer = objectBody(body);
    if (!answer || !isSuccess(*answer)) return {};
    const Json* drawing = objectMember(*answer, "drawing");
    if (drawing == nullptr) return {};
    return {readString(member(*drawing, "annotations_data")),
            decodeRealValue(member(*drawing, "scale_ratio")),
            decodeIntValue(member(*drawing, "revision"))};
}

std::optional<ClientError> drawingAnnotationRefusal(std::string_view body) {
    constexpr const char* notSent = "The server did not send the drawing's markups";
    const auto answer = objectBody(body);
    if (!answer)
        return ClientError::drawingMarkupsUnavailable("The server's answer could not be read");
    if (!isSuccess(*answer)) {
        auto error = readString(member(*answer, "error"));
        // An empty "error" text is treated like a missing one, so the message is never blank.
        return ClientError::drawingMarkupsUnavailable(error && !error->empty() ? std::move(*error)
                                                                               : notSent);
    }
    if (objectMember(*answer, "drawing") == nullptr) {
        return ClientError::drawingMarkupsUnavailable(notSent);
    }
    return std::nullopt;
}

ApiResult<std::monostate> readSaveAnnotationAnswer(std::string_view body) {
    const auto answer = objectBody(body);
    if (!answer) return ClientError::failedToSaveAnnotations();
    // Tested before "conflict", so an answer with both set to true counts as saved.
    if (isSuccess(*answer)) return std::monostate{};
    // Only the exact boolean: a retry loop must not start on a server that means something else.
    if (readBool(member(*answer, "conflict")) == true) return ClientError::saveConflict();
    return ClientError::failedToSaveAnnotations();
}

std::optional<AppVersionInfo> readAppVersionAnswer(std::string_view body,
                                                   std::string_view baseUrl) {
    const auto answer = objectBody(body);
    if (!answer || !isSuccess(*answer)) return std::nullopt;
    auto versionName = readString(member(*answer, "version_name"));
    if (!versionName) return std::nullopt;
    auto installUrl = readString(member(*answer, "ipa_url"));
    // Needs `versionName` before the return below moves it away. Only a missing or non-text
    // "ipa_url" leads here; an empty text is kept as it is.
    if (!installUrl) installUrl = appPackageUrl(baseUrl, *versionName);
    return AppVersionInfo{std::move(*versionName), std::move(*installUrl)};
}

}  // namespace kestrin::protocol

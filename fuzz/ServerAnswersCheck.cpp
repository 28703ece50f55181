// Every reader of the server's answers, on any body: none may fail other than in the ways its
// operation reports, and all of them agree on what "success" means. The input's second part,
// after a NUL byte, is the server address the version reader builds package URLs under.
#include <cmath>

#include "FuzzChecks.h"
#include "InputParts.h"
#include "protocol/ApiAnswers.h"

namespace kestrin::fuzz {
namespace {

// The domain must match before a code counts, so the same number under another domain is still an
// unexpected error.
bool isErrorCode(const protocol::ClientError& error, std::initializer_list<std::int64_t> codes) {
    if (error.domain != "Kestrin") return false;
    for (const std::int64_t code : codes) {
        if (error.code == code) return true;
    }
    return false;
}

}  // namespace

void checkServerAnswers(std::string_view input) {
    // Input without a NUL byte still runs: a missing body reads as empty text and a missing
    // address falls back to a fixed one.
    const auto parts = splitInput(input, 2);
    const std::string_view body = parts[0].value_or("");
    const std::string_view baseUrl = parts[1].value_or("https://drawings.example");

    const std::optional<Json> json = parseJsonText(body);
    // Success is worked out here apart from the readers, as the yardstick for all of them. Text
    // that does not parse, or parses to something other than an object such as `[]`, counts as no
    // success, and `isSuccess` is not asked.
    const bool successful = json && json->is_object() && protocol::isSuccess(*json);

    const auto login = protocol::readLoginAnswer(body);
    // The rule runs one way: an accepted sign-in needs success, but a successful body may still be
    // refused.
    if (const auto* answer = std::get_if<protocol::LoginAnswer>(&login)) {
        require(successful, "a sign-in answer without success was accepted");
        require(!answer->userToCache().rememberToken, "the user to cache keeps its token");
        require(!answer->tokenToRemember || !answer->tokenToRemember->empty(),
                "an empty token is to be remembered");
    } else {
        require(isErrorCode(std::get<protocol::ClientError>(login), {-2, 401}),
                "a sign-in answer fails with an unexpected error");
    }

    User cached;
    cached.id = 7;
    // Both runs, with no cached user and with user 7, must meet the same expectations.
    for (const std::optional<User>& cachedUser : {std::optional<User>(), std::optional(cached)}) {
        const auto data = protocol::readProjectDataAnswer(body, cachedUser);
        if (const auto* payload = std::get_if<protocol::ServerSyncPayload>(&data)) {
            require(successful, "project data without success was accepted");
            require(payload->teamUsers.empty(), "project data brought team users");
        } else {
            require(std::get<protocol::ClientError>(data) ==
                        protocol::ClientError::failedToLoadProjectData(),
                    "project data fails with an unexpected error");
        }
    }

    (void)protocol::readTeamUsersAnswer(body);

    const auto annotation = protocol::readDrawingAnnotationAnswer(body);
    // This reader has no error to return, so a refusal has to look exactly like a
    // default-constructed answer.
    require(successful || annotation == protocol::DrawingAnnotationAnswer{},
            "an annotation answer without success gave values");
    require(!annotation.scaleRatio || std::isfinite(*annotation.scaleRatio),
            "an annotation answer gave a scale that is not finite");

    const auto saved = protocol::readSaveAnnotationAnswer(body);
    // Equality checks both directions: refusing a successful body fails here just as accepting an
    // unsuccessful one does.
    require(std::holds_alternative<std::monostate>(saved) == successful,
            "saving disagrees with the success rule");
    if (const auto* error = std::get_if<protocol::ClientError>(&saved)) {
        require(*error == protocol::ClientError::failedToSaveAnnotations() ||
                    *error == protocol::ClientError::saveConflict(),
                "saving fails with an unexpected error");
    }

    const auto version = protocol::readAppVersionAnswer(body, baseUrl);
    // A successful body may still give no version; only a version without success is wrong.
    require(successful || !version, "a version answer without success gave a version");
}

}  // namespace kestrin::fuzz

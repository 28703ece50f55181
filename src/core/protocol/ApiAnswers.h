// Reading the server's answers. Only the body counts, never the HTTP status. A reader that can
// fail returns ApiResult<T>: the value, or the ClientError the operation raises. Readers whose
// operation never fails on a bad answer return their fallback value directly.
//
// "success" is true only as the JSON boolean true or a JSON number equal to 1 (1 or 1.0);
// text such as "true" or "1", other numbers, null and a missing key all count as false.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/JsonFields.h"
#include "model/User.h"
#include "protocol/ClientError.h"
#include "protocol/ServerSyncPayload.h"

namespace kestrin::protocol {

template <class T>
using ApiResult = std::variant<T, ClientError>;

// The answer's "success" member read as above; false when `answer` is no object.
bool isSuccess(const Json& answer);

struct LoginAnswer {
    User user;  // as the server sent it, its rememberToken included
    // The token to remember: "token" when it is text, else the user's rememberToken; absent
    // when that is missing or empty, so an earlier remembered token stays in place.
    std::optional<std::string> tokenToRemember;

    // The user as the phone caches it: without its remember token.
    User userToCache() const;

    friend bool operator==(const LoginAnswer&, const LoginAnswer&) = default;
};

// Whether an answer to a request that needs a live session refuses it: HTTP status 401 or 403,
// or, whatever the status, a JSON object whose "success" is not true and whose "error" text is
// "Not signed in" (letter case ignored), as the server answers a session it no longer knows.
bool refusesSession(int httpStatus, std::string_view body);

// Sign-in. Not a JSON object: -2 "Invalid server response". "success" true with a "user"
// member: that user, or -2 "Invalid server response" when the member is no object. Anything
// else is a refusal (401) with the server's "error" text, else its "message" text, else
// "Invalid credentials".
ApiResult<LoginAnswer> readLoginAnswer(std::string_view body);

// Project data, with `cachedUser` standing in for a server user that is missing or no
// object. -2 "Failed to load project data" unless the body is an object with "success" true
// and a "data" object. A list that is missing, not an array or has an element that is no
// object reads as empty. teamUsers is left empty: it comes from readTeamUsersAnswer, unless
// the answer counts changes ("revision"), which lists the changed users as "users".
ApiResult<ServerSyncPayload> readProjectDataAnswer(std::string_view body,
                                                   const std::optional<User>& cachedUser);

// The team users: the "data" array of an object answer ("success" is not looked at); empty
// when the body is anything else or one element is no object.
std::vector<User> readTeamUsersAnswer(std::string_view body);

struct DrawingAnnotationAnswer {
    std::optional<std::string> annotationsData;  // the annotation document text
    std::optional<double> scaleRatio;            // a number, or text that is one as a whole
    // The server's revision of the drawing, read with the integer rule; absent from a server
    // that does not count revisions. A save based on it can be refused as a conflict.
    std::optional<std::int64_t> revision;

    friend bool operator==(const DrawingAnnotationAnswer&,
                           const DrawingAnnotationAnswer&) = default;
};

// A drawing's annotation document. Every field absent unless the body is an object with
// "success" true and a "drawing" object; never an error.
DrawingAnnotationAnswer readDrawingAnnotationAnswer(std::string_view body);

// Why an answer to the drawing-annotation request cannot stand for the server's current
// markups: not a JSON object (-8 "The server's answer could not be read"), "success" not true
// (-8 with the server's "error" text, else "The server did not send the drawing's markups"),
// or no "drawing" object (-8, the latter text). None for a usable answer, also one whose drawing
// has no document. A save merged without the server's markups would overwrite colleagues' work.
std::optional<ClientError> drawingAnnotationRefusal(std::string_view body);

// Saving annotations: accepted only when the body is an object with "success" true. A
// refusal whose "conflict" is JSON true means the save's base revision is no longer the
// server's (someone else saved since the fetch): -7, so the caller fetches, merges and saves
// again. Anything else is -6 "Failed to save annotations to server".
ApiResult<std::monostate> readSaveAnnotationAnswer(std::string_view body);

struct AppVersionInfo {
    std::string versionName;
    std::string installUrl;

    friend bool operator==(const AppVersionInfo&, const AppVersionInfo&) = default;
};

// The newest published version: present when the body is an object with "success" true and
// "version_name" text. The install URL is "ipa_url" when it is text, else the package URL
// under `baseUrl` (appPackageUrl). Never an error.
std::optional<AppVersionInfo> readAppVersionAnswer(std::string_view body, std::string_view baseUrl);

}  // namespace kestrin::protocol

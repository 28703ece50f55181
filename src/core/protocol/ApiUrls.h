// The address of every server action: the stored base URL (normalised, no trailing "/")
// followed by "/api.php" and the action's query, joined as text. The caller parses the result
// (strictly, as an http or https URL with a host) and treats a failure as the action's own
// "invalid URL" outcome.
//
// Only integers are placed into these queries, always in plain decimal, so no value can add a
// parameter or end the query. The cache buster is the caller's clock reading: the core has no
// clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/ApiActions.h"

namespace kestrin::protocol {

// The base URL, "/api.php?action=" and the action's name; the caller appends its parameters.
std::string actionUrl(std::string_view baseUrl, ApiAction action);

// POST, sign-in with e-mail and password.
std::string loginUrl(std::string_view baseUrl);
// POST, replay of the remembered token.
std::string tokenLoginUrl(std::string_view baseUrl);
// GET, the user's projects and drawings; carries the cache buster. With `since`, only what
// changed since the sync answered that revision (0: everything, without documents).
std::string projectDataUrl(std::string_view baseUrl, std::int64_t userId, std::int64_t cbMillis,
                           std::optional<std::int64_t> since = std::nullopt);
// GET, the company's users.
std::string teamUsersUrl(std::string_view baseUrl);
// GET, a drawing's current annotation document; carries the cache buster.
std::string drawingAnnotationUrl(std::string_view baseUrl, std::int64_t drawingId,
                                 std::int64_t cbMillis);
// POST, saving a drawing's annotations.
std::string saveAnnotationUrl(std::string_view baseUrl);
// GET, the newest published app version; carries the cache buster.
std::string appVersionUrl(std::string_view baseUrl, std::int64_t cbMillis);

// The published app package when the server names no install URL:
// base URL + "/KestrinDrawings.ipa?v=" + the version name. The version name comes from the
// server, so every byte outside letters, digits and "-._~" is percent-encoded: a name such as
// "1.0&x=1" or "2#a" stays one query value. Ordinary names ("1.4.2") are written unchanged.
std::string appPackageUrl(std::string_view baseUrl, std::string_view versionName);

// A first filter on URL text, not a parser: true when the text starts with "http://" or
// "https://" (scheme in any letter case) and names a non-empty host before any path, query,
// fragment or port. The shell still parses the URL strictly before sending anything.
bool hasHttpSchemeAndHost(std::string_view url);

}  // namespace kestrin::protocol

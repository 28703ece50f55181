/*
 * Joins the server's addresses as plain text, without parsing or checking the result. The action
 * builders start from actionUrl, which has already opened the query with "?action=", so every
 * parameter added afterwards begins with "&". Builders that take a clock reading put the cache
 * buster last.
 */
#include "protocol/ApiUrls.h"

#include <cmath>

#include "protocol/ApiActions.h"
#include "protocol/UrlText.h"

namespace kestrin::protocol {
namespace {

constexpr std::string_view endpoint = "/api.php?action=";

}  // namespace

std::string actionUrl(std::string_view baseUrl, ApiAction action) {
    const std::string_view name = actionName(action);
    std::string url;
    // The 48 spare bytes usually hold the parameters without a second allocation: "&user_id=" with
    // 20 digits and "&_cb=" with 13 come to 47. Longer queries still work, the string just grows.
    url.reserve(baseUrl.size() + endpoint.size() + name.size() + 48);
    url.append(baseUrl);
    url.append(endpoint);
    url.append(name);
    return url;
}

namespace {

void appendCacheBuster(std::string& url, std::int64_t cbMillis) {
    url.append("&_cb=");
    url.append(std::to_string(cbMillis));
}

// Written as ASCII ranges so the answer does not depend on the locale; bytes from 0x80 up are
// outside the set.
bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string loginUrl(std::string_view baseUrl) {
    return actionUrl(baseUrl, ApiAction::login);
}

std::string tokenLoginUrl(std::string_view baseUrl) {
    return actionUrl(baseUrl, ApiAction::tokenLogin);
}

std::string projectDataUrl(std::string_view baseUrl, std::int64_t userId, std::int64_t cbMillis,
                           std::optional<std::int64_t> since) {
    std::string url = actionUrl(baseUrl, ApiAction::getProjectData);
    url.append("&user_id=");
    url.append(std::to_string(userId));
    // Tests whether a revision was given, not its value: 0 is sent as "&since=0", while nullopt
    // leaves the key out.
    if (since) url.append("&since=").append(std::to_string(*since));
    appendCacheBuster(url, cbMillis);
    return url;
}

std::string teamUsersUrl(std::string_view baseUrl) {
    return actionUrl(baseUrl, ApiAction::getUsers);
}

std::string drawingAnnotationUrl(std::string_view baseUrl, std::int64_t drawingId,
                                 std::int64_t cbMillis) {
    std::string url = actionUrl(baseUrl, ApiAction::getDrawingAnnotation);
    url.append("&drawing_id=");
    url.append(std::to_string(drawingId));
    appendCacheBuster(url, cbMillis);
    return url;
}

std::string saveAnnotationUrl(std::string_view baseUrl) {
    return actionUrl(baseUrl, ApiAction::saveAnnotation);
}

std::string appVersionUrl(std::string_view baseUrl, std::int64_t cbMillis) {
    std::string url = actionUrl(baseUrl, ApiAction::checkAppVersion);
    appendCacheBuster(url, cbMillis);
    return url;
}

std::string appPackageUrl(std::string_view baseUrl, std::string_view versionName) {
    std::string url(baseUrl);
    url.append("/KestrinDrawings.ipa?v=");
    // The version is text from outside, unlike the integers above: "2#a" is written "2%23a", so
    // the "#" cannot start a fragment.
    appendPercentEncoded(url, versionName, isUnreserved);
    return url;
}

bool hasHttpSchemeAndHost(std::string_view url) {
    const std::optional<HttpAuthority> authority = httpAuthority(url);
    // "[]" is an IPv6 literal with nothing between its brackets: not empty as text, yet it names
    // no host.
    return authority && !authority->host.empty() && authority->host != "[]";
}

}  // namespace kestrin::protocol

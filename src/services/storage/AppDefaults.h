// The values the app needs before it has talked to any server: the default server URL, the
// service's host name (the sign-in screen's e-mail placeholder; status texts name the server
// signed in to, and this only when its URL names no readable host) and the offline placeholder
// user's e-mail. Each is defined once, in the build (CMake cache variables); the environment
// can override them for demos and tests (KESTRIN_DEFAULT_SERVER_URL, KESTRIN_SERVICE_HOST_NAME,
// KESTRIN_OFFLINE_USER_EMAIL).
#pragma once

#include <QString>

namespace kestrin::services {

struct AppDefaults {
    QString defaultServerUrl;
    QString serviceHostName;
    QString offlineUserEmail;

    // The build's values, each replaced by its environment variable when that is set and
    // not empty.
    static AppDefaults fromEnvironment();
};

}  // namespace kestrin::services

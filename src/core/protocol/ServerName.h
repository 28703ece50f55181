// The server as the status texts name it: the host of the signed-in base URL, with its port
// when that is not the scheme's default (80 for http, 443 for https), so the engineer reads
// which server a sync or save went to ("Synced 5 blueprints with 127.0.0.1:38433").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrin::protocol {

// The base URL as it is stored or typed (normalizeBaseUrl's rules: "https://" when no scheme
// is written; another scheme than http or https names no server). The host is lowered in ASCII; an
// IPv6 literal keeps its brackets; user information, path, query and fragment are left out. None
// when no http(s) host can be read: an empty or malformed host (white space, stray punctuation) or
// a port that is not a number from 1 to 65535. The caller then names the service by its configured
// host name.
std::optional<std::string> serverName(std::string_view baseUrl);

}  // namespace kestrin::protocol

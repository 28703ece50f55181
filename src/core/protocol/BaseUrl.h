// The server base URL as it is stored: what the engineer typed, made into something the
// request builders can append "/api.php" to.
#pragma once

#include <string>
#include <string_view>

namespace kestrin::protocol {

// Trims white space and line breaks at both ends, drops every trailing "/", and puts
// "https://" in front unless the text begins with "http" in any letter case (a host name that
// itself begins with those letters counts as having a scheme). Empty text gives "https://".
std::string normalizeBaseUrl(std::string_view typed);

}  // namespace kestrin::protocol

// The update check's decisions: which version is running, whether a published version is
// newer, and what the two update fields hold after a check.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrin::state {

// The app package's short version string, or "1.0.0" when the package has none.
std::string installedVersionName(const std::optional<std::string>& bundleShortVersion);

// Versions compare as lists of integers, position by position, a missing position counting
// as 0. Each text is trimmed of white space and line breaks, loses every lower-case "v", and
// is split at "." with empty pieces dropped; a piece that is not an optional sign and decimal
// digits fitting 64 bits counts as 0 ("0-beta", "V2"). Equal versions are not newer. Reading
// never depends on the locale.
bool isSemanticVersionNewer(std::string_view remote, std::string_view local);

struct PublishedVersion {
    std::string versionName;
    std::string installUrl;
};

struct UpdateFields {
    std::optional<std::string> availableUpdateVersion;
    std::optional<std::string> availableUpdateUrl;

    friend bool operator==(const UpdateFields&, const UpdateFields&) = default;
};

// No answer from the server leaves `current` as it is; a newer version sets both fields; an
// older or equal one clears both, so a stale banner goes away.
UpdateFields updateFieldsAfterCheck(const UpdateFields& current,
                                    const std::optional<PublishedVersion>& published,
                                    std::string_view installedVersion);

}  // namespace kestrin::state

// Where a drawing's current markups live, stored in the manifest as its text value.
#pragma once

#include <optional>
#include <string_view>

namespace kestrin {

enum class StorageSyncState {
    cloudOnly,        // known from the server; no file on the phone
    downloaded,       // file on the phone; markups as the server had them at the last exchange
    modifiedOffline,  // markups saved on the phone and not yet accepted by the server
    localOnly,        // imported on the phone; unknown to the server
};

// "CLOUD_ONLY", "DOWNLOADED", "MODIFIED_OFFLINE" or "LOCAL_ONLY".
std::string_view textValue(StorageSyncState state);

// Exact, case-sensitive match of one of the four text values; anything else is absent.
std::optional<StorageSyncState> storageSyncStateFromText(std::string_view text);

}  // namespace kestrin

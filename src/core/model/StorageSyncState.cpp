/*
 * Converts the sync state to its stored text and back; reading compares against textValue, so the
 * spellings exist only once.
 */
#include "model/StorageSyncState.h"

namespace kestrin {

std::string_view textValue(StorageSyncState state) {
    switch (state) {
        case StorageSyncState::cloudOnly:
            return "CLOUD_ONLY";
        case StorageSyncState::downloaded:
            return "DOWNLOADED";
        case StorageSyncState::modifiedOffline:
            return "MODIFIED_OFFLINE";
        case StorageSyncState::localOnly:
            return "LOCAL_ONLY";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "CLOUD_ONLY";
}

std::optional<StorageSyncState> storageSyncStateFromText(std::string_view text) {
    // A state missing from this list could still be written by textValue but would read back as
    // absent.
    for (const auto state : {StorageSyncState::cloudOnly, StorageSyncState::downloaded,
                             StorageSyncState::modifiedOffline, StorageSyncState::localOnly}) {
        if (textValue(state) == text) return state;
    }
    return std::nullopt;
}

}  // namespace kestrin

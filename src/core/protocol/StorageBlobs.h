// The JSON blobs the settings store keeps: the saved accounts, the cached user and the local
// drawings manifest, as UTF-8 JSON text. Reading never fails loudly: a blob that does not
// decode reads as if nothing were stored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/DrawingRecord.h"
#include "model/SavedAccount.h"
#include "model/User.h"

namespace kestrin::protocol {

// The accounts as given, passwords included: the caller empties the ones that belong in the
// secure store before encoding.
std::string encodeSavedAccounts(const std::vector<SavedAccount>& accounts);
// Strict: one entry that is not a complete SavedAccount makes the whole list empty.
std::vector<SavedAccount> decodeSavedAccounts(std::string_view blob);

// The user without its remember token.
std::string encodeCachedUser(const User& user);
// Tolerant field by field; absent only when the blob is no JSON object. A token that an
// older version cached stays in the result, for the migration to move.
std::optional<User> decodeCachedUser(std::string_view blob);

// One JSON array with each record on a line of its own.
std::string encodeManifest(const std::vector<DrawingRecord>& drawings);
// Tolerant per record; a blob that is not a JSON array of objects gives an empty list.
std::vector<DrawingRecord> decodeManifest(std::string_view blob);

// Each record's line of encodeManifest, and the manifest's text from such lines (in any mix of
// lists): encodeManifest(d) == joinManifestRecords(encodeManifestRecords(d)).
std::vector<std::string> encodeManifestRecords(const std::vector<DrawingRecord>& drawings);
std::string joinManifestRecords(const std::vector<std::string>& lines);

// A manifest as a writer reads it before merging into it: the records, each with a fingerprint
// of its text as stored (stableHash of its line; of its line as encodeManifest would write it
// when the blob is not one record a line), which is the fingerprint of that line as
// encodeManifestRecords gives it.
struct StoredManifest {
    std::vector<DrawingRecord> records;
    std::vector<std::uint64_t> fingerprints;
};
// Absent when the blob is not a JSON array of objects: a damaged file is not an empty list.
std::optional<StoredManifest> decodeStoredManifest(std::string_view blob);

}  // namespace kestrin::protocol

// The JSON blobs the settings store keeps: the saved accounts, the cached user and the local
// drawings manifest, as UTF-8 JSON text. Reading never fails loudly: a blob that does not
// decode reads as if nothing were stored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

// The manifest's text as encodeManifest writes it, with where each record's line lies in it.
struct EncodedManifest {
    std::string text;
    std::vector<std::pair<std::size_t, std::size_t>> lines;  // offset and length in `text`

    std::string_view line(std::size_t i) const {
        return std::string_view(text).substr(lines[i].first, lines[i].second);
    }
};
EncodedManifest encodeManifestLines(const std::vector<DrawingRecord>& drawings);
// The manifest's text from records' lines as EncodedManifest::line gives them, in any mix:
// encodeManifest(d) is the join of the lines of encodeManifestLines(d).
std::string joinManifestLines(const std::vector<std::string_view>& lines);

// What a writer compares a stored record by: a hash of its line, the same for the same text
// throughout a run of the program (it is never stored).
std::uint64_t manifestLineFingerprint(std::string_view line);

// A manifest as a writer reads it before merging into it: the records, each with the
// fingerprint of its line as stored (as encodeManifest would write it, when the blob is not one
// record a line).
struct StoredManifest {
    std::vector<DrawingRecord> records;
    std::vector<std::uint64_t> fingerprints;
};
// Absent when the blob is not a JSON array of objects: a damaged file is not an empty list.
std::optional<StoredManifest> decodeStoredManifest(std::string_view blob);

}  // namespace kestrin::protocol

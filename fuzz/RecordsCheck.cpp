// Records and the storage blobs: every record that decodes encodes to JSON that decodes to an
// equal record, and every blob that decodes survives encoding and decoding again.
#include <type_traits>

#include "FuzzChecks.h"
#include "model/DrawingRecord.h"
#include "model/JsonFields.h"
#include "model/JsonList.h"
#include "model/Project.h"
#include "model/SavedAccount.h"
#include "model/User.h"
#include "protocol/StorageBlobs.h"

namespace kestrin::fuzz {
namespace {

// Enough nested values to reach every record of a manifest or an answer without letting one
// huge input dominate the run.
constexpr std::size_t kValuesPerInput = 64;

template <class Record>
void checkRecordRoundTrip(const Json& value, const char* kind) {
    const std::optional<Record> decoded = Record::fromJson(value);
    // Every record decodes from objects only; all but the strict SavedAccount from any object.
    require(!decoded || value.is_object(), std::string(kind) + " decoded from a non-object");
    require(decoded || !value.is_object() || std::is_same_v<Record, SavedAccount>,
            std::string(kind) + " failed on an object");
    if (!decoded) return;
    const Json encoded = decoded->toJson();
    const std::optional<Record> again = Record::fromJson(encoded);
    require(again.has_value(), std::string(kind) + " does not decode its own encoding");
    require(*again == *decoded,
            std::string(kind) + " changes through encoding: " + dumpCompact(encoded));
}

void checkValue(const Json& value) {
    checkRecordRoundTrip<DrawingRecord>(value, "DrawingRecord");
    checkRecordRoundTrip<User>(value, "User");
    checkRecordRoundTrip<Project>(value, "Project");
    checkRecordRoundTrip<SavedAccount>(value, "SavedAccount");
    if (const auto account = SavedAccount::fromJson(value)) (void)account->identity();
    const auto record = DrawingRecord::fromJson(value);
    require(DrawingRecord::fromJson(Json(value)) == record,
            "a drawing record reads otherwise when its JSON is moved from");
    if (record) (void)record->isSavedOnPhone();
}

void checkBlobs(std::string_view blob) {
    const auto accounts = protocol::decodeSavedAccounts(blob);
    require(protocol::decodeSavedAccounts(protocol::encodeSavedAccounts(accounts)) == accounts,
            "saved accounts change through their blob");

    if (const auto user = protocol::decodeCachedUser(blob)) {
        User withoutToken = *user;
        withoutToken.rememberToken.reset();
        const auto again = protocol::decodeCachedUser(protocol::encodeCachedUser(*user));
        require(again == withoutToken, "the cached user changes through its blob");
    }

    const auto drawings = protocol::decodeManifest(blob);
    // The manifest may be read record by record, line by line; that must agree with reading
    // the text as a whole.
    const std::optional<Json> whole = parseJsonText(blob);
    const auto plain = whole ? decodeJsonList<DrawingRecord>(*whole) : std::nullopt;
    require(drawings == plain.value_or(std::vector<DrawingRecord>{}),
            "the manifest reads otherwise than its text as a whole");
    require(protocol::decodeManifest(protocol::encodeManifest(drawings)) == drawings,
            "the manifest changes through its blob");
}

}  // namespace

void checkRecordDecoders(std::string_view input) {
    checkBlobs(input);
    const std::optional<Json> json = parseJsonText(input);
    if (!json) return;
    checkValue(*json);
    if (json->is_structured()) {
        std::size_t seen = 0;
        for (const Json& child : *json) {
            if (++seen > kValuesPerInput) break;
            checkValue(child);
        }
    }
}

}  // namespace kestrin::fuzz

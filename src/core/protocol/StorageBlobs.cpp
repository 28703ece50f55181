#include "protocol/StorageBlobs.h"

#include "model/JsonFields.h"
#include "model/JsonList.h"

namespace kestrin::protocol {
namespace {

template <class T>
std::string encodeList(const std::vector<T>& records) {
    Json array = Json::array();
    for (const T& record : records) array.push_back(record.toJson());
    return dumpCompact(array);
}

template <class T>
std::vector<T> decodeList(std::string_view blob) {
    const auto json = parseJsonText(blob);
    if (!json) return {};
    return decodeJsonList<T>(*json).value_or(std::vector<T>{});
}

}  // namespace

std::string encodeSavedAccounts(const std::vector<SavedAccount>& accounts) {
    return encodeList(accounts);
}

std::vector<SavedAccount> decodeSavedAccounts(std::string_view blob) {
    return decodeList<SavedAccount>(blob);
}

std::string encodeCachedUser(const User& user) {
    User withoutToken = user;
    withoutToken.rememberToken.reset();
    return dumpCompact(withoutToken.toJson());
}

std::optional<User> decodeCachedUser(std::string_view blob) {
    const auto json = parseJsonText(blob);
    if (!json) return std::nullopt;
    return User::fromJson(*json);
}

std::string encodeManifest(const std::vector<DrawingRecord>& drawings) {
    return encodeList(drawings);
}

std::vector<DrawingRecord> decodeManifest(std::string_view blob) {
    return decodeList<DrawingRecord>(blob);
}

}  // namespace kestrin::protocol

/*
 * Turns a remembered sign-in into JSON and back, and derives the key that tells one account from
 * another.
 */
#include "model/SavedAccount.h"

#include <utility>

#include "model/UnicodeText.h"

namespace kestrin {

std::optional<SavedAccount> SavedAccount::fromJson(const Json& value) {
    auto serverUrl = readString(member(value, "serverUrl"));
    auto email = readString(member(value, "email"));
    auto password = readString(member(value, "password"));
    auto userName = readString(member(value, "userName"));
    if (!serverUrl || !email || !password || !userName) return std::nullopt;
    // The values follow the declaration order of the fields. All four are strings, so a reordered
    // struct would still compile and mix them up.
    return SavedAccount{std::move(*serverUrl), std::move(*email), std::move(*password),
                        std::move(*userName)};
}

Json SavedAccount::toJson() const {
    Json out = Json::object();
    out["serverUrl"] = serverUrl;
    out["email"] = email;
    out["password"] = password;
    out["userName"] = userName;
    return out;
}

std::string SavedAccount::identity() const {
    return serverUrl + "|" + unicode::lowercased(email);
}

bool operator==(const SavedAccount& a, const SavedAccount& b) {
    using unicode::canonicallyEqual;
    return canonicallyEqual(a.serverUrl, b.serverUrl) && canonicallyEqual(a.email, b.email) &&
           canonicallyEqual(a.password, b.password) && canonicallyEqual(a.userName, b.userName);
}

}  // namespace kestrin

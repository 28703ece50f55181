/*
 * Moves a user between JSON and the struct, and compares two users. Reading takes each member
 * through a tolerant reader and falls back to the default the struct already holds, and writing
 * uses the same keys.
 */
#include "model/User.h"

#include "model/UnicodeText.h"

namespace kestrin {

std::optional<std::int64_t> User::decodeInt(const Json& object, std::string_view key) {
    return decodeIntValue(member(object, key));
}

std::optional<User> User::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    User user;
    // The fallback is the fresh object's own value, so an object without "id" and "role" gives id
    // 0 and role "engineer".
    user.id = decodeInt(value, "id").value_or(user.id);
    user.name = readString(member(value, "name")).value_or(user.name);
    user.email = readString(member(value, "email")).value_or(user.email);
    user.role = readString(member(value, "role")).value_or(user.role);
    user.companyId = decodeInt(value, "company_id").value_or(user.companyId);
    // No fallback here: an absent token stays distinct from an empty one.
    user.rememberToken = readString(member(value, "remember_token"));
    return user;
}

Json User::toJson() const {
    Json out = Json::object();
    out["id"] = id;
    out["name"] = name;
    out["email"] = email;
    out["role"] = role;
    out["company_id"] = companyId;
    // An absent token leaves the key out instead of writing null.
    if (rememberToken) out["remember_token"] = *rememberToken;
    return out;
}

bool operator==(const User& a, const User& b) {
    using unicode::canonicallyEqual;
    // Equal users can still differ in bytes, for instance in how an "é" is composed.
    return a.id == b.id && canonicallyEqual(a.name, b.name) && canonicallyEqual(a.email, b.email) &&
           canonicallyEqual(a.role, b.role) && a.companyId == b.companyId &&
           unicode::canonicallyEqualOptionals(a.rememberToken, b.rememberToken);
}

}  // namespace kestrin

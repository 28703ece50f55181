// The signed-in user or a colleague of the same company, as the server sends it and the
// phone caches it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/JsonFields.h"

namespace kestrin {

struct User {
    std::int64_t id = 0;  // 0 or less: never synchronised with the server
    std::string name;
    std::string email;
    std::string role = "engineer";
    std::int64_t companyId = 0;
    std::optional<std::string> rememberToken;

    // Tolerant: fails only when `value` is not an object.
    static std::optional<User> fromJson(const Json& value);
    Json toJson() const;

    // The integer rule for the member `key` of `object`; absent when the member is missing
    // or unusable, so the caller applies its own default. Shared by every integer field.
    static std::optional<std::int64_t> decodeInt(const Json& object, std::string_view key);

    // Strings by canonical equivalence.
    friend bool operator==(const User& a, const User& b);
};

}  // namespace kestrin

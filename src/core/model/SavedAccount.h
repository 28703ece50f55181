// One remembered sign-in of the sign-in screen's list. Unlike the other records it reads
// strictly: a remembered sign-in with a field missing is of no use.
#pragma once

#include <optional>
#include <string>

#include "model/JsonFields.h"

namespace kestrin {

struct SavedAccount {
    std::string serverUrl;
    std::string email;
    std::string password;  // kept empty in the settings store; the secret lives elsewhere
    std::string userName;

    // Strict: every one of the four keys must hold a JSON string.
    static std::optional<SavedAccount> fromJson(const Json& value);
    Json toJson() const;

    // serverUrl + "|" + the lower-cased e-mail: tells the rows of the list apart and names
    // the account's password in the secure store. Only the address ignores letter case.
    std::string identity() const;

    // Strings by canonical equivalence; e-mails differing in letter case are not equal.
    friend bool operator==(const SavedAccount& a, const SavedAccount& b);
};

}  // namespace kestrin

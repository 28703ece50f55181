// The rule of the sign-in screen's remembered accounts: newest first, one row per server and
// e-mail address (letter case ignored in both), at most five rows.
#pragma once

#include <cstddef>
#include <vector>

#include "model/SavedAccount.h"

namespace kestrin::protocol {

struct SavedAccountList {
    static constexpr std::size_t maximumSize = 5;

    struct SignInResult {
        // The new list, the new account first.
        std::vector<SavedAccount> kept;
        // Accounts that left the list and whose identity no kept account has: their passwords
        // can be removed from the secure store without touching a kept account's password.
        // An earlier row of the same identity as a kept one is never listed here, because its
        // password item is the one the kept account now uses.
        std::vector<SavedAccount> dropped;
    };

    // Removes every account of `existing` with the same e-mail and server as `signedIn`
    // (compared with full Unicode case folding), puts `signedIn` in front and keeps the first
    // `maximumSize` accounts.
    static SignInResult withSignIn(const std::vector<SavedAccount>& existing,
                                   const SavedAccount& signedIn);
};

}  // namespace kestrin::protocol

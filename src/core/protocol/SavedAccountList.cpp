/*
 * Builds the account list that follows a sign-in and works out which departed accounts no longer
 * share an identity with a remaining one. The existing rows are first split into kept and leaving,
 * then the leaving ones are filtered by identity.
 */
#include "protocol/SavedAccountList.h"

#include <algorithm>
#include <string>

#include "model/UnicodeText.h"

namespace kestrin::protocol {
namespace {

bool sameSignIn(const SavedAccount& a, const SavedAccount& b) {
    return unicode::equalIgnoringCase(a.email, b.email) &&
           unicode::equalIgnoringCase(a.serverUrl, b.serverUrl);
}

}  // namespace

SavedAccountList::SignInResult SavedAccountList::withSignIn(
    const std::vector<SavedAccount>& existing, const SavedAccount& signedIn) {
    std::vector<SavedAccount> kept{signedIn};
    std::vector<SavedAccount> leaving;
    for (const SavedAccount& account : existing) {
        // `kept` already holds the new account, so at most maximumSize - 1 old rows fit; the order
        // of `existing` decides which.
        if (!sameSignIn(account, signedIn) && kept.size() < maximumSize) {
            kept.push_back(account);
        } else {
            leaving.push_back(account);
        }
    }

    std::vector<std::string> keptIdentities;
    keptIdentities.reserve(kept.size());
    for (const SavedAccount& account : kept) keptIdentities.push_back(account.identity());

    SignInResult result;
    for (SavedAccount& account : leaving) {
        const std::string identity = account.identity();
        const bool sharedWithKept = std::find(keptIdentities.begin(), keptIdentities.end(),
                                              identity) != keptIdentities.end();
        const bool alreadyListed =
            std::any_of(result.dropped.begin(), result.dropped.end(),
                        [&](const SavedAccount& other) { return other.identity() == identity; });
        // Two leaving rows with one identity are reported once, by the first. `identity` was read
        // before this move empties the account.
        if (!sharedWithKept && !alreadyListed) result.dropped.push_back(std::move(account));
    }
    result.kept = std::move(kept);
    return result;
}

}  // namespace kestrin::protocol

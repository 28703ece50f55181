// The pure rules of device storage: the stored form of a typed server URL, the remembered
// accounts list after a sign-in, and reading and writing the settings store's JSON blobs.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <algorithm>

#include "model/DrawingRecord.h"
#include "model/JsonFields.h"
#include "model/SavedAccount.h"
#include "model/User.h"
#include "protocol/BaseUrl.h"
#include "protocol/SavedAccountList.h"
#include "protocol/StorageBlobs.h"

namespace kestrin {

// Feeds strings and records to the functions behind device storage and compares what they return,
// all in memory. The URL cases run from a table, the account tests pass a remembered list plus one
// sign-in and look at both the kept and the dropped rows, and the blob tests encode, decode and
// then try damaged input. When a comparison fails, googletest prints the records as JSON through
// the PrintTo overloads. It finds them by argument-dependent lookup, so they have to stay in the
// namespace of the types they print.
void PrintTo(const SavedAccount& a, std::ostream* os) {
    *os << dumpCompact(a.toJson());
}
void PrintTo(const DrawingRecord& r, std::ostream* os) {
    *os << dumpCompact(r.toJson());
}

namespace protocol {
namespace {

struct UrlCase {
    std::string typed;
    std::string stored;
};

TEST(BaseUrl, NormalisesWhatTheEngineerTyped) {
    // The rows fix the order of the steps: outer white space goes first, then trailing slashes,
    // and the trim is not repeated. So "host/ " becomes "host/" and then "host", while "host/ /"
    // loses only its last slash and keeps the space before it. Input with nothing left, such as
    // "///", still gets the scheme.
    const std::vector<UrlCase> cases = {
        {"  drawings.example.com/ ", "https://drawings.example.com"},
        {"https://drawings.example.com///", "https://drawings.example.com"},
        {"", "https://"},
        {" \t\r\n", "https://"},
        {"///", "https://"},
        {"\tdrawings.example.com/site/\n", "https://drawings.example.com/site"},
        {"http://10.0.0.5:8080/", "http://10.0.0.5:8080"},
        // The scheme check looks at four letters in any case and keeps the text as typed.
        {"HTTPS://Drawings.Example.com/", "HTTPS://Drawings.Example.com"},
        {"Http://host", "Http://host"},
        {"httpbin.example", "httpbin.example"},
        {"htt", "https://htt"},
        // Unicode spaces count as white space; a slash before a space is not trailing.
        {"\u00a0host.example\u2028", "https://host.example"},
        {"host/ ", "https://host"},
        {"host/ /", "https://host/ "},
    };
    for (const auto& c : cases) {
        // The brackets make leading and trailing blanks visible in a failure message.
        EXPECT_EQ(normalizeBaseUrl(c.typed), c.stored) << "typed: [" << c.typed << "]";
    }
}

TEST(BaseUrl, NormalisingTwiceChangesNothingForAUsableUrl) {
    for (const std::string typed : {" a.example/ ", "HTTP://b.example//", "https://c/d/"}) {
        const std::string once = normalizeBaseUrl(typed);
        EXPECT_EQ(normalizeBaseUrl(once), once);
    }
}

SavedAccount account(std::string server, std::string email, std::string userName = "U") {
    // Braced initialisers are evaluated left to right, so the password reads userName before the
    // last field moves it away. The default name "U" gives the password "pw-U".
    return SavedAccount{std::move(server), std::move(email), "pw-" + userName, std::move(userName)};
}

// Keeps the order of the list and the letter case of each address, so a comparison checks both.
std::vector<std::string> emailsOf(const std::vector<SavedAccount>& accounts) {
    std::vector<std::string> emails;
    for (const auto& a : accounts) emails.push_back(a.email);
    return emails;
}

using Emails = std::vector<std::string>;

TEST(SavedAccountList, SameAddressInAnotherCaseOnTheSameServerLeavesOneNewestAccount) {
    const std::vector<SavedAccount> existing = {account("https://s", "Ann@Site.example", "Old")};
    const auto result =
        SavedAccountList::withSignIn(existing, account("https://s", "ann@site.example", "New"));
    // Stops the test here on an empty list, since reading kept[0] would then be undefined.
    ASSERT_EQ(result.kept.size(), 1u);
    EXPECT_EQ(result.kept[0].userName, "New");
    // Same identity: the password item is the new account's now, so nothing may remove it.
    EXPECT_TRUE(result.dropped.empty());
}

TEST(SavedAccountList, SameAddressOnTwoServersKeepsTwoAccounts) {
    // The address alone does not identify an account; the server is part of the match, so the
    // second sign-in replaces nothing and goes in front.
    const auto result = SavedAccountList::withSignIn({account("https://one", "a@x")},
                                                     account("https://two", "a@x"));
    EXPECT_EQ(result.kept.size(), 2u);
    EXPECT_EQ(result.kept[0].serverUrl, "https://two");
    EXPECT_TRUE(result.dropped.empty());
}

TEST(SavedAccountList, ASixthDistinctSignInDropsTheOldest) {
    std::vector<SavedAccount> list;
    for (const char* email : {"e5", "e4", "e3", "e2", "e1"})
        list.push_back(account("https://s", email));
    // The list is built newest first, so e1 at the end is the oldest. Five accounts are kept: e6
    // makes six, and e1 falls off.
    const auto result = SavedAccountList::withSignIn(list, account("https://s", "e6"));
    EXPECT_EQ(emailsOf(result.kept), (Emails{"e6", "e5", "e4", "e3", "e2"}));
    EXPECT_EQ(emailsOf(result.dropped), (Emails{"e1"}));
}

TEST(SavedAccountList, SigningInAgainMovesTheAccountToTheFrontAndDropsNothing) {
    std::vector<SavedAccount> list;
    for (const char* email : {"e5", "e4", "e3", "e2", "e1"})
        list.push_back(account("https://s", email));
    // Matching ignores case in the server as well as in the address. The old e3 therefore leaves
    // its place as E3 enters at the front, the length stays five, and e1 is not pushed out.
    const auto result = SavedAccountList::withSignIn(list, account("https://S", "E3"));
    EXPECT_EQ(emailsOf(result.kept), (Emails{"E3", "e5", "e4", "e2", "e1"}));
    // The old row's identity (server "https://s") differs from the new one's ("https://S"),
    // so its password item would be orphaned: it is reported for removal.
    EXPECT_EQ(emailsOf(result.dropped), (Emails{"e3"}));
}

TEST(SavedAccountList, AddressesAreComparedWithFullCaseFolding) {
    // Two comparisons are at work. Full folding turns "ß" into "ss", so both addresses match as
    // one account and one row remains. The identity of the password item uses the lower-cased
    // address, where "ß" stays as it is.
    const auto result = SavedAccountList::withSignIn({account("https://s", "STRASSE@x.example")},
                                                     account("https://s", "straße@x.example"));
    ASSERT_EQ(result.kept.size(), 1u);
    EXPECT_EQ(result.kept[0].email, "straße@x.example");
    // Lower-cased, the two addresses differ, so the old password item is orphaned.
    EXPECT_EQ(emailsOf(result.dropped), (Emails{"STRASSE@x.example"}));
}

TEST(SavedAccountList, NoDroppedAccountSharesAnIdentityWithAKeptOne) {
    // An older version could leave rows of one identity twice; one of them stays kept.
    std::vector<SavedAccount> list = {account("https://s", "a"), account("https://s", "b"),
                                      account("https://s", "c"), account("https://s", "d"),
                                      account("https://s", "e"), account("https://s", "A"),
                                      account("https://s", "f"), account("https://s", "f")};
    // With "new" in front the limit of five is reached at "d", which leaves "e", "A" and both "f"
    // rows over. Reporting "A" would get the password item removed that the kept "a" still uses.
    const auto result = SavedAccountList::withSignIn(list, account("https://s", "new"));
    EXPECT_EQ(emailsOf(result.kept), (Emails{"new", "a", "b", "c", "d"}));
    // "A" is the identity of kept "a"; "f" is listed once.
    EXPECT_EQ(emailsOf(result.dropped), (Emails{"e", "f"}));
}

TEST(StorageBlobs, SavedAccountsRoundTripAndOneBadEntryEmptiesTheList) {
    // The second account has an empty password, which must survive as a value. A missing or null
    // password, tried below, makes the list unreadable.
    const std::vector<SavedAccount> accounts = {account("https://s", "a@x"),
                                                SavedAccount{"https://t", "b@x", "", "Bee"}};
    EXPECT_EQ(decodeSavedAccounts(encodeSavedAccounts(accounts)), accounts);

    // The damage sits at different levels: no JSON at all, an object in place of the array, a
    // field of the wrong type, missing or null, and an entry that is no object. In the fourth blob
    // the first account is sound and is lost all the same.
    const std::vector<std::string> unreadable = {
        "",
        "not json",
        R"({"serverUrl":"https://s","email":"a","password":"","userName":"u"})",
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one document over two lines
        R"([{"serverUrl":"https://s","email":"a","password":"","userName":"u"},)"
        R"({"serverUrl":"https://s","email":"b","password":"","userName":7}])",
        R"([{"serverUrl":"https://s","email":"a","userName":"u"}])",
        R"([{"serverUrl":"https://s","email":"a","password":null,"userName":"u"}])",
        R"([1])",
    };
    for (const auto& blob : unreadable) {
        EXPECT_TRUE(decodeSavedAccounts(blob).empty()) << blob;
    }
}

TEST(StorageBlobs, CachedUserIsWrittenWithoutItsToken) {
    User user;
    user.id = 12;
    user.name = "Ann";
    user.email = "ann@x";
    user.role = "admin";
    user.companyId = 3;
    user.rememberToken = "secret-token";
    const std::string blob = encodeCachedUser(user);
    EXPECT_EQ(blob.find("secret-token"), std::string::npos);
    // The key must be absent as well, not merely written with a null value.
    EXPECT_EQ(blob.find("remember_token"), std::string::npos);

    const auto decoded = decodeCachedUser(blob);
    ASSERT_TRUE(decoded.has_value());
    User expected = user;
    expected.rememberToken.reset();
    EXPECT_TRUE(*decoded == expected);
}

TEST(StorageBlobs, CachedUserReadsTolerantlyAndKeepsALegacyTokenForTheMigration) {
    // One odd field does not cost the whole user: the id "5" is read as a number, a numeric name
    // becomes empty, and a missing role becomes "engineer".
    const auto legacy = decodeCachedUser(R"({"id":"5","name":7,"remember_token":"tok"})");
    ASSERT_TRUE(legacy.has_value());
    EXPECT_EQ(legacy->id, 5);
    EXPECT_EQ(legacy->name, "");
    EXPECT_EQ(legacy->role, "engineer");
    EXPECT_EQ(legacy->rememberToken, std::optional<std::string>("tok"));

    // Tolerance ends at the outer shape: anything but a complete JSON object gives no user.
    for (const std::string blob : {"", "{", "[]", "\"user\"", "null"}) {
        EXPECT_FALSE(decodeCachedUser(blob).has_value()) << blob;
    }
}

TEST(StorageBlobs, ManifestRoundTripsAndAnUnreadableBlobGivesAnEmptyList) {
    // This record has its optional fields filled and the imported one leaves them unset, so the
    // round trip covers both.
    DrawingRecord downloaded;
    downloaded.id = 42;
    downloaded.localId = "srv_42";
    downloaded.name = "Level 2";
    downloaded.originalPath = "uploads/l2.pdf";
    downloaded.scaleRatio = 37.5;
    downloaded.annotationsData = R"({"pages":{}})";
    downloaded.localFilePath = "/data/KestrinBlueprints/drawing_42_1718000000.pdf";
    downloaded.syncState = StorageSyncState::modifiedOffline;
    downloaded.baseServerAnnotationsData = "{}";
    DrawingRecord imported;
    imported.localId = "local_1718000000";
    imported.syncState = StorageSyncState::localOnly;
    const std::vector<DrawingRecord> manifest = {downloaded, imported};
    EXPECT_EQ(decodeManifest(encodeManifest(manifest)), manifest);
    EXPECT_TRUE(decodeManifest(encodeManifest({})).empty());

    // Records are written one per line and read line by line; any other spelling of the same
    // array (older versions wrote one line, a person may indent it) reads the same.
    Json array = Json::array();
    for (const DrawingRecord& record : manifest) array.push_back(record.toJson());
    // dump(2) and dump(0) spread a single record over several lines, so the reader cannot count on
    // a line being a whole record.
    for (const std::string& other : {dumpCompact(array), array.dump(2), array.dump(0)}) {
        EXPECT_EQ(decodeManifest(other), manifest) << other;
    }

    const std::string twoLines = encodeManifest(manifest);
    // Two records make four lines, the opening bracket, one for each record and the closing
    // bracket, hence three line breaks.
    ASSERT_EQ(std::count(twoLines.begin(), twoLines.end(), '\n'), 3);
    // Sound records ahead of the damage are not kept, in the one-line form or the line-by-line
    // form. A comma after the last record is enough to empty the list.
    for (const std::string blob :
         {"", "not json", "{\"id\":1}", "[{\"id\":1}, 2]", "[{\"id\":1}", "[\n{\"id\":1},\n2\n]",
          "[\n{\"id\":1},\n{\"id\":\n]", "[\n{\"id\":1},\n]", "[\n\xEF\xBB\xBF{}\n]"}) {
        EXPECT_TRUE(decodeManifest(blob).empty()) << blob;
    }
}

TEST(StorageBlobs, ManifestRecordsReadTolerantly) {
    // Odd values inside an object are repaired, unlike a broken array. An unknown state becomes
    // cloudOnly, and a missing localId is built from the id, so "{}" still counts as a record and
    // gets "srv_0".
    const auto manifest = decodeManifest(R"([{"id":"7","syncState":"SOMETHING"},{}])");
    ASSERT_EQ(manifest.size(), 2u);
    EXPECT_EQ(manifest[0].id, 7);
    EXPECT_EQ(manifest[0].localId, "srv_7");
    EXPECT_EQ(manifest[0].syncState, StorageSyncState::cloudOnly);
    EXPECT_EQ(manifest[1].localId, "srv_0");
}

}  // namespace
}  // namespace protocol
}  // namespace kestrin

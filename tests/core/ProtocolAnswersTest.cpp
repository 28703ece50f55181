// Reading the server's answers: the "success" rule, sign-in results and refusals, project
// data with its fallbacks, team users, annotation documents, saves and the version check.
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "model/JsonFields.h"
#include "protocol/ApiAnswers.h"
#include "protocol/ClientError.h"

namespace kestrin {

// Feeds literal answer bodies to the protocol readers and checks the typed result or the
// ClientError that comes back. Most tests are tables: a body goes in, and the expected value,
// fallback or error stands beside it, with the body printed on failure. Readers that return an
// ApiResult are unpacked through valueOf and errorOf, while others report trouble as an empty list
// or missing optionals. The PrintTo overloads let GoogleTest show users and errors readably in
// failed comparisons.
void PrintTo(const User& u, std::ostream* os) {
    *os << dumpCompact(u.toJson());
}

namespace protocol {

// GoogleTest finds this by argument-dependent lookup, so it has to stay outside the unnamed
// namespace below; in there it would not be found and failures would lose the readable form.
void PrintTo(const ClientError& e, std::ostream* os) {
    *os << e.domain << " " << e.code << " \"" << e.message << "\"";
}

namespace {

// Stands for an answer that is not JSON at all, such as an error page from a gateway in front of
// the server.
constexpr std::string_view htmlPage =
    "<!DOCTYPE html><html><body><h1>502 Bad Gateway</h1></body></html>";

// Unpacks a result that should have succeeded. An ASSERT macro cannot be used in a function that
// returns a value, so an unexpected error is recorded with ADD_FAILURE and a default T is
// returned. The test then goes on, and later checks may fail as a consequence; T must be default
// constructible.
template <class T>
T valueOf(const ApiResult<T>& result) {
    if (const auto* error = std::get_if<ClientError>(&result)) {
        ADD_FAILURE() << "unexpected error " << error->code << " " << error->message;
        return T{};
    }
    return std::get<T>(result);
}

// The counterpart of valueOf for results that should have failed. An unexpected success is
// recorded as a failure and yields an empty ClientError, which then also fails the comparisons in
// the tests.
template <class T>
ClientError errorOf(const ApiResult<T>& result) {
    if (const auto* error = std::get_if<ClientError>(&result)) return *error;
    ADD_FAILURE() << "expected an error";
    return ClientError{};
}

// ---- "success" ----

struct SuccessCase {
    std::string_view member;  // the text after "success": or empty for no member
    bool success;
};

// Numbers count by value, so 1, 1.0 and 1e0 are alike, while the strings "true" and "1" do not
// count. An empty member stands for an answer with no "success" at all.
const SuccessCase successCases[] = {
    {"true", true},   {"1", true},   {"1.0", true},    {"1e0", true},  {"\"true\"", false},
    {"\"1\"", false}, {"0", false},  {"false", false}, {"", false},    {"null", false},
    {"2", false},     {"-1", false}, {"1.5", false},   {"[1]", false}, {"{}", false},
};

// Builds a JSON object from the "success" value and further members, either of which may be empty.
// Member 1 with more "data":{} gives {"success":1,"data":{}}; with an empty member the comma is
// dropped too, giving {"data":{}}.
std::string answerWithSuccess(std::string_view member, std::string_view more = {}) {
    std::string text = "{";
    if (!member.empty()) text.append("\"success\":").append(member);
    if (!more.empty()) text.append(member.empty() ? "" : ",").append(more);
    return text + "}";
}

TEST(ProtocolSuccess, OnlyJsonTrueOrTheNumberOneCounts) {
    for (const auto& c : successCases) {
        const std::string text = answerWithSuccess(c.member);
        const auto answer = parseJsonText(text);
        // Guards the dereference below, and shows that a false result comes from the rule and not
        // from a body that failed to parse.
        ASSERT_TRUE(answer) << text;
        EXPECT_EQ(isSuccess(*answer), c.success) << text;
        // A save answer carries no value, so acceptance appears as std::monostate; the save reader
        // must agree with isSuccess on the same text.
        EXPECT_EQ(std::holds_alternative<std::monostate>(readSaveAnnotationAnswer(text)), c.success)
            << text;
    }
    // The rule looks for a member of an object, so a bare true or an array holding true is not a
    // success.
    EXPECT_FALSE(isSuccess(Json(true)));
    EXPECT_FALSE(isSuccess(Json::array({true})));
}

// Each body holds just enough payload for its reader to accept it, so the "success" value alone
// decides the outcome. A reader with its own looser test, for instance one taking the string
// "true", would fail here.
TEST(ProtocolSuccess, TheRuleHoldsForEveryActionThatReadsIt) {
    for (const auto& c : successCases) {
        const std::string login = answerWithSuccess(c.member, R"("user":{"id":5})");
        EXPECT_EQ(std::holds_alternative<LoginAnswer>(readLoginAnswer(login)), c.success) << login;
        const std::string data = answerWithSuccess(c.member, R"("data":{})");
        EXPECT_EQ(std::holds_alternative<ServerSyncPayload>(readProjectDataAnswer(data, {})),
                  c.success)
            << data;
        const std::string drawing =
            answerWithSuccess(c.member, R"("drawing":{"annotations_data":"{}"})");
        EXPECT_EQ(readDrawingAnnotationAnswer(drawing).annotationsData.has_value(), c.success)
            << drawing;
        const std::string version = answerWithSuccess(c.member, R"("version_name":"1.2")");
        EXPECT_EQ(readAppVersionAnswer(version, "https://h").has_value(), c.success) << version;
    }
}

// ---- sign-in ----

TEST(ProtocolLogin, AcceptedSignInGivesTheUserAndTheTokenToRemember) {
    // The id arrives as a string and must still be read as 5, and the missing role must become
    // "engineer". Both the answer and the user carry a token, so the checks below can tell which
    // one wins.
    const LoginAnswer answer = valueOf(readLoginAnswer(
        R"({"success":true,"token":"t-1","user":{"id":"5","name":"Ana","email":"a@k.example",
            "company_id":3,"remember_token":"old"}})"));
    EXPECT_EQ(answer.user.id, 5);
    EXPECT_EQ(answer.user.name, "Ana");
    EXPECT_EQ(answer.user.role, "engineer");
    EXPECT_EQ(answer.user.companyId, 3);
    EXPECT_EQ(answer.user.rememberToken, "old");
    // The token beside the user takes precedence over the user's own "old".
    EXPECT_EQ(answer.tokenToRemember, "t-1");
    // The copy meant for the cache drops the token but keeps the other details, so the token to
    // remember has to be taken from tokenToRemember.
    EXPECT_EQ(answer.userToCache().rememberToken, std::nullopt);
    EXPECT_EQ(answer.userToCache().name, "Ana");
}

TEST(ProtocolLogin, TokenFallsBackToTheUsersOwnAndEmptyMeansKeepTheOldOne) {
    struct Case {
        std::string_view body;
        std::optional<std::string> token;
    };
    // A missing, numeric or null token falls back to the user's remember_token. An empty string is
    // still a string, so it ends the search without falling back: in the fourth row u-tok is not
    // used, and no token is returned.
    const Case cases[] = {
        {R"({"success":true,"user":{"id":1,"remember_token":"u-tok"}})", "u-tok"},
        {R"({"success":true,"token":7,"user":{"id":1,"remember_token":"u-tok"}})", "u-tok"},
        {R"({"success":true,"token":null,"user":{"id":1,"remember_token":"u-tok"}})", "u-tok"},
        {R"({"success":true,"token":"","user":{"id":1,"remember_token":"u-tok"}})", std::nullopt},
        {R"({"success":true,"token":"","user":{"id":1}})", std::nullopt},
        {R"({"success":true,"user":{"id":1,"remember_token":""}})", std::nullopt},
        {R"({"success":true,"user":{"id":1}})", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(valueOf(readLoginAnswer(c.body)).tokenToRemember, c.token) << c.body;
    }
}

TEST(ProtocolLogin, RefusalsAndUnreadableAnswersGiveTheirErrors) {
    struct Case {
        std::string_view body;
        std::int64_t code;
        std::string_view message;
    };
    // The message is "error" if that is a string, else "message", else the default text; the third
    // row has a numeric error and so gives "M". A missing user counts as a refusal with 401, but a
    // user that is present and not an object is an unreadable answer with -2. The last row lacks
    // its closing brace, so it does not parse.
    const Case cases[] = {
        {R"({"success":false,"error":"Wrong password"})", 401, "Wrong password"},
        {R"({"success":false,"error":"E","message":"M"})", 401, "E"},
        {R"({"success":false,"error":404,"message":"M"})", 401, "M"},
        {R"({"success":false,"message":"Account locked"})", 401, "Account locked"},
        {R"({"success":false})", 401, "Invalid credentials"},
        {R"({"success":true})", 401, "Invalid credentials"},
        {R"({"success":"true","user":{"id":1}})", 401, "Invalid credentials"},
        {R"({"success":false,"user":{"id":1},"error":"Disabled"})", 401, "Disabled"},
        {R"({"success":true,"user":"ana"})", -2, "Invalid server response"},
        {R"({"success":true,"user":null})", -2, "Invalid server response"},
        {htmlPage, -2, "Invalid server response"},
        {R"([{"success":true,"user":{"id":1}}])", -2, "Invalid server response"},
        {R"("success")", -2, "Invalid server response"},
        {"", -2, "Invalid server response"},
        {R"({"success":true,"user":{"id":1})", -2, "Invalid server response"},
    };
    for (const auto& c : cases) {
        const ClientError error = errorOf(readLoginAnswer(c.body));
        EXPECT_EQ(error.domain, "Kestrin") << c.body;
        EXPECT_EQ(error.code, c.code) << c.body;
        EXPECT_EQ(error.message, c.message) << c.body;
    }
}

// ---- project data and team users ----

class ProtocolProjectData : public ::testing::Test {
protected:
    // The fallback user handed to the reader. Its id 9 differs from the 5 in the answers, so a
    // check can tell which user came back.
    std::optional<User> cached = User{9, "Cached", "c@k.example", "admin", 3, std::nullopt};
};

TEST_F(ProtocolProjectData, DecodesUserProjectsAndDrawings) {
    // Mixes number forms on purpose: ids and the scale come as strings in places and must be read
    // as numbers. The drawing also carries fields that belong to the phone, to show that they are
    // ignored.
    const ServerSyncPayload payload = valueOf(readProjectDataAnswer(
        R"({"success":1,"data":{
              "user":{"id":5,"name":"Ana","company_id":3},
              "projects":[{"id":"11","name":"Tower","company_id":3},{"id":12}],
              "drawings":[{"id":42,"project_id":11,"name":"Level 2","scale_ratio":"37.5",
                           "localFilePath":"/home/me/secret.pdf","syncState":"LOCAL_ONLY",
                           "baseServerAnnotationsData":"{}"}]}})",
        cached));
    ASSERT_TRUE(payload.user);
    EXPECT_EQ(payload.user->id, 5);
    EXPECT_EQ(payload.user->name, "Ana");
    ASSERT_EQ(payload.projects.size(), 2u);
    EXPECT_EQ(payload.projects[0].id, 11);
    EXPECT_EQ(payload.projects[0].name, "Tower");
    // A project with nothing but an id is accepted and does not spoil the list.
    EXPECT_EQ(payload.projects[1].id, 12);
    ASSERT_EQ(payload.drawings.size(), 1u);
    // The local id is derived from the server's: "srv_" followed by 42.
    EXPECT_EQ(payload.drawings[0].localId, "srv_42");
    EXPECT_EQ(payload.drawings[0].projectId, 11);
    EXPECT_EQ(payload.drawings[0].scaleRatio, 37.5);
    // The phone's own fields never come from a server.
    EXPECT_EQ(payload.drawings[0].syncState, StorageSyncState::cloudOnly);
    EXPECT_EQ(payload.drawings[0].localFilePath, std::nullopt);
    EXPECT_EQ(payload.drawings[0].baseServerAnnotationsData, std::nullopt);
    EXPECT_TRUE(payload.teamUsers.empty());
}

TEST_F(ProtocolProjectData, MissingOrMalformedMembersFallBackInsteadOfFailing) {
    struct Case {
        std::string_view data;
        bool serverUser;  // else the cached user
        std::size_t projects;
        std::size_t drawings;
    };
    // Members are judged one by one, so a bad user does not cost the projects or drawings. Within
    // an array, however, one element that is not an object empties the whole list: [{"id":1},7]
    // yields no projects, not one.
    const Case cases[] = {
        {R"({"user":{"id":5},"projects":[{"id":1}]})", true, 1, 0},
        {R"({"projects":[{"id":1}],"drawings":[{"id":2}]})", false, 1, 1},
        {R"({"user":null,"drawings":[{"id":2}]})", false, 0, 1},
        {R"({"user":[{"id":5}],"projects":{"id":1}})", false, 0, 0},
        {R"({"user":"ana","projects":[{"id":1},7],"drawings":[{"id":2},null]})", false, 0, 0},
        {R"({"projects":"none","drawings":42})", false, 0, 0},
        {R"({})", false, 0, 0},
    };
    for (const auto& c : cases) {
        const std::string body =
            std::string(R"({"success":true,"data":)") + std::string(c.data) + "}";
        const ServerSyncPayload payload = valueOf(readProjectDataAnswer(body, cached));
        // A server user with just an id gets the defaults: empty name and email, role "engineer",
        // company 0. Nothing is filled in from the cached user, which is used whole or not at all.
        EXPECT_EQ(payload.user,
                  c.serverUser ? std::optional<User>(User{5, "", "", "engineer", 0, std::nullopt})
                               : cached)
            << body;
        EXPECT_EQ(payload.projects.size(), c.projects) << body;
        EXPECT_EQ(payload.drawings.size(), c.drawings) << body;
    }
    // With neither a server user nor a cached one, the load still succeeds and the user is simply
    // absent.
    const ServerSyncPayload none =
        valueOf(readProjectDataAnswer(R"({"success":true,"data":{}})", std::nullopt));
    EXPECT_EQ(none.user, std::nullopt);
}

TEST_F(ProtocolProjectData, UnusableAnswersFailToLoad) {
    // The fallbacks above need an accepted answer whose "data" is an object. Without that there is
    // nothing to fall back from, and the load fails as a whole, even though a cached user is at
    // hand.
    const std::string_view bodies[] = {
        R"({"success":false,"data":{"projects":[]}})",
        R"({"data":{"projects":[]}})",
        R"({"success":true})",
        R"({"success":true,"data":null})",
        R"({"success":true,"data":[{"projects":[]}]})",
        R"({"success":true,"data":"{}"})",
        htmlPage,
        R"([])",
        "",
    };
    for (const auto body : bodies) {
        EXPECT_EQ(errorOf(readProjectDataAnswer(body, cached)),
                  (ClientError{"Kestrin", -2, "Failed to load project data"}))
            << body;
    }
}

TEST(ProtocolTeamUsers, ReadsTheDataArrayWhateverSuccessSays) {
    // This reader does not apply the "success" rule: a refused answer still yields its users.
    const std::vector<User> users = readTeamUsersAnswer(
        R"({"success":false,"data":[{"id":1,"name":"Ana"},{"id":"2","role":"admin"}]})");
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0].name, "Ana");
    EXPECT_EQ(users[1].id, 2);
    EXPECT_EQ(users[1].role, "admin");

    // The list is taken whole or not at all, so one string among the users empties it. Since the
    // result is a plain vector, a caller cannot tell these bodies from a team without users.
    const std::string_view none[] = {
        R"({"success":true,"data":[{"id":1},"bob"]})",
        R"({"success":true,"data":{"id":1}})",
        R"({"success":true})",
        R"([{"id":1}])",
        htmlPage,
    };
    for (const auto body : none) EXPECT_TRUE(readTeamUsersAnswer(body).empty()) << body;
}

// ---- annotation documents, saves, version check ----

TEST(ProtocolDrawingAnnotation, ReadsTheDocumentTextAndANumberOrNumericScale) {
    struct Case {
        std::string_view body;
        std::optional<std::string> document;
        std::optional<double> scale;
    };
    // An empty document text is kept as "" and differs from a missing one, which is nullopt; a
    // document sent as an object instead of a string also counts as missing. A scale in a string
    // must be a number from end to end: "1e3" gives 1000, but "12.5 m" and " 12.5" give nothing.
    // The two fields are read independently, yet a refused answer drops both.
    const Case cases[] = {
        {R"({"success":true,"drawing":{"annotations_data":"{\"pages\":{}}","scale_ratio":40}})",
         R"({"pages":{}})", 40.0},
        {R"({"success":true,"drawing":{"annotations_data":"","scale_ratio":"12.5"}})", "", 12.5},
        {R"({"success":true,"drawing":{"scale_ratio":"1e3"}})", std::nullopt, 1000.0},
        {R"({"success":true,"drawing":{"annotations_data":{"pages":{}},"scale_ratio":"12.5 m"}})",
         std::nullopt, std::nullopt},
        {R"({"success":true,"drawing":{"annotations_data":null,"scale_ratio":null}})", std::nullopt,
         std::nullopt},
        {R"({"success":true,"drawing":{"scale_ratio":" 12.5"}})", std::nullopt, std::nullopt},
        {R"({"success":false,"drawing":{"annotations_data":"{}","scale_ratio":2}})", std::nullopt,
         std::nullopt},
        {R"({"success":true,"drawing":"{}"})", std::nullopt, std::nullopt},
        {R"({"success":true})", std::nullopt, std::nullopt},
        {htmlPage, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const DrawingAnnotationAnswer answer = readDrawingAnnotationAnswer(c.body);
        EXPECT_EQ(answer.annotationsData, c.document) << c.body;
        EXPECT_EQ(answer.scaleRatio, c.scale) << c.body;
        // None of these bodies has a revision, and its absence must stay distinguishable from
        // revision 0.
        EXPECT_EQ(answer.revision, std::nullopt) << c.body;
    }
}

TEST(ProtocolDrawingAnnotation, ReadsTheRevisionByTheIntegerRule) {
    struct Case {
        std::string_view revision;  // the JSON after "revision":
        std::optional<std::int64_t> expected;
    };
    // A value counts if it is a whole number that fits 64 signed bits, also as a string or with a
    // zero fraction: 3.0 gives 3 and 3.5 gives nothing. 9223372036854775807 is the largest that
    // fits; one more is rejected instead of wrapping or being rounded.
    const Case cases[] = {
        {"0", 0},
        {"17", 17},
        {"9223372036854775807", 9223372036854775807},
        {"\"42\"", 42},
        {"3.0", 3},
        {"3.5", std::nullopt},
        {"9223372036854775808", std::nullopt},
        {"\"4 2\"", std::nullopt},
        {"null", std::nullopt},
        {"true", std::nullopt},
        {"[1]", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::string body =
            R"({"success":true,"drawing":{"annotations_data":"{}","revision":)" +
            std::string(c.revision) + "}}";
        const DrawingAnnotationAnswer answer = readDrawingAnnotationAnswer(body);
        EXPECT_EQ(answer.revision, c.expected) << body;
        // A revision that cannot be read is dropped alone; the document text beside it survives.
        EXPECT_EQ(answer.annotationsData, "{}") << body;
    }
    // In a refused answer even a valid revision is ignored, and the result equals a default one.
    EXPECT_EQ(readDrawingAnnotationAnswer(R"({"success":false,"drawing":{"revision":4}})"),
              DrawingAnnotationAnswer{});
}

TEST(ProtocolSaveAnnotation, AnythingButAnAcceptingObjectFailsTheSave) {
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        readSaveAnnotationAnswer(R"({"success":true,"message":"saved"})")));
    // An accepted save is accepted whatever else the answer says.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        readSaveAnnotationAnswer(R"({"success":true,"conflict":true})")));
    // A refusal becomes a conflict just for the JSON value true. Unlike "success", the number 1
    // does not count for "conflict", and neither does an object wrapped in an array. These bodies
    // therefore keep the general code -6.
    const std::string_view refused[] = {R"({"success":false,"error":"Locked"})",
                                        htmlPage,
                                        "[true]",
                                        "true",
                                        "",
                                        R"({"success":false,"conflict":"true"})",
                                        R"({"success":false,"conflict":1})",
                                        R"({"success":false,"conflict":false})",
                                        R"([{"success":false,"conflict":true}])"};
    for (const auto body : refused) {
        EXPECT_EQ(errorOf(readSaveAnnotationAnswer(body)),
                  (ClientError{"Kestrin", -6, "Failed to save annotations to server"}))
            << body;
    }
    // The flag is enough even without a "success" member. The separate code -7 lets a caller tell
    // a changed drawing from a save that failed for other reasons; the server's own error text is
    // not passed on.
    const std::string_view conflicts[] = {
        R"({"success":false,"conflict":true,"error":"changed","revision":5})",
        R"({"conflict":true})"};
    for (const auto body : conflicts) {
        EXPECT_EQ(errorOf(readSaveAnnotationAnswer(body)),
                  (ClientError{"Kestrin", -7, "The drawing was changed on the server meanwhile"}))
            << body;
    }
}

TEST(ProtocolAppVersion, InstallUrlIsTheServersOrThePackageUnderTheBaseUrl) {
    // Written without a trailing slash, because the expected fallback address has a single slash
    // between the base and the package name.
    constexpr std::string_view base = "https://kestrin.example";
    EXPECT_EQ(
        readAppVersionAnswer(
            R"({"success":true,"version_name":"1.4.2","ipa_url":"https://cdn.example/k.ipa"})",
            base),
        (AppVersionInfo{"1.4.2", "https://cdn.example/k.ipa"}));
    // Without an ipa_url the address is put together from the base, the package name and the
    // version as the query: base + "/KestrinDrawings.ipa?v=" + "1.4.2". A null ipa_url, tested
    // next, is treated the same way.
    EXPECT_EQ(readAppVersionAnswer(R"({"success":true,"version_name":"1.4.2"})", base),
              (AppVersionInfo{"1.4.2", "https://kestrin.example/KestrinDrawings.ipa?v=1.4.2"}));
    EXPECT_EQ(
        readAppVersionAnswer(R"({"success":true,"version_name":"1.4.2","ipa_url":null})", base),
        (AppVersionInfo{"1.4.2", "https://kestrin.example/KestrinDrawings.ipa?v=1.4.2"}));

    // A version name must be a string, so the number 142 gives no version info, and an install
    // address without a version is of no use either.
    const std::string_view none[] = {
        R"({"success":true,"version_name":142})",
        R"({"success":true,"ipa_url":"https://cdn.example/k.ipa"})",
        R"({"success":false,"version_name":"1.4.2"})",
        htmlPage,
    };
    for (const auto body : none) EXPECT_EQ(readAppVersionAnswer(body, base), std::nullopt) << body;
}

// A request that needs a live session learns that the server no longer knows it from the
// status (401, 403) or from the server's own "not signed in" answer, whatever the status; a
// failure of any other kind is not a session's end.
TEST(ProtocolSession, RefusedByStatusOrByTheNotSignedInAnswer) {
    struct Case {
        int status;
        std::string_view body;
        bool refused;
    };
    // With 401 or 403 the body does not matter, not even when it is HTML. With 200 the "error"
    // text must match as a whole, in whatever letter case, and the answer must not be a success:
    // "Not signed in yet", or the same words under "message", leave the session alone.
    const Case cases[] = {
        {401, R"({"success":false,"error":"Not signed in"})", true},
        {403, R"({"success":false,"error":"Access denied"})", true},
        {401, htmlPage, true},
        {200, R"({"success":false,"error":"Not signed in"})", true},
        {200, R"({"success":false,"error":"NOT SIGNED IN"})", true},
        {200, R"({"success":true,"error":"Not signed in"})", false},
        {200, R"({"success":false,"error":"Not signed in yet"})", false},
        {200, R"({"success":false,"message":"Not signed in"})", false},
        {404, R"({"success":false,"error":"Drawing not found"})", false},
        {500, htmlPage, false},
        {200, R"({"success":true,"data":{}})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + std::string(c.body));
        EXPECT_EQ(refusesSession(c.status, c.body), c.refused);
    }
}

TEST(ProtocolClientErrors, TheTableOfCodesAndTexts) {
    struct Case {
        ClientError error;
        std::int64_t code;
        std::string_view message;
    };
    // Codes are not unique: -1 and -2 are each used for two different errors, so the message is
    // needed to tell those apart. loginRefused is the one here that takes its text from the
    // caller.
    const Case cases[] = {
        {ClientError::invalidServerUrl(), -1, "Invalid server URL"},
        {ClientError::invalidUrl(), -1, "Invalid URL"},
        {ClientError::invalidServerResponse(), -2, "Invalid server response"},
        {ClientError::loginRefused("No such user"), 401, "No such user"},
        {ClientError::failedToLoadProjectData(), -2, "Failed to load project data"},
        {ClientError::malformedDataUrl(), -3, "Malformed data URL"},
        {ClientError::base64DecodeFailed(), -4, "Base64 decode failed"},
        {ClientError::invalidFileUrl(), -5, "Invalid file URL"},
        {ClientError::failedToSaveAnnotations(), -6, "Failed to save annotations to server"},
        {ClientError::saveConflict(), -7, "The drawing was changed on the server meanwhile"},
        {ClientError::sessionEnded(), -12, "Your session has ended: sign in again"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.domain, "Kestrin");
        EXPECT_EQ(c.error.code, c.code);
        EXPECT_EQ(c.error.message, c.message);
    }
}

}  // namespace
}  // namespace protocol
}  // namespace kestrin

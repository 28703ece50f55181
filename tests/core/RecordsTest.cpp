// The records exchanged with the server and kept on the phone: tolerant decoding field by
// field, the integer and real rules, encoding without nulls, equality and the strict
// saved sign-ins.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/DrawingRecord.h"
#include "model/JsonFields.h"
#include "model/JsonList.h"
#include "model/Project.h"
#include "model/SavedAccount.h"
#include "model/StorageSyncState.h"
#include "model/User.h"

namespace kestrin {

// Readable failure messages for the records.
void PrintTo(const DrawingRecord& r, std::ostream* os) {
    *os << dumpCompact(r.toJson());
}
void PrintTo(const User& u, std::ostream* os) {
    *os << dumpCompact(u.toJson());
}
void PrintTo(const Project& p, std::ostream* os) {
    *os << dumpCompact(p.toJson());
}
void PrintTo(const SavedAccount& a, std::ostream* os) {
    *os << dumpCompact(a.toJson());
}

namespace {

constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();

Json parsed(std::string_view text) {
    auto value = parseJsonText(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(Json());
}

DrawingRecord decodeDrawing(std::string_view text) {
    auto record = DrawingRecord::fromJson(parsed(text));
    EXPECT_TRUE(record.has_value()) << text;
    return record.value_or(DrawingRecord{});
}

std::set<std::string> keysOf(const Json& object) {
    std::set<std::string> keys;
    for (const auto& item : object.items()) keys.insert(item.key());
    return keys;
}

template <class T>
T throughText(const T& record) {
    const auto text = dumpCompact(record.toJson());
    auto decoded = T::fromJson(parsed(text));
    EXPECT_TRUE(decoded.has_value()) << text;
    return decoded.value_or(T{});
}

DrawingRecord fullDrawing() {
    DrawingRecord r;
    r.id = 42;
    r.localId = "srv_42";
    r.projectId = 7;
    r.projectName = "Hospital Wing B";
    r.name = "Level 2 \xE2\x80\x93 Electrical";  // en dash
    r.originalPath = "uploads/drawings/level2.pdf";
    r.annotatedPath = "uploads/annotated/level2.pdf";
    r.scaleRatio = 37.5;
    r.annotationsData = R"({"pages":{"1":{"pins":[]}}})";
    r.updatedBy = 3;
    r.updatedByName = "Ana";
    r.updatedAt = "2024-06-10 08:15:00";
    r.localFilePath = "/var/mobile/Documents/KestrinBlueprints/drawing_42_1718000000.pdf";
    r.syncState = StorageSyncState::modifiedOffline;
    r.baseServerAnnotationsData = R"({"pages":{}})";
    return r;
}

// ---- The integer rule ----------------------------------------------------------------

TEST(IntegerRule, DecodeIntAcceptsWholeNumbersAndStrictDecimalStrings) {
    struct Case {
        const char* json;  // the value stored under "v"
        std::optional<std::int64_t> expected;
    };
    const Case cases[] = {
        {"7", 7},
        {"-7", -7},
        {"0", 0},
        {R"("7")", 7},
        {R"("+7")", 7},
        {R"("-7")", -7},
        {R"("-0")", 0},
        {R"("007")", 7},
        {"9223372036854775807", int64Max},
        {"-9223372036854775808", int64Min},
        {R"("9223372036854775807")", int64Max},
        {R"("-9223372036854775808")", int64Min},
        // Outside 64 signed bits, as a number and as text.
        {"9223372036854775808", std::nullopt},
        {"18446744073709551615", std::nullopt},
        {R"("9223372036854775808")", std::nullopt},
        {R"("-9223372036854775809")", std::nullopt},
        {"1e19", std::nullopt},
        // A fraction is never an integer.
        {"7.5", std::nullopt},
        {"-0.5", std::nullopt},
        // Text must be an optional sign and digits, nothing else.
        {R"("7 ")", std::nullopt},
        {R"(" 7")", std::nullopt},
        {R"("4 2")", std::nullopt},
        {R"("")", std::nullopt},
        {R"("+")", std::nullopt},
        {R"("-")", std::nullopt},
        {R"("+-7")", std::nullopt},
        {R"("7.0")", std::nullopt},
        {R"("1e3")", std::nullopt},
        {R"("0x10")", std::nullopt},
        {R"("seven")", std::nullopt},
        {R"("\u0661\u0662")", std::nullopt},  // Arabic-Indic digits are not ASCII digits
        {"true", std::nullopt},
        {"null", std::nullopt},
        {"[7]", std::nullopt},
        {R"({"v":7})", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const Json object = parsed(std::string(R"({"v":)") + c.json + "}");
        EXPECT_EQ(User::decodeInt(object, "v"), c.expected);
    }
}

TEST(IntegerRule, DecodeIntIsAbsentForMissingKeyOrNonObject) {
    EXPECT_EQ(User::decodeInt(parsed(R"({"w":7})"), "v"), std::nullopt);
    EXPECT_EQ(User::decodeInt(parsed("[7]"), "v"), std::nullopt);
    EXPECT_EQ(User::decodeInt(parsed("7"), "v"), std::nullopt);
}

TEST(IntegerRule, EveryIntegerFieldOfEveryRecordUsesIt) {
    const Json object =
        parsed(R"({"id":"+12","company_id":"-3","project_id":"9","updated_by":"5"})");
    const auto user = User::fromJson(object);
    const auto project = Project::fromJson(object);
    const auto drawing = DrawingRecord::fromJson(object);
    ASSERT_TRUE(user && project && drawing);
    EXPECT_EQ(user->id, 12);
    EXPECT_EQ(user->companyId, -3);
    EXPECT_EQ(project->id, 12);
    EXPECT_EQ(project->companyId, -3);
    EXPECT_EQ(drawing->id, 12);
    EXPECT_EQ(drawing->projectId, 9);
    EXPECT_EQ(drawing->updatedBy, 5);
}

// ---- The real rule -------------------------------------------------------------------

TEST(RealRule, ScaleRatioTakesNumbersAndDecimalStringsOnly) {
    struct Case {
        const char* json;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"37.5", 37.5},
        {"3", 3.0},
        {"-0.25", -0.25},
        {R"("37.5")", 37.5},
        {R"("2.5")", 2.5},
        {R"("1e3")", 1000.0},
        {R"("-1.5E-2")", -0.015},
        {R"("40")", 40.0},
        {R"("abc")", std::nullopt},
        {R"("")", std::nullopt},
        {R"(" 2.5")", std::nullopt},
        {R"("2.5 ")", std::nullopt},
        {R"("2.5px")", std::nullopt},
        {R"("2,5")", std::nullopt},
        {R"("1e")", std::nullopt},
        {R"("e3")", std::nullopt},
        {R"(".")", std::nullopt},
        {R"("0x1p3")", std::nullopt},
        {R"("inf")", std::nullopt},
        {R"("nan")", std::nullopt},
        {R"("1e400")", std::nullopt},  // too large for a double
        {"null", std::nullopt},
        {"true", std::nullopt},
        {"[2.5]", std::nullopt},
        {R"({"v":2.5})", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto record = decodeDrawing(std::string(R"({"scale_ratio":)") + c.json + "}");
        EXPECT_EQ(record.scaleRatio, c.expected);
    }
}

TEST(RealRule, NumberBeyondDoubleRangeIsUnusableLikeAWrongKind) {
    // parseJsonText must keep the rest of the document readable.
    const auto record = decodeDrawing(
        R"({"id":1e400,"project_id":5,"scale_ratio":-1e400,"updated_by":1e400,"name":"A"})");
    EXPECT_EQ(record.id, 0);
    EXPECT_EQ(record.localId, "srv_0");
    EXPECT_EQ(record.projectId, 5);
    EXPECT_EQ(record.scaleRatio, std::nullopt);
    EXPECT_EQ(record.updatedBy, std::nullopt);
    EXPECT_EQ(record.name, "A");

    const auto user = User::fromJson(parsed(R"({"id":2e400,"company_id":1E+999,"name":"B"})"));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->id, 0);
    EXPECT_EQ(user->companyId, 0);
    EXPECT_EQ(user->name, "B");
}

// ---- DrawingRecord decoding ----------------------------------------------------------

TEST(DrawingRecordDecoding, ServerObjectWithOnlyIdTakesEveryDefault) {
    const auto record = decodeDrawing(R"({"id":42})");
    EXPECT_EQ(record.id, 42);
    EXPECT_EQ(record.localId, "srv_42");
    EXPECT_EQ(record.projectId, 0);
    EXPECT_EQ(record.projectName, "General");
    EXPECT_EQ(record.name, "");
    EXPECT_EQ(record.originalPath, "");
    EXPECT_EQ(record.annotatedPath, std::nullopt);
    EXPECT_EQ(record.scaleRatio, std::nullopt);
    EXPECT_EQ(record.annotationsData, std::nullopt);
    EXPECT_EQ(record.updatedBy, std::nullopt);
    EXPECT_EQ(record.updatedByName, std::nullopt);
    EXPECT_EQ(record.updatedAt, std::nullopt);
    EXPECT_EQ(record.localFilePath, std::nullopt);
    EXPECT_EQ(record.syncState, StorageSyncState::cloudOnly);
    EXPECT_EQ(record.baseServerAnnotationsData, std::nullopt);
}

TEST(DrawingRecordDecoding, DrawingRecordDefaultsLocalIdFromDecodedId) {
    struct Case {
        const char* json;
        std::int64_t id;
        const char* localId;
    };
    const Case cases[] = {
        {R"({"id":42})", 42, "srv_42"},
        {R"({"id":"42"})", 42, "srv_42"},
        {R"({"id":"4 2"})", 0, "srv_0"},
        {R"({})", 0, "srv_0"},
        {R"({"id":-3})", -3, "srv_-3"},
        {R"({"id":9223372036854775807})", int64Max, "srv_9223372036854775807"},
        {R"({"id":42,"local_id":null})", 42, "srv_42"},
        {R"({"id":42,"local_id":17})", 42, "srv_42"},
        {R"({"id":0,"local_id":"local_1718000000"})", 0, "local_1718000000"},
        {R"({"local_id":"srv_9","id":5})", 5, "srv_9"},
        {R"({"id":5,"local_id":""})", 5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto record = decodeDrawing(c.json);
        EXPECT_EQ(record.id, c.id);
        EXPECT_EQ(record.localId, c.localId);
    }
}

TEST(DrawingRecordDecoding, IllTypedFieldsTakeTheirDefaultsWithoutFailingTheRecord) {
    const auto record = decodeDrawing(R"({
        "id": "forty-two", "local_id": ["x"], "project_id": 1.5, "project_name": null,
        "name": 12, "original_path": false, "annotated_path": 3, "scale_ratio": "wide",
        "annotations_data": {"pages": {}}, "updated_by": "x", "updated_by_name": 9,
        "updated_at": 1718000000, "localFilePath": null, "syncState": 2,
        "baseServerAnnotationsData": [1, 2]
    })");
    DrawingRecord expected;
    expected.localId = "srv_0";
    EXPECT_EQ(record, expected);
    // Unusable text under "project_name" gives the default, not absent.
    EXPECT_EQ(record.projectName, "General");
}

TEST(DrawingRecordDecoding, SyncStateReadsOnlyTheFourExactTextValues) {
    struct Case {
        const char* json;
        StorageSyncState expected;
    };
    const Case cases[] = {
        {R"("CLOUD_ONLY")", StorageSyncState::cloudOnly},
        {R"("DOWNLOADED")", StorageSyncState::downloaded},
        {R"("MODIFIED_OFFLINE")", StorageSyncState::modifiedOffline},
        {R"("LOCAL_ONLY")", StorageSyncState::localOnly},
        {R"("downloaded")", StorageSyncState::cloudOnly},
        {R"("Downloaded")", StorageSyncState::cloudOnly},
        {R"("DOWNLOADED ")", StorageSyncState::cloudOnly},
        {R"("modifiedOffline")", StorageSyncState::cloudOnly},
        {R"("")", StorageSyncState::cloudOnly},
        {"1", StorageSyncState::cloudOnly},
        {"null", StorageSyncState::cloudOnly},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(decodeDrawing(std::string(R"({"syncState":)") + c.json + "}").syncState,
                  c.expected);
    }
}

TEST(StorageSyncStateText, TextValuesRoundTrip) {
    for (const auto state : {StorageSyncState::cloudOnly, StorageSyncState::downloaded,
                             StorageSyncState::modifiedOffline, StorageSyncState::localOnly}) {
        EXPECT_EQ(storageSyncStateFromText(textValue(state)), state);
    }
    EXPECT_EQ(textValue(StorageSyncState::modifiedOffline), "MODIFIED_OFFLINE");
    EXPECT_EQ(storageSyncStateFromText("LOCAL"), std::nullopt);
}

TEST(DrawingRecordDecoding, ManifestEntryDecodesEveryField) {
    const auto record = decodeDrawing(R"({
        "id": 42, "local_id": "srv_42", "project_id": "7", "project_name": "Hospital Wing B",
        "name": "Level 2 \u2013 Electrical", "original_path": "uploads/drawings/level2.pdf",
        "annotated_path": "uploads/annotated/level2.pdf", "scale_ratio": "37.5",
        "annotations_data": "{\"pages\":{\"1\":{\"pins\":[]}}}", "updated_by": 3,
        "updated_by_name": "Ana", "updated_at": "2024-06-10 08:15:00",
        "localFilePath": "/var/mobile/Documents/KestrinBlueprints/drawing_42_1718000000.pdf",
        "syncState": "MODIFIED_OFFLINE", "baseServerAnnotationsData": "{\"pages\":{}}",
        "unknown_key": [1, 2, 3]
    })");
    EXPECT_EQ(record, fullDrawing());
}

TEST(DrawingRecordDecoding, FailsOnlyForNonObjects) {
    for (const char* json : {"null", "42", R"("id")", "[]", R"([{"id":1}])", "true"}) {
        SCOPED_TRACE(json);
        EXPECT_FALSE(DrawingRecord::fromJson(parsed(json)));
        EXPECT_FALSE(User::fromJson(parsed(json)));
        EXPECT_FALSE(Project::fromJson(parsed(json)));
    }
}

// ---- Encoding ------------------------------------------------------------------------

TEST(DrawingRecordEncoding, AbsentOptionalsAreLeftOutAndNoNullIsWritten) {
    DrawingRecord record;
    record.id = 42;
    record.localId = "srv_42";
    record.projectName.reset();
    const Json out = record.toJson();
    EXPECT_EQ(keysOf(out), (std::set<std::string>{"id", "local_id", "project_id", "name",
                                                  "original_path", "syncState"}));
    // Without "project_name" the decoder brings back its default.
    EXPECT_EQ(throughText(record).projectName, "General");
}

TEST(DrawingRecordEncoding, WritesIntegersAsNumbersAndSyncStateAsText) {
    const Json out = fullDrawing().toJson();
    EXPECT_EQ(keysOf(out).size(), 15u);
    EXPECT_TRUE(out.at("id").is_number_integer());
    EXPECT_TRUE(out.at("project_id").is_number_integer());
    EXPECT_TRUE(out.at("updated_by").is_number_integer());
    EXPECT_TRUE(out.at("scale_ratio").is_number());
    EXPECT_EQ(out.at("scale_ratio").get<double>(), 37.5);
    EXPECT_EQ(out.at("syncState"), "MODIFIED_OFFLINE");
    EXPECT_EQ(out.at("localFilePath"), *fullDrawing().localFilePath);
}

TEST(DrawingRecordEncoding, NonFiniteScaleRatioIsLeftOut) {
    for (const double bad :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
        DrawingRecord record = fullDrawing();
        record.scaleRatio = bad;
        const Json out = record.toJson();
        EXPECT_FALSE(out.contains("scale_ratio"));
        EXPECT_EQ(dumpCompact(out).find("null"), std::string::npos);
    }
}

TEST(RecordRoundTrip, DrawingRecordsSurviveEncodeAndDecodeThroughText) {
    std::vector<DrawingRecord> records;
    records.push_back(fullDrawing());
    records.push_back(decodeDrawing(R"({"id":42})"));
    DrawingRecord imported;
    imported.localId = "local_1718000000";
    imported.name = "Caf\xC3\xA9 \xF0\x9F\x8F\xA2";  // non-ASCII and a non-BMP character
    imported.originalPath = "/private/var/Level 2.pdf";
    imported.localFilePath = "/private/var/KestrinBlueprints/local_1718000000_Level 2.pdf";
    imported.syncState = StorageSyncState::localOnly;
    imported.scaleRatio = 0.1;  // not exact in binary; must come back bit for bit
    imported.updatedBy = int64Min;
    imported.projectId = int64Max;
    records.push_back(imported);
    DrawingRecord quoting = fullDrawing();
    static constexpr char escapes[] = "line\n\"quoted\"\t\\ and a NUL \0 inside";
    quoting.annotationsData = std::string(escapes, sizeof escapes - 1);
    quoting.scaleRatio = 1.0 / 3.0;
    quoting.syncState = StorageSyncState::downloaded;
    records.push_back(quoting);

    for (const auto& record : records) {
        SCOPED_TRACE(dumpCompact(record.toJson()));
        EXPECT_EQ(throughText(record), record);
    }
}

TEST(RecordRoundTrip, UsersAndProjectsSurviveEncodeAndDecodeThroughText) {
    const User withToken{7, "Ana Lima", "ana@example.com", "admin", 3, "tok-123"};
    const User withoutToken{int64Min, "\xC3\x89va", "", "engineer", int64Max, std::nullopt};
    for (const auto& user : {withToken, withoutToken}) {
        EXPECT_EQ(throughText(user), user);
    }
    EXPECT_FALSE(withoutToken.toJson().contains("remember_token"));
    const Project project{12, "Tower \xE2\x80\x93 Block A", 3};
    EXPECT_EQ(throughText(project), project);
}

// ---- User and Project ----------------------------------------------------------------

TEST(UserDecoding, MissingRoleIsEngineerAndIllTypedTokenIsAbsent) {
    const auto user =
        User::fromJson(parsed(R"({"id":"5","name":"Ana","email":"ana@example.com","company_id":2,
                   "remember_token":12345})"));
    ASSERT_TRUE(user);
    EXPECT_EQ(*user, (User{5, "Ana", "ana@example.com", "engineer", 2, std::nullopt}));

    const auto other = User::fromJson(parsed(R"({"role":null,"remember_token":"abc"})"));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->role, "engineer");
    EXPECT_EQ(other->rememberToken, "abc");
}

TEST(ProjectDecoding, IllTypedFieldsTakeDefaults) {
    const auto project = Project::fromJson(parsed(R"({"id":"x","name":[],"company_id":"8"})"));
    ASSERT_TRUE(project);
    EXPECT_EQ(*project, (Project{0, "", 8}));
}

// ---- Equality ------------------------------------------------------------------------

TEST(RecordEquality, DrawingRecordEqualityCoversEveryField) {
    const DrawingRecord base = fullDrawing();
    const std::vector<std::pair<const char*, std::function<void(DrawingRecord&)>>> changes = {
        {"id", [](DrawingRecord& r) { r.id = 43; }},
        {"localId", [](DrawingRecord& r) { r.localId = "srv_43"; }},
        {"projectId", [](DrawingRecord& r) { r.projectId = 8; }},
        {"projectName", [](DrawingRecord& r) { r.projectName = "Other"; }},
        {"projectName absent", [](DrawingRecord& r) { r.projectName.reset(); }},
        {"name", [](DrawingRecord& r) { r.name = "Level 3"; }},
        {"originalPath", [](DrawingRecord& r) { r.originalPath = "x.pdf"; }},
        {"annotatedPath", [](DrawingRecord& r) { r.annotatedPath.reset(); }},
        {"scaleRatio", [](DrawingRecord& r) { r.scaleRatio = 37.500001; }},
        {"scaleRatio absent", [](DrawingRecord& r) { r.scaleRatio.reset(); }},
        {"annotationsData", [](DrawingRecord& r) { r.annotationsData = "{}"; }},
        {"updatedBy", [](DrawingRecord& r) { r.updatedBy = 4; }},
        {"updatedBy absent", [](DrawingRecord& r) { r.updatedBy.reset(); }},
        {"updatedByName", [](DrawingRecord& r) { r.updatedByName = "ana"; }},
        {"updatedAt", [](DrawingRecord& r) { r.updatedAt.reset(); }},
        {"localFilePath", [](DrawingRecord& r) { r.localFilePath = ""; }},
        {"syncState", [](DrawingRecord& r) { r.syncState = StorageSyncState::downloaded; }},
        {"baseServerAnnotationsData",
         [](DrawingRecord& r) { r.baseServerAnnotationsData.reset(); }},
    };
    for (const auto& [field, change] : changes) {
        SCOPED_TRACE(field);
        DrawingRecord changed = base;
        change(changed);
        EXPECT_NE(changed, base);
        EXPECT_NE(base, changed);
    }
    EXPECT_EQ(DrawingRecord(base), base);
}

TEST(RecordEquality, AbsentOptionalEqualsOnlyAbsent) {
    DrawingRecord a;
    DrawingRecord b;
    b.updatedBy = 0;
    EXPECT_NE(a, b);
    b = a;
    b.scaleRatio = 0.0;
    EXPECT_NE(a, b);
    b = a;
    b.annotationsData = "";
    EXPECT_NE(a, b);
}

TEST(RecordEquality, TextComparesByCanonicalEquivalenceAndRealsByValue) {
    const std::string precomposed = "Caf\xC3\xA9";  // U+00E9
    const std::string decomposed = "Cafe\xCC\x81";  // e + U+0301
    DrawingRecord a = fullDrawing();
    DrawingRecord b = fullDrawing();
    a.name = precomposed;
    b.name = decomposed;
    a.updatedByName = precomposed;
    b.updatedByName = decomposed;
    a.scaleRatio = 0.0;
    b.scaleRatio = -0.0;
    EXPECT_EQ(a, b);

    EXPECT_EQ((User{1, precomposed, "", "engineer", 0, precomposed}),
              (User{1, decomposed, "", "engineer", 0, decomposed}));
    EXPECT_NE((User{1, "Ana", "", "engineer", 0, std::nullopt}),
              (User{1, "Ana", "", "engineer", 0, ""}));
    EXPECT_EQ((Project{1, precomposed, 2}), (Project{1, decomposed, 2}));
    EXPECT_EQ((SavedAccount{"s", precomposed, "", "u"}), (SavedAccount{"s", decomposed, "", "u"}));
    // Letter case is not canonical equivalence.
    EXPECT_NE((Project{1, "Tower", 2}), (Project{1, "tower", 2}));
}

TEST(RecordEquality, UserAndSavedAccountEqualityCoverEveryField) {
    const User user{1, "Ana", "ana@example.com", "engineer", 2, "t"};
    const User users[] = {
        {2, "Ana", "ana@example.com", "engineer", 2, "t"},
        {1, "Ann", "ana@example.com", "engineer", 2, "t"},
        {1, "Ana", "ana@example.org", "engineer", 2, "t"},
        {1, "Ana", "ana@example.com", "admin", 2, "t"},
        {1, "Ana", "ana@example.com", "engineer", 3, "t"},
        {1, "Ana", "ana@example.com", "engineer", 2, "u"},
        {1, "Ana", "ana@example.com", "engineer", 2, std::nullopt},
    };
    for (const auto& other : users) EXPECT_NE(other, user) << dumpCompact(other.toJson());

    const SavedAccount account{"https://a.example", "ana@example.com", "pw", "Ana"};
    const SavedAccount accounts[] = {
        {"https://b.example", "ana@example.com", "pw", "Ana"},
        {"https://a.example", "Ana@example.com", "pw", "Ana"},
        {"https://a.example", "ana@example.com", "", "Ana"},
        {"https://a.example", "ana@example.com", "pw", "Ann"},
    };
    for (const auto& other : accounts) EXPECT_NE(other, account) << dumpCompact(other.toJson());
}

// ---- isSavedOnPhone ------------------------------------------------------------------

TEST(DrawingRecordOnPhone, NeedsANonEmptyPathAndAStateOtherThanCloudOnly) {
    struct Case {
        std::optional<std::string> path;
        StorageSyncState state;
        bool expected;
    };
    const Case cases[] = {
        {"/docs/a.pdf", StorageSyncState::downloaded, true},
        {"/docs/a.pdf", StorageSyncState::modifiedOffline, true},
        {"/docs/a.pdf", StorageSyncState::localOnly, true},
        {"/docs/a.pdf", StorageSyncState::cloudOnly, false},
        {"", StorageSyncState::downloaded, false},
        {std::nullopt, StorageSyncState::downloaded, false},
        {std::nullopt, StorageSyncState::cloudOnly, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.value_or("(absent)") + " " + std::string(textValue(c.state)));
        DrawingRecord record;
        record.localFilePath = c.path;
        record.syncState = c.state;
        EXPECT_EQ(record.isSavedOnPhone(), c.expected);
    }
}

// ---- SavedAccount --------------------------------------------------------------------

TEST(SavedAccountDecoding, RequiresAllFourKeysAsText) {
    struct Case {
        const char* json;
        bool decodes;
    };
    const Case cases[] = {
        {R"({"serverUrl":"https://a.example","email":"a@b.c","password":"","userName":"A"})", true},
        {R"({"serverUrl":"","email":"","password":"","userName":"","extra":1})", true},
        {R"({"email":"a@b.c","password":"","userName":"A"})", false},
        {R"({"serverUrl":"s","password":"","userName":"A"})", false},
        {R"({"serverUrl":"s","email":"a@b.c","userName":"A"})", false},
        {R"({"serverUrl":"s","email":"a@b.c","password":""})", false},
        {R"({"serverUrl":1,"email":"a@b.c","password":"","userName":"A"})", false},
        {R"({"serverUrl":"s","email":null,"password":"","userName":"A"})", false},
        {R"({"serverUrl":"s","email":"a@b.c","password":false,"userName":"A"})", false},
        {R"({"serverUrl":"s","email":"a@b.c","password":"","userName":["A"]})", false},
        {R"({"ServerUrl":"s","email":"a@b.c","password":"","userName":"A"})", false},
        {"[]", false},
        {"null", false},
        {R"("s|a@b.c")", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(SavedAccount::fromJson(parsed(c.json)).has_value(), c.decodes);
    }
}

TEST(SavedAccountDecoding, DecodesFieldsAndRoundTrips) {
    const auto account = SavedAccount::fromJson(parsed(
        R"({"serverUrl":"https://a.example","email":"Ana@Example.com","password":"pw","userName":"Ana"})"));
    ASSERT_TRUE(account);
    EXPECT_EQ(*account, (SavedAccount{"https://a.example", "Ana@Example.com", "pw", "Ana"}));
    EXPECT_EQ(throughText(*account), *account);
}

TEST(SavedAccountIdentity, LowerCasesTheEmailOnly) {
    const SavedAccount a{"https://Plans.Example.com", "Ana.Lima@Example.COM", "x", "Ana"};
    const SavedAccount b{"https://Plans.Example.com", "ana.lima@example.com", "y", "Ana L"};
    EXPECT_EQ(a.identity(), "https://Plans.Example.com|ana.lima@example.com");
    EXPECT_EQ(a.identity(), b.identity());
    EXPECT_NE(a, b);

    const SavedAccount otherServer{"https://plans.example.com", "ana.lima@example.com", "", ""};
    EXPECT_NE(otherServer.identity(), b.identity());

    // Non-ASCII capitals lower-case too (U+00C9 to U+00E9).
    const SavedAccount accented{"s", "\xC3\x89VA@X.PT", "", ""};
    EXPECT_EQ(accented.identity(), "s|\xC3\xA9va@x.pt");
}

// ---- Lists ---------------------------------------------------------------------------

TEST(RecordLists, EveryElementMustDecode) {
    const auto drawings = decodeJsonList<DrawingRecord>(parsed(R"([{"id":1},{"id":"2"},{}])"));
    ASSERT_TRUE(drawings);
    ASSERT_EQ(drawings->size(), 3u);
    EXPECT_EQ((*drawings)[1].localId, "srv_2");
    EXPECT_EQ((*drawings)[2].localId, "srv_0");

    EXPECT_EQ(decodeJsonList<User>(parsed("[]")), std::vector<User>{});
    EXPECT_FALSE(decodeJsonList<DrawingRecord>(parsed(R"([{"id":1},null])")));
    EXPECT_FALSE(decodeJsonList<Project>(parsed(R"([{"id":1},[]])")));
    EXPECT_FALSE(decodeJsonList<User>(parsed(R"({"id":1})")));
    EXPECT_FALSE(decodeJsonList<User>(parsed("null")));

    const auto goodAccount = R"({"serverUrl":"s","email":"a@b.c","password":"","userName":"A"})";
    const auto accounts =
        decodeJsonList<SavedAccount>(parsed(std::string("[") + goodAccount + "]"));
    ASSERT_TRUE(accounts);
    EXPECT_EQ(accounts->size(), 1u);
    // One account without its user name fails the whole list.
    EXPECT_FALSE(decodeJsonList<SavedAccount>(parsed(
        std::string("[") + goodAccount + R"(,{"serverUrl":"s","email":"x","password":""}])")));
}

}  // namespace
}  // namespace kestrin

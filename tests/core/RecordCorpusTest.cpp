// Feeds every record decoder with whatever JSON comes its way: a corpus of valid, invalid
// and odd documents, and hostile documents built here. Nothing may crash or throw, and a
// record that decodes must survive encoding and decoding again.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "model/DrawingRecord.h"
#include "model/JsonFields.h"
#include "model/JsonList.h"
#include "model/JsonReader.h"
#include "model/PinCatalog.h"
#include "model/Project.h"
#include "model/SavedAccount.h"
#include "model/User.h"

namespace kestrin {
namespace {

template <class T>
void decodeAndRoundTrip(const Json& value) {
    const std::optional<T> record = T::fromJson(value);
    if (!record) return;
    const std::string text = dumpCompact(record->toJson());
    const auto reparsed = parseJsonText(text);
    ASSERT_TRUE(reparsed.has_value()) << text;
    const auto again = T::fromJson(*reparsed);
    ASSERT_TRUE(again.has_value()) << text;
    EXPECT_TRUE(*again == *record) << text;
}

void decodeWithEveryDecoder(const Json& value) {
    decodeAndRoundTrip<User>(value);
    decodeAndRoundTrip<Project>(value);
    decodeAndRoundTrip<DrawingRecord>(value);
    decodeAndRoundTrip<SavedAccount>(value);
    (void)User::decodeInt(value, "id");
    if (const auto record = DrawingRecord::fromJson(value)) (void)record->isSavedOnPhone();
    if (const auto account = SavedAccount::fromJson(value)) (void)account->identity();
    if (const auto name = readString(member(value, "baseType"))) {
        (void)PinCatalog::resolveEmoji(*name);
    }
}

void decodeAll(const Json& document) {
    decodeWithEveryDecoder(document);
    if (document.is_array() || document.is_object()) {
        for (const Json& element : document) decodeWithEveryDecoder(element);
    }
    (void)decodeJsonList<User>(document);
    (void)decodeJsonList<Project>(document);
    (void)decodeJsonList<DrawingRecord>(document);
    (void)decodeJsonList<SavedAccount>(document);
}

TEST(RecordCorpus, EveryCorpusDocumentDecodesWithoutFault) {
    const auto files = testing::filesWithExtension(testing::corpusDir() / "json", ".json");
    if (files.empty()) FAIL() << "no JSON corpus under " << testing::corpusDir();
    std::size_t parsedCount = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const std::string text = testing::readFileBytes(file);
        std::optional<Json> document;
        ASSERT_NO_THROW(document = parseJsonText(text));
        if (!document) continue;
        ++parsedCount;
        EXPECT_NO_THROW(decodeAll(*document));
    }
    EXPECT_GT(parsedCount, 0u);
}

std::string nested(std::size_t depth, const std::string& open, const std::string& inner,
                   const std::string& close) {
    std::string text;
    text.reserve(depth * (open.size() + close.size()) + inner.size());
    for (std::size_t i = 0; i < depth; ++i) text += open;
    text += inner;
    for (std::size_t i = 0; i < depth; ++i) text += close;
    return text;
}

TEST(RecordCorpus, HostileTextDocumentsDecodeWithoutFault) {
    // As deep as the reader takes (one level is left for the wrapping array below).
    constexpr std::size_t depth = kMaxJsonDepth - 1;
    struct Case {
        std::string text;
        // Set where it matters, so a document meant to reach the decoders cannot silently
        // stop short at the parser.
        std::optional<bool> parses;
    };
    const std::vector<Case> cases = {
        {nested(depth, "[", "", "]"), true},
        {nested(100000, "[", "", "]"), false},
        {nested(depth, R"({"id":)", "1", "}"), true},
        {R"({"id":1,"name":)" + nested(depth, "[", R"("x")", "]") + "}", true},
        {"[" + nested(depth, R"({"local_id":)", "null", "}") + "]", true},
        {R"({"id":1e400,"scale_ratio":-1e400,"project_id":123456789012345678901234567890,)"
         R"("updated_by":-99999999999999999999999,"company_id":1e-400})",
         true},
        {R"([1e400,{"scale_ratio":"1e400"},{"scale_ratio":"4.9e-324"},{"id":"-0"}])", true},
        {R"({"id":1,"id":2,"name":"a","name":"b","syncState":"LOCAL_ONLY","syncState":7})", true},
        {R"({"serverUrl":"s","serverUrl":1,"email":"e","password":"p","userName":"u"})", true},
        {"{\"name\":\"\xFF\xFE\"}", false},                // invalid UTF-8
        {"{\"name\":\"\xC0\xAF\"}", false},                // overlong encoding
        {"{\"name\":\"\\ud800\"}", false},                 // lone surrogate escape
        {std::string("{\"id\":1}\0{", 10), std::nullopt},  // NUL and trailing garbage
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        std::optional<Json> document;
        ASSERT_NO_THROW(document = parseJsonText(c.text));
        if (c.parses) {
            EXPECT_EQ(document.has_value(), *c.parses);
        }
        if (document) {
            EXPECT_NO_THROW(decodeAll(*document));
        }
    }
}

TEST(RecordCorpus, DuplicateKeysStillDecodeToOneOfTheGivenValues) {
    const auto document = parseJsonText(R"({"id":1,"id":2,"local_id":"a","local_id":"b"})");
    ASSERT_TRUE(document);
    const auto record = DrawingRecord::fromJson(*document);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->id == 1 || record->id == 2);
    EXPECT_TRUE(record->localId == "a" || record->localId == "b");
}

TEST(RecordCorpus, HostileValuesBuiltInMemoryDecodeWithoutFault) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::string invalidUtf8 = "\xFF\xC3(\xED\xA0\x80 \xF4\x90\x80\x80";
    Json object = Json::object();
    object["id"] = inf;
    object["project_id"] = nan;
    object["company_id"] = -inf;
    object["updated_by"] = std::numeric_limits<std::uint64_t>::max();
    object["scale_ratio"] = nan;
    object["name"] = invalidUtf8;
    object["local_id"] = invalidUtf8;
    object["serverUrl"] = invalidUtf8;
    object["email"] = invalidUtf8;
    object["password"] = invalidUtf8;
    object["userName"] = invalidUtf8;
    object["syncState"] = invalidUtf8;
    object["baseType"] = invalidUtf8;
    object[invalidUtf8] = invalidUtf8;

    const auto record = DrawingRecord::fromJson(object);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->id, 0);
    EXPECT_EQ(record->projectId, 0);
    EXPECT_EQ(record->updatedBy, std::nullopt);
    EXPECT_EQ(record->scaleRatio, std::nullopt);
    EXPECT_EQ(record->syncState, StorageSyncState::cloudOnly);
    EXPECT_NO_THROW((void)dumpCompact(record->toJson()));

    const auto account = SavedAccount::fromJson(object);
    ASSERT_TRUE(account);
    EXPECT_NO_THROW((void)account->identity());
    EXPECT_NO_THROW((void)dumpCompact(account->toJson()));
    EXPECT_NO_THROW((void)PinCatalog::resolveEmoji(invalidUtf8));
    EXPECT_NO_THROW((void)PinCatalog::resolveEmoji(std::string("Switch\0", 7)));

    Json list = Json::array({object, object});
    EXPECT_NO_THROW((void)decodeJsonList<DrawingRecord>(list));
    EXPECT_NO_THROW((void)decodeJsonList<SavedAccount>(list));
    EXPECT_NO_THROW((void)decodeJsonList<User>(list));
}

}  // namespace
}  // namespace kestrin

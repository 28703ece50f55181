// A saved document comes back as the bytes it was saved as, also with the characters that
// text conversions like to replace: the noncharacters U+FFFE and U+FFFF, U+FFFD itself, and
// characters beyond the first plane.
#include "DemoServerTest.h"

namespace kestrin::testing {
namespace {

class DocumentBytesTest : public DemoServerTest {};

std::string documentWithText(const std::string& text) {
    return R"({"pages":{"1":{"pins":[],"shapes":[],"texts":[{"x":10,"y":20,"text":")" + text +
           R"(","color":"#ff3b30"}]}}})";
}

TEST_F(DocumentBytesTest, DocumentsAreStoredAndAnsweredByteForByte) {
    auto alex = signedIn(kAlexEmail, kAlexPassword);
    const std::int64_t id = drawingNamed(*alex, "Level 2 plan").value("id", std::int64_t{0});

    struct Case {
        const char* what;
        std::string document;     // as stored
        QByteArray bodyDocument;  // as the request's JSON spells it
    };
    const std::string nonCharacters = documentWithText("A\xEF\xBF\xBE B\xEF\xBF\xBF");
    const Case cases[] = {
        {"U+FFFE and U+FFFF as UTF-8", nonCharacters, {}},
        {"U+FFFE and U+FFFF escaped in the request", nonCharacters,
         R"("{\"pages\":{\"1\":{\"pins\":[],\"shapes\":[],\"texts\":[{\"x\":10,\"y\":20,)"
         R"(\"text\":\"A\ufffe B\uffff\",\"color\":\"#ff3b30\"}]}}}")"},
        {"U+FFFD and a pin beyond the first plane",
         documentWithText("\xEF\xBF\xBD \xF0\x9F\x93\x8C"),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray document = c.bodyDocument.isEmpty()
                                        ? QByteArray::fromStdString(dumpCompact(Json(c.document)))
                                        : c.bodyDocument;
        const QByteArray body = "{\"drawing_id\": " + QByteArray::number(id) +
                                ", \"annotations_data\": " + document + "}";
        const HttpResult saved =
            alex->post(QStringLiteral("/api.php?action=save_annotation"), body);
        ASSERT_EQ(saved.status, 200) << saved.body.toStdString();
        const Json savedDrawing = saved.json().value_or(Json::object()).value("drawing", Json());
        EXPECT_EQ(savedDrawing.value("annotations_data", ""), c.document);

        const HttpResult fetched = alex->get(
            QStringLiteral("/api.php?action=get_drawing_annotation&drawing_id=%1").arg(id));
        const Json drawing = fetched.json().value_or(Json::object()).value("drawing", Json());
        EXPECT_EQ(drawing.value("annotations_data", ""), c.document);
    }
}

}  // namespace
}  // namespace kestrin::testing
